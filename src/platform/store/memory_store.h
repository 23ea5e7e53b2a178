#pragma once
// A Store kept in memory only: for tests, for a session whose database cannot be opened, and as
// the cache in front of SqliteStore. Values are lost when it is destroyed. One thread only.

#include "platform/store/store.h"

#include <functional>
#include <map>

namespace stuntline {

class MemoryStore final : public Store {
  public:
    // A float read as an int truncates toward zero and saturates at the int32 limits (NaN gives
    // the default); an int read as a float is the nearest float.
    int32_t getInt(std::string_view key, int32_t def = 0) const override;
    float getFloat(std::string_view key, float def = 0.0f) const override;
    bool hasKey(std::string_view key) const override;

    void setInt(std::string_view key, int32_t value) override { set(key, StoreValue(value)); }
    void setFloat(std::string_view key, float value) override { set(key, StoreValue(value)); }
    void setString(std::string_view key, std::string_view value) override {
        set(key, StoreValue(std::string(value)));
    }

    std::vector<StoreEntry> entries() const override;

    void set(std::string_view key, StoreValue value);
    // The stored value, or null; valid until the next write.
    const StoreValue* find(std::string_view key) const;
    size_t size() const { return values_.size(); }

  private:
    // std::less<> so string_view lookups need no allocation; keys order byte-wise, as SQLite does.
    std::map<std::string, StoreValue, std::less<>> values_;
};

} // namespace stuntline
