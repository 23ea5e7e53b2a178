/*
 * Holds the table of fixed keys and the helpers that read and change stored values under them.
 * vehicleKey forms the names the table cannot list, readListIndex checks a stored index before a
 * reader uses it, and addCoins updates the stored balance and returns the new one.
 */
#include "shell/player_keys.h"

#include "platform/log/log.h"
#include "platform/store/store.h"

#include <array>
#include <limits>

namespace stuntline {

std::span<const KeyInfo> playerKeys() {
    // Static storage keeps the returned span valid after the call.
    static constexpr std::array<KeyInfo, 15> table{{
        {keys::Coins, KeyType::Int, 0},
        {keys::LevelsUnlocked, KeyType::Int, 0},
        {keys::CurrentLevel, KeyType::Int, 0},
        {keys::CurrentVehicle, KeyType::Int, 0},
        {keys::Mode, KeyType::Int, 0},
        {keys::Sound, KeyType::Int, 0},
        {keys::Controls, KeyType::Int, 0},
        {keys::QualityLevel, KeyType::Int, 2},
        {keys::MusicVolume, KeyType::Float, 1.0f},
        {keys::SoundVolume, KeyType::Float, 1.0f},
        {keys::Video2Count, KeyType::Int, 0},
        {keys::AdsShow, KeyType::Int, 0},
        {keys::AdTrace, KeyType::String, 0},
        {keys::ScreenshotNumber, KeyType::Int, 0},
        {keys::VehiclePrefix, KeyType::Int, 0},
    }};
    return table;
}

std::string vehicleKey(int32_t index) { return std::string(keys::VehiclePrefix) + std::to_string(index); }

int32_t readListIndex(const Store& store, Log& log, std::string_view key, int32_t count, int32_t fallback) {
    // An absent key yields `fallback`, which goes through the same check, so it logs nothing when
    // it lies inside the list.
    int32_t value = store.getInt(key, fallback);
    if (value >= 0 && value < count) return value;
    log.error("stored \"" + std::string(key) + "\" = " + std::to_string(value) + " has no entry (0 to " +
              std::to_string(count - 1) + "); using " + std::to_string(fallback));
    return fallback;
}

int32_t addCoins(Store& store, int32_t amount) {
    // Summed in 64 bits so the limits can still be tested: 2147483647 plus 10 gives 2147483657,
    // stored as 2147483647.
    int64_t next = int64_t(store.getInt(keys::Coins, 0)) + amount;
    // Saturate: a reward on a huge balance must not wrap into a negative one.
    if (next > std::numeric_limits<int32_t>::max()) next = std::numeric_limits<int32_t>::max();
    if (next < std::numeric_limits<int32_t>::min()) next = std::numeric_limits<int32_t>::min();
    store.setInt(keys::Coins, int32_t(next));
    return int32_t(next);
}

} // namespace stuntline
