/*
 * Turns a TrueType file into a packed distance-field texture with glyph metrics and kerning, then
 * uses those tables to place lines of text. Loading runs in a fixed order: read the file, measure
 * the glyphs, bake their bitmaps on several threads, sort and pack them, then copy the pixels and
 * work out texture coordinates. Lengths are stored per em, so layout only multiplies by the wanted
 * size and needs neither the font nor the pixels. Text goes through the UTF-8 decoder first, and
 * each code point is then looked up with '?' as the fallback.
 */
#include "platform/render/gl/font_atlas.h"

#include "platform/files/outside_file.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace stuntline::gl {

namespace {

// Dividing atlas pixels by this gives the stored per-em values: an advance of 24 atlas pixels is
// kept as 0.5, and at size 20 moves the pen 10 pixels.
constexpr float kBakeEm = 48.0f;     // pixels per em in the atlas
// Together with kEdge this sets the slope of the field: 128 / 6 is about 21.3 levels a pixel, so
// the value reaches 0 six pixels outside the outline.
constexpr int kPadding = 6;           // distance field reach around each glyph, in atlas pixels
constexpr unsigned char kEdge = 128;  // the value on the outline
constexpr int kAtlasWidth = 1024;

// The gap from 127 to 159 holds control codes. '?' lies in the first range, which the fallback in
// find() relies on, and U+FFFD is not listed, so malformed text ends up drawn as '?'.
std::vector<uint32_t> bakedCodepoints() {
    std::vector<uint32_t> cps;
    for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
    for (uint32_t c = 160; c < 256; ++c) cps.push_back(c);
    for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu, 0x2190u,
                       0x2191u, 0x2192u, 0x2193u, 0x2605u, 0x25B6u})
        cps.push_back(c);
    return cps;
}

// The left character takes the high 32 bits, so the order of a pair matters: 'A' then 'V' is
// 0x0000004100000056, and 'V' then 'A' is another key.
uint64_t pairKey(uint32_t a, uint32_t b) { return (uint64_t(a) << 32) | b; }

} // namespace

// The lead byte gives the number of continuation bytes and the top bits, and each continuation
// adds six more. E2 82 AC starts with 2, becomes 0x82, then 0x20AC, the euro sign.
std::vector<uint32_t> decodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        auto b = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        uint32_t cp = b;
        if (b >= 0x80) {
            if ((b & 0xE0) == 0xC0) extra = 1, cp = b & 0x1Fu;
            else if ((b & 0xF0) == 0xE0) extra = 2, cp = b & 0x0Fu;
            else if ((b & 0xF8) == 0xF0) extra = 3, cp = b & 0x07u;
            else extra = 99;
        }
        // 99 marks a byte that cannot start a sequence. The length test comes before the loop, so
        // a sequence cut off by the end of the text is refused without reading past it.
        bool ok = extra != 99 && i + extra < n;
        for (size_t k = 1; ok && k <= extra; ++k) {
            auto c = static_cast<unsigned char>(text[i + k]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the one byte is skipped, so decoding picks up again at the next: E2 followed by
            // 'A' gives U+FFFD and then 'A', and the letter is not lost.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

bool FontAtlas::load(const std::string& path, std::string& error) {
    // Clearing comes before the file is read, so a failed load leaves loaded() false rather than
    // showing the previous font.
    glyphs_.clear();
    kerning_.clear();
    pixels_.clear();
    width_ = height_ = 0;
    std::string why;
    auto bytes = readOutsideFile(path, fileCaps::kFont, &why);
    if (!bytes) {
        error = "cannot open font " + path + ": " + why;
        return false;
    }
    // stb keeps a pointer into this buffer instead of copying it, so the buffer must stay
    // unchanged for as long as `font` is in use below.
    fontFile_.assign(bytes->begin(), bytes->end());
    stbtt_fontinfo font;
    // An empty file is turned into -1 here, so stb is never asked to parse a buffer with no bytes.
    // Index 0 picks the first font when the file is a collection.
    int offset = fontFile_.empty() ? -1 : stbtt_GetFontOffsetForIndex(fontFile_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font, fontFile_.data(), offset)) {
        error = "not a TrueType font: " + path;
        return false;
    }
    // Converts font units to atlas pixels. With 2048 units per em it is 48 / 2048, so an advance
    // of 1024 units becomes 24 pixels, or 0.5 em once divided by kBakeEm.
    const float scale = stbtt_ScaleForMappingEmToPixels(&font, kBakeEm);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    ascent_ = float(ascent) * scale / kBakeEm;
    descent_ = float(descent) * scale / kBakeEm;
    // Descent is negative below the baseline, so subtracting it adds its depth: 1900 - (-500) + 0
    // is 2400 units.
    lineHeight_ = float(ascent - descent + gap) * scale / kBakeEm;

    struct Baked {
        uint32_t codepoint;
        unsigned char* bitmap;
        int w, h, xoff, yoff, x = 0, y = 0;
    };
    std::vector<uint32_t> present;
    for (uint32_t cp : bakedCodepoints()) {
        // Glyph index 0 means the font lacks the character. Skipping it leaves no entry, so find()
        // falls back to '?'. The space is kept in any case, so words stay apart.
        if (stbtt_FindGlyphIndex(&font, int(cp)) == 0 && cp != ' ') continue;
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, int(cp), &advance, &bearing);
        Glyph g;
        g.advance = float(advance) * scale / kBakeEm;
        // The entry is made before any bitmap exists, so a character without an outline still
        // moves the pen.
        glyphs_[cp] = g;
        present.push_back(cp);
    }
    // The distance fields are most of the game's start-up: bake them on every core. The font is
    // only read, and each glyph writes its own slot.
    std::vector<Baked> slots(present.size());
    // hardware_concurrency() may return 0 when the count is unknown; the clamp turns that into one
    // worker.
    unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    // Each fetch-and-increment hands out an index once, so no two threads bake the same glyph and
    // the slots need no lock.
    std::atomic<size_t> next{0};
    auto bake = [&] {
        for (size_t i = next++; i < present.size(); i = next++) {
            Baked& b = slots[i];
            b.codepoint = present[i];
            // Gives null for a glyph with no outline, such as a space; those slots are dropped
            // before packing.
            b.bitmap = stbtt_GetCodepointSDF(&font, scale, int(b.codepoint), kPadding, kEdge,
                                             float(kEdge) / float(kPadding), &b.w, &b.h, &b.xoff, &b.yoff);
        }
    };
    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread bakes as well: eight workers mean seven new
    // threads.
    for (unsigned t = 1; t < workers; ++t) pool.emplace_back(bake);
    bake();
    // The threads hold references to locals of this function and write into `slots`, so all must
    // finish before the slots are read.
    for (auto& t : pool) t.join();
    std::vector<Baked> baked;
    for (const Baked& b : slots)
        if (b.bitmap) baked.push_back(b);
    // Shelves, tallest first, one pixel apart so sampling never bleeds.
    std::sort(baked.begin(), baked.end(), [](const Baked& a, const Baked& b) { return a.h > b.h; });
    // Packing starts at 1 to leave an empty border along the left and top edges.
    int x = 1, y = 1, shelf = 0;
    for (Baked& b : baked) {
        // The extra 1 keeps a blank column at the right. At x = 980 a glyph 43 wide just fits
        // (1024), while one 44 wide opens a new shelf below the tallest glyph of this one.
        if (x + b.w + 1 > kAtlasWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        b.x = x;
        b.y = y;
        x += b.w + 1;
        shelf = std::max(shelf, b.h);
    }
    width_ = kAtlasWidth;
    // The height follows from the packing, with one blank row under the last shelf.
    height_ = y + shelf + 1;
    pixels_.assign(size_t(width_) * size_t(height_), 0);
    for (const Baked& b : baked) {
        // Glyph rows are packed at the glyph's own width while atlas rows are 1024 wide, so each
        // row is copied on its own.
        for (int row = 0; row < b.h; ++row)
            std::copy_n(b.bitmap + size_t(row) * size_t(b.w), size_t(b.w),
                        pixels_.begin() + std::ptrdiff_t(size_t(b.y + row) * size_t(width_) + size_t(b.x)));
        // Fills in the entry that already holds the advance. For the vertical offset, yoff = -34
        // and h = 46 put the bottom 12 pixels below the baseline, stored as -12 / 48 = -0.25 em.
        Glyph& g = glyphs_[b.codepoint];
        g.hasBitmap = true;
        g.extent = glm::vec2(float(b.w), float(b.h)) / kBakeEm;
        // stb gives the top left with y down; the layout works with y up.
        g.offset = glm::vec2(float(b.xoff), -float(b.yoff + b.h)) / kBakeEm;
        g.uvMin = {float(b.x) / float(width_), float(b.y) / float(height_)};
        g.uvMax = {float(b.x + b.w) / float(width_), float(b.y + b.h) / float(height_)};
        // The bitmap belongs to stb's allocator and is released once its pixels are copied; the
        // pointers left in `slots` and `baked` must not be used after this.
        stbtt_FreeSDF(b.bitmap, nullptr);
    }
    // Pairs are tried for visible ASCII only, 94 x 94 of them. Zero results are not stored, so a
    // missing pair means no adjustment.
    for (uint32_t a = 33; a < 127; ++a)
        for (uint32_t b = 33; b < 127; ++b)
            if (int k = stbtt_GetCodepointKernAdvance(&font, int(a), int(b)); k != 0)
                kerning_[pairKey(a, b)] = float(k) * scale / kBakeEm;
    if (glyphs_.empty()) {
        error = "the font has none of the baked characters: " + path;
        return false;
    }
    return true;
}

// Null only when '?' is absent too. The pointer goes into glyphs_, so it must not be kept across a
// load.
const FontAtlas::Glyph* FontAtlas::find(uint32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return &it->second;
    it = glyphs_.find('?');
    return it == glyphs_.end() ? nullptr : &it->second;
}

// Passing null for `out` measures without building quads; the pen moves the same way in both
// cases, so the width matches what would be drawn.
float FontAtlas::layout(std::string_view text, float size, std::vector<GlyphQuad>* out) const {
    if (!loaded()) return 0.0f;
    float pen = 0.0f;
    uint32_t previous = 0;
    for (uint32_t cp : decodeUtf8(text)) {
        if (cp == '\t') cp = ' ';
        // Dropped control characters leave `previous` alone, so the letters on either side of one
        // still kern together.
        if (cp < 32) continue;
        const Glyph* g = find(cp);
        if (!g) continue;
        // 0 stands for no character yet. A pair value of -0.05 at size 40 pulls the pen back 2
        // pixels before the glyph is placed.
        if (previous) {
            auto k = kerning_.find(pairKey(previous, cp));
            if (k != kerning_.end()) pen += k->second * size;
        }
        if (g->hasBitmap && out) {
            glm::vec2 lo = glm::vec2(pen, 0.0f) + g->offset * size;
            // Atlas rows run top down: the glyph's top edge is at uvMin.y.
            out->push_back(GlyphQuad{lo, lo + g->extent * size, {g->uvMin.x, g->uvMax.y}, {g->uvMax.x, g->uvMin.y}});
        }
        pen += g->advance * size;
        previous = cp;
    }
    return pen;
}

} // namespace stuntline::gl
