// The font atlas and the text layout it gives the interface, and the window's resolution option.

#include "platform/app/window.h"
#include "platform/render/gl/font_atlas.h"
#include "platform/render/gl/text_fit.h"
#include "platform/render/gl_renderer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace stuntline::gl {
namespace {

// Measures text with a font atlas and compares the numbers, taking one atlas, loaded once for the
// suite, as the reference. The fixture's cases read that atlas without changing it, and the cache
// case loads fresh atlases whose layout must equal it exactly. Passing null for the quads asks
// layout() for the width alone, which is how most widths here are taken. The missing-file and
// resolution cases stand outside the fixture, so they run even where the default font is not
// installed.
class FontAtlasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        font = new FontAtlas;
        loaded = font->load(GlRenderer::kDefaultFont, error);
        loadError = error;
    }
    static void TearDownTestSuite() { delete font; }
    // A failed load is not reported in SetUpTestSuite but kept for here, where the fatal assertion
    // stops each case before its body can use an atlas without glyphs.
    void SetUp() override { ASSERT_TRUE(loaded) << loadError << " (Debian: fonts-dejavu-core)"; }
    static inline FontAtlas* font = nullptr;
    static inline bool loaded = false;
    static inline std::string loadError;
};

TEST_F(FontAtlasTest, LaysOutGlyphsOnTheBaselineAtAnySize) {
    std::vector<GlyphQuad> quads;
    // Four characters give three quads, for A, g and y, so quads[1] is the g. The space and the y
    // still advance after it, which is why the width must pass its right edge.
    float width = font->layout("Ag y", 40.0f, &quads);
    ASSERT_EQ(quads.size(), 3u) << "a space advances without a glyph";
    EXPECT_GT(width, quads[1].max.x);
    EXPECT_GT(quads[0].max.y, 20.0f) << "capitals rise above the baseline";
    EXPECT_LT(quads[1].min.y, 0.0f) << "g hangs below it";
    for (const GlyphQuad& q : quads) {
        EXPECT_LT(q.min.x, q.max.x);
        EXPECT_LT(q.min.y, q.max.y);
        for (float uv : {q.uvMin.x, q.uvMin.y, q.uvMax.x, q.uvMax.y}) {
            EXPECT_GE(uv, 0.0f);
            EXPECT_LE(uv, 1.0f);
        }
    }
    EXPECT_NEAR(font->layout("Ag y", 80.0f, nullptr), width * 2.0f, 0.01f) << "sizes scale linearly";
    EXPECT_GT(font->ascent(40.0f), 0.0f);
    EXPECT_LT(font->descent(40.0f), 0.0f);
}

TEST_F(FontAtlasTest, UnknownAndBrokenCharactersShowAsQuestionMarks) {
    float mark = font->layout("?", 32.0f, nullptr);
    // Three bytes encode this one character, so the width must be that of a single mark; a decoder
    // falling back byte by byte would give three.
    EXPECT_NEAR(font->layout("\xE4\xB8\xAD", 32.0f, nullptr), mark, 1e-3f) << "a CJK character";
    EXPECT_NEAR(font->layout("\xC3", 32.0f, nullptr), mark, 1e-3f) << "a cut-off sequence";
    EXPECT_NEAR(font->layout("\xFF", 32.0f, nullptr), mark, 1e-3f) << "a byte that starts nothing";
    EXPECT_GT(font->layout("\xC3\xA9", 32.0f, nullptr), 0.0f);
    EXPECT_NE(font->layout("\xC3\xA9", 32.0f, nullptr), mark) << "e acute is baked";
    // The two-byte form carries 5 + 6 bits: C3 A9 is 0x03 << 6 | 0x29 = 0xE9. The three-byte form
    // carries 4 + 6 + 6: E2 82 AC is 0x2000 | 0x80 | 0x2C = 0x20AC.
    EXPECT_EQ(decodeUtf8("a\xC3\xA9\xE2\x82\xAC"), (std::vector<uint32_t>{'a', 0xE9, 0x20AC}));
    // A cut-off sequence yields one replacement per byte: decoding resumes at the byte after the
    // bad lead, not at the end of the fragment.
    EXPECT_EQ(decodeUtf8("\xE2\x82"), (std::vector<uint32_t>{0xFFFD, 0xFFFD}));
}

TEST(FontAtlas, AMissingOrBrokenFileLeavesAnEmptyAtlas) {
    FontAtlas atlas;
    std::string error;
    EXPECT_FALSE(atlas.load("/nonexistent/font.ttf", error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    // Named for this process: other builds' test runs may share the temporary folder.
    const std::string notAFont = ::testing::TempDir() + "not_a_font-" + std::to_string(::getpid()) + ".ttf";
    // The stream is a temporary, closed at the end of this statement, so the words are on disk
    // before load() reads them.
    std::ofstream(notAFont) << "plain words, no tables";
    EXPECT_FALSE(atlas.load(notAFont, error)) << "a file that is not a font";
    EXPECT_FALSE(atlas.loaded());
    EXPECT_EQ(atlas.layout("text", 32.0f, nullptr), 0.0f);
}

// What the interface gets from an atlas: widths and glyph corners of a line.
std::vector<float> layoutOf(const FontAtlas& atlas) {
    std::vector<GlyphQuad> quads;
    // Braced initialisers are evaluated left to right, and layout() fills the quads here, before
    // the loop below reads them.
    std::vector<float> out{atlas.layout("Level 12: AV Wo!", 40.0f, &quads), float(atlas.width()),
                           float(atlas.height())};
    for (const GlyphQuad& q : quads) out.insert(out.end(), {q.min.x, q.max.y, q.uvMin.x, q.uvMax.y});
    return out;
}

TEST_F(FontAtlasTest, ABakedAtlasIsReadBackFromItsCacheAndRebakedWhenTheCacheIsDamaged) {
    namespace fs = std::filesystem;
    // Process numbers come round again, so a folder left by an earlier run is removed first;
    // otherwise the first load could find a cache and not bake.
    const fs::path dir = fs::path(::testing::TempDir()) / ("font_cache_test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path cache = dir / "atlas.cache";
    const std::vector<float> expected = layoutOf(*font);
    std::string error;

    FontAtlas first;
    ASSERT_TRUE(first.load(GlRenderer::kDefaultFont, cache, error)) << error;
    ASSERT_TRUE(fs::exists(cache)) << "the bake is written for the next start";
    // The floats are compared exactly, with no tolerance: baking twice must give the same numbers,
    // and so must a trip through the file.
    EXPECT_EQ(layoutOf(first), expected);
    FontAtlas second;
    ASSERT_TRUE(second.load(GlRenderer::kDefaultFont, cache, error)) << error;
    EXPECT_EQ(layoutOf(second), expected);
    EXPECT_EQ(second.pixels(), font->pixels());

    auto bytesOf = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string written = bytesOf(cache);
    const auto size = fs::file_size(cache);

    // The cache's layout, to damage it behind a valid checksum: magic, stamp, metrics, counts,
    // then 41-byte glyph records (code point, advance, ...), ..., and an FNV-1a sum at the end.
    auto resum = [](std::string& bytes) {
        uint64_t h = 14695981039346656037ull;
        // The sum covers everything but its own last 8 bytes. The buffer must hold at least those
        // 8, which holds for copies of the written cache.
        for (size_t i = 0; i + 8 < bytes.size(); ++i) {
            h ^= static_cast<unsigned char>(bytes[i]);
            h *= 1099511628211ull;
        }
        std::memcpy(bytes.data() + bytes.size() - 8, &h, 8);
    };
    auto withAdvances = [&](float advance) {
        std::string bytes = written;
        uint32_t stampSize = 0, glyphs = 0;
        std::memcpy(&stampSize, bytes.data() + 8, 4);
        // With a 50-byte stamp the counts start at 8 + 4 + 50 + 12 = 74, the glyph count is at 82
        // and the first record at 90. Its advance is at 94 and the next one 41 bytes on, at 135.
        // Such offsets are not aligned for a float, hence memcpy.
        const size_t counts = 8 + 4 + stampSize + 12;
        std::memcpy(&glyphs, bytes.data() + counts + 8, 4);
        for (uint32_t i = 0; i < glyphs; ++i) std::memcpy(bytes.data() + counts + 16 + i * 41 + 4, &advance, 4);
        resum(bytes);
        std::ofstream(cache, std::ios::binary | std::ios::trunc) << bytes;
    };
    const fs::path victim = dir / "victim.txt";
    // The rows run in order on the same path. Each load must leave a whole cache behind, and the
    // next row's damage starts from that.
    struct Damage {
        const char* what;
        std::function<void()> apply;
        bool noted; // a line says what was wrong
    };
    const Damage damages[] = {
        {"cut short", [&] { fs::resize_file(cache, size / 2); }, true},
        {"garbage", [&] { std::ofstream(cache, std::ios::binary) << std::string(4096, '\x7f'); }, true},
        {"empty", [&] { std::ofstream(cache, std::ios::binary | std::ios::trunc); }, true},
        {"a longer tail", [&] { std::ofstream(cache, std::ios::binary | std::ios::app) << "more"; }, true},
        {"a pixel changed", [&] {
             std::string bytes = written;
             // One bit flips 100 bytes from the end, ahead of the 8-byte sum. The sum is left as
             // it was, so it no longer matches.
             bytes[bytes.size() - 100] ^= 0x40;
             std::ofstream(cache, std::ios::binary | std::ios::trunc) << bytes;
         }, true},
        {"every advance NaN behind a valid checksum", [&] { withAdvances(std::nanf("")); }, true},
        {"every advance 0 behind a valid checksum", [&] { withAdvances(0.0f); }, true},
        {"another font's", [&] {
             std::string bytes = written;
             bytes[bytes.find("|bake") - 1] ^= 1; // the stamp's time
             // With the sum made good again, the stamp is all that differs: its last time
             // character has its low bit flipped, as '4' to '5'. That is an ordinary stale cache,
             // so the row expects a rebake without a note.
             resum(bytes);
             std::ofstream(cache, std::ios::binary | std::ios::trunc) << bytes;
         }, false},
        {"a link to another file", [&] {
             std::ofstream(victim) << "the player's own file";
             // create_symlink fails on a path that exists, so the cache has to go first.
             fs::remove(cache);
             fs::create_symlink(victim, cache);
         }, true},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        d.apply();
        FontAtlas again;
        std::string note;
        ASSERT_TRUE(again.load(GlRenderer::kDefaultFont, cache, error, &note)) << error;
        EXPECT_EQ(layoutOf(again), expected);
        EXPECT_FALSE(fs::is_symlink(cache));
        EXPECT_EQ(fs::file_size(cache), size);
        // Compared inside EXPECT_TRUE so that a mismatch does not print two binary files into the
        // test log.
        EXPECT_TRUE(bytesOf(cache) == written) << "baked again and written whole";
        EXPECT_EQ(!note.empty(), d.noted) << note;
    }
    EXPECT_EQ(bytesOf(victim), "the player's own file") << "a link at the cache is replaced, not written through";

    // Links planted where the old writer put its temporary are passed by.
    fs::remove(cache);
    fs::path part = cache;
    // += extends the file name itself to "atlas.cache.part"; the / operator would have made a path
    // below the cache.
    part += ".part";
    fs::create_symlink(victim, part);
    FontAtlas planted;
    ASSERT_TRUE(planted.load(GlRenderer::kDefaultFont, cache, error)) << error;
    EXPECT_EQ(bytesOf(victim), "the player's own file");
    EXPECT_TRUE(bytesOf(cache) == written);

    // A FIFO in its place is neither waited on nor replaced: baked, with a line saying why.
    fs::remove(cache);
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
    // plain open would hang the test.
    ASSERT_EQ(::mkfifo(cache.c_str(), 0644), 0);
    FontAtlas fifo;
    std::string note;
    ASSERT_TRUE(fifo.load(GlRenderer::kDefaultFont, cache, error, &note)) << error;
    EXPECT_EQ(layoutOf(fifo), expected);
    EXPECT_NE(note.find("not a regular file"), std::string::npos) << note;
    EXPECT_TRUE(fs::is_fifo(cache));
    fs::remove(cache);

    // A cache that cannot be written costs nothing but the bake.
    FontAtlas unwritable;
    // A regular file stands where a folder is needed, so creating the cache fails even for root,
    // whom read-only permissions would not stop.
    std::ofstream(dir / "file") << "in the way";
    ASSERT_TRUE(unwritable.load(GlRenderer::kDefaultFont, dir / "file" / "atlas.cache", error)) << error;
    EXPECT_EQ(layoutOf(unwritable), expected);
    fs::remove_all(dir);
}

TEST(WindowOptions, ParsesResolutions) {
    struct Case {
        const char* text;
        std::optional<glm::ivec2> size;
    };
    // The separator may be in either case, and nothing may follow the height. 8x8 and 99999x720
    // are well formed but refused for their size, one too small and the other too large.
    const Case cases[] = {{"1280x720", glm::ivec2(1280, 720)},
                          {"1920X1080", glm::ivec2(1920, 1080)},
                          {"640x", std::nullopt},
                          {"x480", std::nullopt},
                          {"1280*720", std::nullopt},
                          {"-1280x720", std::nullopt},
                          {"1280x720x", std::nullopt},
                          {"8x8", std::nullopt},
                          {"99999x720", std::nullopt},
                          {"", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(parseResolution(c.text), c.size) << c.text;
}

TEST_F(FontAtlasTest, BestFitShrinksTextToItsBoxButNotBelowTheMinimum) {
    const float wide = font->layout("Free drive", 40.0f, nullptr);
    // The descent is negative, so subtracting it adds the part below the baseline. As sizes scale
    // linearly, a box 0.75 of this height must bring 40 down to 30.
    const float tall = font->ascent(40.0f) - font->descent(40.0f);
    struct Case {
        const char* what;
        std::vector<std::string_view> lines;
        glm::vec2 box;
        float minSize, expected;
    };
    const Case cases[] = {
        {"room to spare keeps the size", {"Free drive"}, {wide * 2.0f, tall * 2.0f}, 10.0f, 40.0f},
        {"half the width halves the size", {"Free drive"}, {wide * 0.5f, tall * 2.0f}, 10.0f, 20.0f},
        {"too low shrinks by the height", {"Free drive"}, {wide * 2.0f, tall * 0.75f}, 10.0f, 30.0f},
        {"the widest line decides", {"Go", "Free drive"}, {wide * 0.5f, 1000.0f}, 10.0f, 20.0f},
        {"never below the minimum", {"Free drive"}, {wide * 0.1f, tall}, 16.0f, 16.0f},
        {"a box of nothing stops at the minimum", {"Free drive"}, {0.0f, 0.0f}, 12.0f, 12.0f},
        {"a minimum above the size does not grow it", {"Free drive"}, {1.0f, 1.0f}, 80.0f, 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float size = fitFontSize(*font, c.lines, 40.0f, c.minSize, c.box);
        EXPECT_NEAR(size, c.expected, 0.05f);
        // Rows held at the minimum are left out because their text may overflow: a tenth of the
        // width would need size 4, but the minimum keeps it at 16.
        if (c.expected < 40.0f && c.expected > c.minSize) {
            float w = 0.0f;
            for (std::string_view l : c.lines) w = std::max(w, font->layout(l, size, nullptr));
            EXPECT_LE(w, c.box.x + 0.01f) << "the fitted text is within the box";
        }
    }
}

} // namespace
} // namespace stuntline::gl
