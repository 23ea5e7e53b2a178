// What every Store promises, run against the memory store and the database (which is closed and
// opened again before the reads, so the values must have reached the file).

#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "store_test_support.h"

#include <bit>
#include <gtest/gtest.h>
#include <limits>

namespace stuntline {
namespace {

using test::CapturedLog;
using test::TempDir;

// Each test writes through the Store interface, calls reopen() and only then reads, so one set of
// expectations covers values kept in memory and rows read back from a file. The fixture gives
// every test its own folder, log and store; SetUp opens the first database through the same
// reopen() that later closes and opens it. TearDown fails a test whose log holds an error line.
// Where the stored type matters, tests compare through valueOf, because getInt and getFloat
// convert between numbers.
enum class Kind { Memory, Sqlite };
void PrintTo(Kind kind, std::ostream* os) {
    *os << (kind == Kind::Memory ? "Memory" : "Sqlite");
}

class StoreContract : public ::testing::TestWithParam<Kind> {
  protected:
    void SetUp() override {
        if (GetParam() == Kind::Memory)
            store_ = std::make_unique<MemoryStore>();
        else
            reopen();
    }
    // The message is built only when the expectation fails, so front() is not reached with an
    // empty list.
    void TearDown() override { EXPECT_TRUE(log_.errors().empty()) << log_.errors().front(); }

    // The memory store keeps its values; the database is closed and read back from the file.
    void reopen() {
        if (GetParam() == Kind::Memory) return;
        // Closed first on purpose: assignment alone would open the new store while the old one
        // still had the file open.
        store_.reset();
        store_ = SqliteStore::open(dir_.path(), log_.log);
        ASSERT_NE(store_, nullptr);
    }

    // Scans entries() because that shows the value with its stored type. An absent key gives
    // nullopt, which equals no StoreValue, so a comparison fails instead of throwing.
    std::optional<StoreValue> valueOf(std::string_view key) const {
        for (auto& e : store_->entries())
            if (e.key == key) return e.value;
        return std::nullopt;
    }

    // Members are destroyed in reverse order, so the store closes while its log and folder still
    // exist.
    TempDir dir_;
    CapturedLog log_;
    std::unique_ptr<Store> store_;
};

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::Values(Kind::Memory, Kind::Sqlite),
                         [](const auto& info) { return info.param == Kind::Memory ? "Memory" : "Sqlite"; });

constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

TEST_P(StoreContract, EveryTypeReadsBackExactly) {
    const int32_t ints[] = {0, 1, -1, kIntMin, kIntMax, 123456789};
    const float floats[] = {0.0f,
                            -0.0f,
                            0.1f,
                            -3.75f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::bit_cast<float>(0x7fc00001u), // quiet NaN with a payload
                            std::bit_cast<float>(0xffc12345u), // negative NaN
                            16777217.0f};
    // The length 10 keeps the zero byte (3 + 1 + 6); without it the string would end at "nul". The
    // last string is longer than the largest page SQLite allows, 65536 bytes, so it must span
    // several.
    const std::string strings[] = {"",
                                   "Ann",
                                   "it's \"quoted\"",
                                   "'); DROP TABLE prefs; --",
                                   std::string("nul\0inside", 10),
                                   "M\xc3\xbcnze \xe2\x9c\x93",
                                   "\xff\xfe not utf-8 \x80",
                                   std::string(200000, 'x')};
    for (size_t i = 0; i < std::size(ints); ++i)
        store_->setInt('i' + std::to_string(i), ints[i]);
    for (size_t i = 0; i < std::size(floats); ++i)
        store_->setFloat('f' + std::to_string(i), floats[i]);
    for (size_t i = 0; i < std::size(strings); ++i)
        store_->setString('s' + std::to_string(i), strings[i]);
    reopen();

    for (size_t i = 0; i < std::size(ints); ++i) {
        // 99 is not among the values written, so a lost key cannot pass as its default.
        EXPECT_EQ(store_->getInt('i' + std::to_string(i), 99), ints[i]) << i;
        EXPECT_EQ(valueOf('i' + std::to_string(i)), StoreValue(ints[i])) << i;
    }
    for (size_t i = 0; i < std::size(floats); ++i) {
        // Compared as bits: with == a NaN would differ from itself, and -0.0 read back as 0.0
        // would go unnoticed.
        auto bits = std::bit_cast<uint32_t>(store_->getFloat('f' + std::to_string(i), 99.0f));
        EXPECT_EQ(bits, std::bit_cast<uint32_t>(floats[i])) << "float #" << i;
    }
    for (size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(valueOf('s' + std::to_string(i)), StoreValue(strings[i])) << "string #" << i;
}

TEST_P(StoreContract, AbsentKeysGiveTheDefault) {
    store_->setInt("Coins", 5);
    reopen();
    EXPECT_FALSE(store_->hasKey("Gems"));
    EXPECT_EQ(store_->getInt("Gems", -7), -7);
    EXPECT_EQ(store_->getFloat("Gems", 2.5f), 2.5f);
    EXPECT_EQ(store_->getInt("Gems"), 0);
    EXPECT_EQ(store_->getFloat("Gems"), 0.0f);
    EXPECT_TRUE(store_->hasKey("Coins"));
}

TEST_P(StoreContract, AWriteOfAnotherTypeReplacesTheType) {
    store_->setInt("Best", 10);
    store_->setString("Best", "ten");
    reopen();
    // "ten" is no number, so the default -1 comes back, not the earlier 10.
    EXPECT_EQ(store_->getInt("Best", -1), -1);
    EXPECT_EQ(valueOf("Best"), StoreValue(std::string("ten")));
    store_->setFloat("Best", 9.5f);
    reopen();
    // The float 9.5 reads as the int 9, its fraction dropped. Still one entry: a key has one
    // value, whatever types it has held.
    EXPECT_EQ(store_->getInt("Best", -1), 9);
    EXPECT_EQ(store_->entries().size(), 1u);
}

TEST_P(StoreContract, OddKeysAreStoredAsGivenAndKeptApart) {
    // Keys that would merge if case were folded, spaces trimmed or the text cut at a zero byte:
    // "a\0b" would become "a", leaving 15 entries instead of 16. The two longest differ only by
    // the final "2".
    const std::string keys[] = {"",
                                "Coins",
                                "coins",
                                "COINS",
                                "Coins ",
                                " Coins",
                                "it's",
                                "\"",
                                "'); DROP TABLE prefs; --",
                                "%_*?[",
                                "\x01\x7f\xfe\xff",
                                "M\xc3\xbcnze",
                                std::string("a\0b", 3),
                                "a",
                                std::string(100000, 'k'),
                                std::string(100000, 'k') + "2"};
    // Values run from 100 to 115, so none equals the default 0 that an absent key gives.
    for (size_t i = 0; i < std::size(keys); ++i)
        store_->setInt(keys[i], int32_t(i) + 100);
    reopen();
    ASSERT_EQ(store_->entries().size(), std::size(keys));
    for (size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_TRUE(store_->hasKey(keys[i])) << i;
        EXPECT_EQ(store_->getInt(keys[i]), int32_t(i) + 100) << "key #" << i;
    }
    // A view with no characters behind it is the empty key, not a missing one.
    EXPECT_EQ(store_->getInt(std::string_view{}), 100);
    // A default view has a null data pointer, which SQLite binds as NULL, not as empty text. The
    // write must still replace the 100 under the empty key with an empty string.
    store_->setString(std::string_view{}, std::string_view{});
    reopen();
    EXPECT_EQ(valueOf(""), StoreValue(std::string()));
}

TEST_P(StoreContract, EntriesComeInByteOrderOfKeys) {
    // Bytes count as unsigned: "Z" (0x5a) comes before "a" (0x61), and 0x80 and 0xff come last.
    // Compared as signed chars, those two would come before "A".
    const char* inOrder[] = {"", "A", "Coins", "Z", "a", "coins", "z", "\x80", "\xff"};
    for (const char* key : {"z", "\xff", "Coins", "", "a", "\x80", "Z", "coins", "A"})
        store_->setString(key, std::string("v:") + key);
    reopen();
    auto entries = store_->entries();
    // Fatal on a mismatch, because the loop indexes inOrder by the position in entries.
    ASSERT_EQ(entries.size(), std::size(inOrder));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].key, inOrder[i]) << i;
        EXPECT_EQ(entries[i].value, StoreValue(std::string("v:") + inOrder[i])) << i;
    }
}

} // namespace
} // namespace stuntline
