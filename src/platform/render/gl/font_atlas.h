#pragma once
// A TrueType font baked once into a one-channel atlas of signed-distance glyphs (stb_truetype),
// so text stays sharp at any size: the shader cuts at the middle value. Latin-1 and a few common
// signs are baked; other characters show as '?'. CPU only: the renderer uploads pixels().

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

namespace stuntline::gl {

// One glyph placed on a line: corners in pixels from the pen's start on the baseline (y up),
// and where it sits in the atlas (0..1, v down the atlas rows).
struct GlyphQuad {
    glm::vec2 min, max;
    glm::vec2 uvMin, uvMax;
};

class FontAtlas {
public:
    // Reads and bakes the font. False, with a message in `error`, for a missing file or one that
    // is not a font; the atlas then stays empty and lays out nothing.
    bool load(const std::string& path, std::string& error);
    // As load(), through a cache file of the baked atlas: read when it was baked from this very
    // font file (path, size and time) and passes its checksum and range checks, else baked and
    // written whole (a cache that cannot be written only costs the next start its bake). *note,
    // when given, says what was wrong with a cache that was there, or why the new one was not
    // written; empty when nothing was. font_cache.cpp.
    bool load(const std::string& path, const std::filesystem::path& cache, std::string& error,
              std::string* note = nullptr);
    bool loaded() const { return !glyphs_.empty(); }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    // Lays out one line of UTF-8 text at `size` pixels per em. Appends its glyphs to `out` (when
    // given) and returns the line's advance width in pixels.
    float layout(std::string_view text, float size, std::vector<GlyphQuad>* out) const;
    // Above and below the baseline (descent is negative), in pixels at `size` per em.
    float ascent(float size) const { return ascent_ * size; }
    float descent(float size) const { return descent_ * size; }
    float lineHeight(float size) const { return lineHeight_ * size; }

private:
    struct Glyph {
        float advance = 0.0f;        // per em
        glm::vec2 offset{0.0f};      // bitmap's lower left from the pen, per em (y up)
        glm::vec2 extent{0.0f};      // bitmap size, per em
        glm::vec2 uvMin{0.0f}, uvMax{0.0f};
        bool hasBitmap = false;
    };
    const Glyph* find(uint32_t codepoint) const;
    bool readCache(const std::filesystem::path& cache, const std::string& stamp, std::string& why);
    bool writeCache(const std::filesystem::path& cache, const std::string& stamp, std::string& why) const;

    std::vector<uint8_t> fontFile_;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, float> kerning_; // per em, for pairs that have it
    std::vector<uint8_t> pixels_;
    int width_ = 0, height_ = 0;
    float ascent_ = 0.0f, descent_ = 0.0f, lineHeight_ = 0.0f;
};

// UTF-8 to code points; a malformed byte becomes U+FFFD.
std::vector<uint32_t> decodeUtf8(std::string_view text);

} // namespace stuntline::gl
