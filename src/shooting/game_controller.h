#pragma once
// The run state shared by nearly every part of the game, and the upgrade shop: three buy
// operations that spend money at rising prices and persist at once, and the per-frame rule
// that makes each buy button interactable only when affordable and below its cap.

#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/copy_pool.h"
#include "platform/handle.h"

namespace sawline {

class Object;
class Camera;

class GameController : public Component {
  public:
    float fireRate = 0.0f;
    float range = 0.0f;
    static inline Ref<GameController> instance;
    Ref<Object> player;  // the current character; its first child holds the gun
    Ref<Object> vacuumParent;
    Ref<Object> glovesHand;
    Ref<Object> confettiPartical;
    Ref<Camera> camera;
    std::vector<Ref<Object>> isPlaceObjects;
    bool mediumState = false;
    int randomNumber = 0;
    int mediumStateCubeValue = 0;
    int mediumStateCubeTextValue = 0;
    bool isFireContinue = true;
    Ref<Object> shootPartical;
    Ref<Object> upgradePartical;
    bool isMovePlayer = false;
    float money = 0.0f;
    float buySawMoneyValue = 0.0f;
    float fireRateMoneyValue = 0.0f;
    float rangeMoneyValue = 0.0f;
    int pressBuySaw = 0;
    int pressFireRate = 0;
    int pressRange = 0;
    int sawPower = 0;
    int openedValue = 0;
    int firstStateValue = 0;
    int delayFirstValue = 0;
    int tutorialValue = 0;
    Ref<Object> tutroial;
    bool adDoubleShoot = false;
    float maxRate = 0.0f;
    Ref<Object> tryHardertText;
    std::vector<Ref<Object>> openObj;

    // Purchases per upgrade: nine for fire rate and range, four for the saw.
    static constexpr int kMaxFireRatePurchases = 9;
    static constexpr int kMaxRangePurchases = 9;
    static constexpr int kMaxSawPurchases = 4;
    static constexpr float kPriceStep = 300.0f;

    // The saws' hit effects made from shootPartical, reused once switched off (not scene
    // data).
    CopyPool hitEffects;

    void onCreate() override;
    void onBegin() override;
    void onFrame() override;

    void BuyFireRateFunction();
    void BuyRangeFunction();
    void BuySawFunction();
    void ButtonInteractablesController();

  private:
    void PlaceQueuedPieces();
    // One purchase of fire rate or range: pays `price`, raises it, adds 1 to `stat` and to
    // `purchases`, and stores money, price, stat and count in that order.
    void buyStatStep(float& price, float& stat, int& purchases, std::string_view priceKey,
                     std::string_view statKey, std::string_view purchasesKey);
};

}  // namespace sawline
