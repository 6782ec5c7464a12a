#pragma once
// Every key the game keeps in the persistent store, with its type. Keys are case-sensitive and
// each is always written and read with the type given here.

#include <string_view>

namespace sawline::keys {

// Level progression (ints).
inline constexpr std::string_view kLevel = "LEVEL";          // index of the level object, 0-based
inline constexpr std::string_view kLevelText = "LEVELTEXT";  // displayed level number, 1-based

// Economy (floats, except the purchase counters and saw power).
inline constexpr std::string_view kMoney = "moneyValue";
inline constexpr std::string_view kPlayerFireRate = "playerFireRate";
inline constexpr std::string_view kPlayerRange = "playerRange";
inline constexpr std::string_view kFireRatePrice = "fireRateValue";
inline constexpr std::string_view kRangePrice = "rangeValue";
inline constexpr std::string_view kSawPrice = "buySawValue";
inline constexpr std::string_view kFireRatePurchases = "pressFireRateValue";  // int
inline constexpr std::string_view kRangePurchases = "pressRangeValue";        // int
inline constexpr std::string_view kSawPurchases = "pressBuySawValue";         // int
inline constexpr std::string_view kSawPower = "sawPower";                     // int
inline constexpr std::string_view kTutorial = "tutValue";  // int, 1 once finished

// Best scores.
inline constexpr std::string_view kHighScore = "highScoreCurrent";  // float
inline constexpr std::string_view kHighScoreZ = "HighScoreForZ";    // float, world z of that run
inline constexpr std::string_view kMaxScore = "maxScore";           // int, best finish score

// Settings (ints, 1 = switched off).
inline constexpr std::string_view kSoundOff = "soundOff";
inline constexpr std::string_view kHapticOff = "hapticOff";

// Money of the stack-runner variant (int), independent of kMoney.
inline constexpr std::string_view kStackMoney = "money";

}  // namespace sawline::keys
