#pragma once
// The persistent keys of player data: the contract between the menus, the run and the ad wing.
// The texts are the stored format; an installation keeps its progress only while they stay
// exactly as written here.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace stuntline {

class Log;
class Store;

namespace keys {
inline constexpr std::string_view Coins = "Coins";
inline constexpr std::string_view LevelsUnlocked = "LevelsUnlocked";
inline constexpr std::string_view CurrentLevel = "CurrentLevel";
inline constexpr std::string_view CurrentVehicle = "CurrentVehicle";
inline constexpr std::string_view Mode = "Mode";
inline constexpr std::string_view VehiclePrefix = "Vehicle"; // followed by the index: "Vehicle3"
inline constexpr std::string_view Sound = "Sound";
inline constexpr std::string_view Controls = "Controls";
inline constexpr std::string_view QualityLevel = "QualityLevel";
inline constexpr std::string_view MusicVolume = "MusicVolume";
inline constexpr std::string_view SoundVolume = "SoundVolume";
inline constexpr std::string_view Video2Count = "Video2Count";
inline constexpr std::string_view AdsShow = "AdsShow";
inline constexpr std::string_view AdTrace = "a";
inline constexpr std::string_view ScreenshotNumber = "ssNo";
} // namespace keys

// The fixed level indices the game's rules name.
namespace levels {
inline constexpr int32_t LastLevel = 24;       // the level mode's last; above it is the free mode
inline constexpr int32_t FreeDrive = 25;       // "CurrentLevel" of the free mode
inline constexpr int32_t LastNext = 23;        // Next advances only from an index at most this
inline constexpr int32_t LastRaise = 8;        // completion raises "LevelsUnlocked" only up to here
inline constexpr int32_t LastWithNitroUse = 19; // nitro is consumed up to this index
} // namespace levels

enum class KeyType { Int, Float, String };

struct KeyInfo {
    std::string_view key;
    KeyType type;
    float defaultValue; // what a reader gets when the key is absent (0 where nothing reads it)
};

// Every fixed key, in one table (the per-vehicle keys are formed by vehicleKey).
std::span<const KeyInfo> playerKeys();

// "Vehicle" followed by the index in decimal digits, no separator, no leading zeros.
std::string vehicleKey(int32_t index);

// A stored index into a list of `count` entries. A value outside the list reads as `fallback`
// with an error line naming the key, so a value left by a longer list or edited by hand never
// crashes a reader.
int32_t readListIndex(const Store& store, Log& log, std::string_view key, int32_t count, int32_t fallback = 0);

// The balance is always changed on its stored value: read, change, write back in one step.
int32_t addCoins(Store& store, int32_t amount);

} // namespace stuntline
