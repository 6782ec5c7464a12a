#pragma once
// The screen: panels switched by the game events, the level caption, the money counter and the
// three shop price labels (rewritten every frame in the amount format), and the flag that lets
// the guns fire.

#include "platform/handle.h"
#include "platform/singleton.h"

namespace sawline {

class Object;
class Text;
class Button;

class UIManager : public Singleton<UIManager> {
  public:
    Ref<Object> startPanel;
    Ref<Object> winPanel;
    Ref<Object> losePanel;
    Ref<Object> mainPanel;
    Ref<Object> moneyPanel;
    Ref<Object> settingsPanel;
    Ref<Object> updatePanel;
    Ref<Object> soldPanel;
    Ref<Text> gateTriggerText;
    Ref<Text> levelText;
    Ref<Text> moneyText;
    Ref<Text> fireRateText;
    Ref<Text> rangeText;
    Ref<Text> buySawText;
    Ref<Button> fireRateButton;
    Ref<Button> rangeButton;
    Ref<Button> buySawButton;
    bool isGameStart = false;

    void onEnabled() override;
    void onDisabled() override;
    void onBegin() override;
    void onFrame() override;

    void OnGameStart();
    void OnGameWin();
    void OnGameLose();

    void ShowWinPanel();
    void MoneyTextController();
    void BuyFireRateTextController();
    void BuyRangeTextController();
    void BuySawTextController();

  private:
    void ShowLosePanel();
    void HideStartPanel();
    void ShowMainPanel();
    void HideMainPanel();
    void UpdateLevelText();
};

}  // namespace sawline
