#pragma once
// A gate on the road: shows its kind and value, and tidies away the pieces of a broken cover.
// Saws break the covers and raise the value; the runner applies the kind's effect when it
// passes a gate whose top and bottom covers are both broken.

#include <string>

#include "gates/door_types.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/renderers.h"

namespace sawline {

class Object;
class Text;

class Gate : public Component {
  public:
    std::string gateString;
    int gateNumberValue = 0;
    Ref<Object> topObjects;
    Ref<Object> mediumObjects;
    Ref<Object> bottomObjects;
    Ref<Object> fireRateCanvas;
    Ref<Object> rangeGateCanvas;
    Ref<Object> tripleDoorCanvas;
    Ref<Object> doubleDoorCanvas;
    Ref<Object> twistDoorCanvas;
    Ref<Object> materialGate;  // the panel, with a mesh renderer
    Material fireRatePositiveMaterial;
    Material rangeGatePositiveMaterial;
    Material fireRateNegativeMaterial;
    Material rangeGateNegativeMaterial;
    Material tripleDoorMaterial;
    Material doubleDoorMaterial;
    Material twistDoorMaterial;
    bool topBool = false;
    bool mediumBool = false;
    bool bottomBool = false;
    int gateValue = 0;
    bool topDoubleBool = false;
    bool mediumDoubleBool = false;
    bool bottomDoubleBool = false;
    Ref<Text> gateText;
    doorTypes types = doorTypes::doubleDoor;
    bool isPositive = false;

    void onBegin() override;
    void onFrame() override;

  private:
    Routine ActivateObject(Ref<Object> obj, float delay);
    void cleanUp(const Ref<Object>& cover, bool broken, bool& started);
    void setPanelMaterial(const Material& m);
};

}  // namespace sawline
