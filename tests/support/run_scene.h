/*
 * Builds the JSON for a scene from small helpers that make components, objects and template
 * instances. A test changes the public fields of RunScene and then calls build(), which copies
 * them into a tree of managers, level, carrier and UI and appends the extra objects. Parts refer
 * to one another by path strings such as "/Carrier/Runner/Character", with "#Name" added to pick a
 * component. Those paths repeat the names and nesting set up in build(), so renaming or moving an
 * object means changing each path that mentions it.
 */
#pragma once
// A small but complete run scene for game tests: managers with the run state, a straight road,
// the runner (carrier, runner object, character model with the hand gun) and the HUD with the
// shop. Tests adjust it before loading (`scene["objects"]...`) through the named parts below.

#include <nlohmann/json.hpp>
#include <string>

#include "platform/math.h"

namespace sawline::test {

// The type is written last, so it wins over a "type" entry that the fields may already contain.
inline nlohmann::json component(const std::string& type,
                                nlohmann::json fields = nlohmann::json::object()) {
    fields["type"] = type;
    return fields;
}

// An instance of a template file at `at`, with an override of its fields when one is given.
inline nlohmann::json placed(const std::string& templ, const std::string& name, Vec3 at,
                             nlohmann::json override = nullptr) {
    nlohmann::json o = {{"instance", templ}, {"name", name}, {"position", {at.x, at.y, at.z}}};
    // Null stands for no override and leaves the key out altogether, while an empty object would
    // still be written.
    if (!override.is_null()) o["override"] = std::move(override);
    return o;
}

// The two lists default to empty arrays, so "components" and "children" are present even on a bare
// object and callers can append or index without checking.
inline nlohmann::json object(const std::string& name,
                             nlohmann::json components = nlohmann::json::array(),
                             nlohmann::json children = nlohmann::json::array()) {
    return {
        {"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
}

// The fields hold plain JSON, so a test can change one value or add a key that is not listed here.
// build() is const and works on copies, so it can be called again after further changes.
struct RunScene {
    // Run state defaults of the scene (first-launch values).
    nlohmann::json gameController = {{"fireRate", 10},
                                     {"range", 30},
                                     {"money", 1000},
                                     {"fireRateMoneyValue", 300},
                                     {"rangeMoneyValue", 400},
                                     {"buySawMoneyValue", 500},
                                     {"sawPower", 1},
                                     {"maxRate", 12},
                                     {"player", "/Carrier/Runner/Character"},
                                     {"tutroial", "/UI/Tutorial"}};
    nlohmann::json playerController = {
        {"workingAreaPositive", 4}, {"workingAreaNegative", -4}, {"horizontalSpeed", 2}};
    nlohmann::json objectPool = {{"bulletForce", 20}, {"angle", 10}};
    // These go after the four fixed objects, so the first of them is at index 4 of the scene's
    // "objects" array.
    nlohmann::json extraObjects = nlohmann::json::array();
    // Sets the far anchor of the road and, with it, the position and length of the floor collider.
    float roadLength = 400.0f;

    nlohmann::json build() const {
        using nlohmann::json;
        json gc = gameController;
        json managers =
            object("Managers", json::array({component("GameManager"), component("StateManager"),
                                            component("LevelManager", {{"levels", {"/Level"}}}),
                                            component("GameController", gc)}));
        // The collider is centred halfway along the road and is 20 longer than it. For a length of
        // 400 the centre is at 200 and the size 420, so the floor runs from -10 to 410, 10 past
        // each end. Its top is at -0.6 + 0.5 = -0.1, just under the road.
        json level = object(
            "Level", json::array(),
            json::array({object(
                "Road",
                json::array({component("RoadPath", {{"anchors", {{0, 0, 0}, {0, 0, roadLength}}}}),
                             component("BoxCollider", {{"center", {0, -0.6, roadLength / 2}},
                                                       {"size", {40, 1, roadLength + 20}}})}))}));
        // The keys set below are written after the copy, so they replace entries of the same name
        // that a test put into objectPool. Other keys, such as "bulletForce", come through
        // unchanged.
        json pool = objectPool;
        pool["enabled"] = false;
        pool["firePoint"] = "/Carrier/Runner/Character/Hand/Muzzle";
        pool["firePoints"] = {"/Carrier/Runner/Character/Hand/Left",
                              "/Carrier/Runner/Character/Hand/Right"};
        pool["gameController"] = "/Managers";
        pool["bulletPrefabList"] = {"templates/saw_0.json", "templates/saw_1.json",
                                    "templates/saw_2.json", "templates/saw_3.json",
                                    "templates/saw_4.json"};
        // The three fire points are children of the hand, so their names must match the paths
        // given to the pool above. Left and Right lie 0.2 to either side of Muzzle, all of them
        // 0.5 forward.
        json muzzle = object("Muzzle");
        muzzle["position"] = {0, 0, 0.5};
        json left = object("Left");
        left["position"] = {-0.2, 0, 0.5};
        json right = object("Right");
        right["position"] = {0.2, 0, 0.5};
        json hand =
            object("Hand",
                   json::array({component("Animator", {{"controller", "animators/gun.json"}}),
                                component("ObjectPool", pool)}),
                   json::array({muzzle, left, right}));
        hand["position"] = {0, 1, 0};
        json character = object("Character", json::array(), json::array({hand}));
        json pc = playerController;
        json runner = object(
            "Runner",
            json::array(
                {component("PlayerController", pc), component("TouchInput", {{"enabled", false}}),
                 component("PathDecected"),
                 component("Rigidbody", {{"isKinematic", true}, {"useGravity", false}}),
                 component("BoxCollider",
                           {{"isTrigger", true}, {"center", {0, 1, 0}}, {"size", {1, 2, 1}}})}),
            json::array({character}));
        // Layer 9 is the one paired with 11 in the physics section at the end, so the runner and
        // objects on layer 11 ignore each other.
        runner["layer"] = 9;
        json carrier =
            object("Carrier", json::array({component("RoadFollower")}), json::array({runner}));

        // Gives the label a Text component, which the "#Text" paths in the UIManager fields below
        // rely on.
        auto text = [](const std::string& name) {
            return object(name, json::array({component("RectTransform"), component("Text")}));
        };
        // A button whose click sends op to the GameController component on Managers. Its child
        // must be called Price, because the UIManager finds the labels by paths such as
        // "/UI/UpdatePanel/Saw/Price#Text". The extra braces around target and op make onClick an
        // array with one object in it.
        auto shopButton = [&](const std::string& name, const std::string& op) {
            return object(
                name,
                json::array(
                    {component("RectTransform", {{"size", {200, 200}}}),
                     component(
                         "Button",
                         {{"onClick", {{{"target", "/Managers#GameController"}, {"op", op}}}}})}),
                json::array({text("Price")}));
        };
        // The order of the children matters, because some of them are switched off by index
        // further down. StartPanel is 0, MainPanel 1, MoneyPanel 2, UpdatePanel 3, WinPanel 4,
        // LosePanel 5 and Tutorial 6.
        json ui = object(
            "UI",
            json::array(
                {component("Canvas"),
                 component("UIManager", {{"startPanel", "/UI/StartPanel"},
                                         {"winPanel", "/UI/WinPanel"},
                                         {"losePanel", "/UI/LosePanel"},
                                         {"mainPanel", "/UI/MainPanel"},
                                         {"moneyPanel", "/UI/MoneyPanel"},
                                         {"updatePanel", "/UI/UpdatePanel"},
                                         {"levelText", "/UI/MainPanel/LevelText#Text"},
                                         {"moneyText", "/UI/MoneyPanel/MoneyText#Text"},
                                         {"fireRateText", "/UI/UpdatePanel/FireRate/Price#Text"},
                                         {"rangeText", "/UI/UpdatePanel/Range/Price#Text"},
                                         {"buySawText", "/UI/UpdatePanel/Saw/Price#Text"},
                                         {"fireRateButton", "/UI/UpdatePanel/FireRate#Button"},
                                         {"rangeButton", "/UI/UpdatePanel/Range#Button"},
                                         {"buySawButton", "/UI/UpdatePanel/Saw#Button"}})}),
            json::array({object("StartPanel",
                                json::array({component("RectTransform", {{"size", {720, 1280}}}),
                                             component("StartEvent"),
                                             component("Button",
                                                       {{"onClick",
                                                         {{{"target", "/UI/StartPanel#StartEvent"},
                                                           {"op", "OnMouseDowns"}}}}})})),
                         object("MainPanel", json::array(), json::array({text("LevelText")})),
                         object("MoneyPanel", json::array(), json::array({text("MoneyText")})),
                         object("UpdatePanel", json::array(),
                                json::array({shopButton("FireRate", "BuyFireRateFunction"),
                                             shopButton("Range", "BuyRangeFunction"),
                                             shopButton("Saw", "BuySawFunction")})),
                         object("WinPanel"), object("LosePanel"), object("Tutorial")}));
        // Switches off MainPanel here, then WinPanel and LosePanel. A panel inserted earlier in
        // the list would shift these indices and silently hide the wrong objects.
        ui["children"][1]["active"] = false;
        ui["children"][4]["active"] = false;
        ui["children"][5]["active"] = false;
        // The extra objects join at the top level of the scene, as siblings of the managers and
        // the UI, so their paths start directly with their own names.
        json objects = json::array({managers, level, carrier, ui});
        for (const auto& o : extraObjects)
            objects.push_back(o);
        // "ignore" is a list of layer pairs, here the single pair 9 and 11. The nested braces are
        // needed to get a list that contains a pair and not just two numbers.
        return {{"physics", {{"ignore", {{9, 11}}}}}, {"objects", objects}};
    }
};

}  // namespace sawline::test
