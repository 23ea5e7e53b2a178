/*
 * Paints every world texture on the CPU and hands the set out as one object built on first use.
 * Each painter colours a Canvas through a function of (u, v), and kRecipes ties that painter to a
 * name, a size and a field of WorldTextures. worldTextures walks the table and passes each painter
 * to cachedTexture as a callback, while worldTextureSizes walks the same table and runs no
 * painter. Painters take no input but the canvas, and each one settles overlaps by order: a later
 * colour replaces an earlier one.
 */
#include "art/world_textures.h"

#include "art/noise.h"
#include "art/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace stuntline {

namespace {

// Bump when a generator below changes, so caches of the old look are made again.
constexpr int kVersion = 1;

struct Canvas {
    TextureImage image;
    explicit Canvas(int w, int h) {
        image.width = w;
        image.height = h;
        // Starts as opaque white. The sizes are widened to size_t before multiplying, so the
        // product is not computed in int.
        image.rgba.assign(size_t(w) * size_t(h) * 4u, 255);
    }
    // Clamping first keeps the cast to a byte in range, so painters may overshoot 1 freely. Adding
    // 0.5 rounds to nearest instead of cutting down: 0.5 becomes 128, not 127.
    void set(int x, int y, glm::vec3 c, float a = 1.0f) {
        size_t i = (size_t(y) * size_t(image.width) + size_t(x)) * 4u;
        c = glm::clamp(c, 0.0f, 1.0f);
        image.rgba[i] = uint8_t(c.r * 255.0f + 0.5f);
        image.rgba[i + 1] = uint8_t(c.g * 255.0f + 0.5f);
        image.rgba[i + 2] = uint8_t(c.b * 255.0f + 0.5f);
        image.rgba[i + 3] = uint8_t(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    // f(u, v) over texel centres, u and v in 0..1.
    template <class F>
    void fill(F f) {
        // Texel centres never reach 0 or 1: at width 256, u runs from 0.5/256 to 255.5/256, so
        // int(u * 256) gives back exactly x.
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                set(x, y, f((float(x) + 0.5f) / float(image.width), (float(y) + 0.5f) / float(image.height)));
    }
};

// A cheap hash for speckles, the same everywhere.
float hash(int x, int y, int seed) {
    // Unsigned arithmetic wraps by definition, so large products are well defined. The low 16 bits
    // divided by 65535 give 0 to 1, both ends included.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Five by seven letters for the banner and the crate's label.
bool glyphPixel(char c, int col, int row) {
    static const char* const kF[7] = {"11111", "10000", "10000", "11110", "10000", "10000", "10000"};
    static const char* const kI[7] = {"11111", "00100", "00100", "00100", "00100", "00100", "11111"};
    static const char* const kN[7] = {"10001", "11001", "10101", "10101", "10011", "10001", "10001"};
    static const char* const kS[7] = {"01111", "10000", "10000", "01110", "00001", "00001", "11110"};
    static const char* const kH[7] = {"10001", "10001", "10001", "11111", "10001", "10001", "10001"};
    static const char* const kT[7] = {"11111", "00100", "00100", "00100", "00100", "00100", "00100"};
    // Only F, I, N, S and H are tested for; any other character is drawn as T, so a new letter
    // needs its own table and a case here.
    const char* const* g = c == 'F' ? kF : c == 'I' ? kI : c == 'N' ? kN : c == 'S' ? kS : c == 'H' ? kH : kT;
    if (col < 0 || col > 4 || row < 0 || row > 6) return false;
    return g[row][col] == '1';
}

// True where `text` covers (u, v) inside the box [u0, u1] x [v0, v1] (v up), letters one column apart.
bool textCovers(const char* text, float u, float v, float u0, float u1, float v0, float v1) {
    if (u < u0 || u >= u1 || v < v0 || v >= v1) return false;
    int n = int(std::string(text).size());
    // Each letter takes six columns, five drawn and one gap, less the gap after the last: "FINISH"
    // gives 35. At cu = 17.5, letter is 2 and col is 5, which is a gap, so nothing is drawn.
    float cols = float(n * 6 - 1);
    float cu = (u - u0) / (u1 - u0) * cols;
    int letter = int(cu) / 6, col = int(cu) % 6;
    // Row 0 is the top of a glyph while v grows upward, so the lowest seventh of the box maps to
    // row 6.
    int row = 6 - int((v - v0) / (v1 - v0) * 7.0f);
    return letter < n && col < 5 && glyphPixel(text[letter], col, row);
}

void asphalt(Canvas& c) {
    c.fill([](float u, float v) {
        float n = tilingFbm(u * 16.0f, v * 16.0f, 16, 4, 3);
        int x = int(u * 256.0f), y = int(v * 256.0f);
        float speck = hash(x, y, 1);
        glm::vec3 col = glm::vec3(0.30f, 0.30f, 0.32f) * (0.92f + 0.16f * n) + (speck > 0.93f ? 0.07f : 0.0f);
        // Tyre-darkened lanes.
        float lane = std::fabs(std::fabs(u - 0.5f) - 0.22f);
        // lane is 0 at u = 0.28 and u = 0.72, where the darkening peaks at 8 percent, and it fades
        // out 0.08 to either side.
        col *= 1.0f - 0.08f * std::max(0.0f, 1.0f - lane / 0.08f);
        float e = std::min(u, 1.0f - u);
        if (e < 0.045f) { // kerb: red and white blocks, 1 m each
            // Eight blocks per repeat is an even number, so the white last block meets the red
            // first one when the texture repeats along v.
            bool red = int(std::floor(v * 8.0f)) % 2 == 0;
            col = red ? glm::vec3(0.82f, 0.12f, 0.10f) : glm::vec3(0.93f, 0.93f, 0.91f);
            col *= 0.94f + 0.06f * n;
        } else if (e > 0.06f && e < 0.075f) {
            // Edge line, about four texels wide at 256 across. It begins past the kerb, leaving a
            // strip of bare asphalt between them.
            col = glm::vec3(0.92f, 0.92f, 0.88f) * (0.93f + 0.07f * n);
        } else if (std::fabs(u - 0.5f) < 0.008f && std::fmod(v, 1.0f) < 0.5f) {
            // Centre dash over the first half of v: with 8 m per repeat, 4 m painted and 4 m open.
            col = glm::vec3(0.95f, 0.82f, 0.25f) * (0.93f + 0.07f * n);
        }
        return col;
    });
}

void concrete(Canvas& c) {
    c.fill([](float u, float v) {
        float n = tilingFbm(u * 8.0f, v * 8.0f, 8, 4, 11);
        float fine = hash(int(u * 128.0f), int(v * 128.0f), 12);
        // Two seams each way per repeat. At 128 texels the first centre gives 1/128, about 0.008,
        // and the next 0.023, so each seam is one texel wide; a limit below 0.008 would lose it
        // altogether.
        float seam = (std::fmod(v * 2.0f, 1.0f) < 0.02f || std::fmod(u * 2.0f, 1.0f) < 0.015f) ? 0.82f : 1.0f;
        return glm::vec3(0.70f, 0.69f, 0.66f) * (0.9f + 0.14f * n + 0.05f * fine) * seam;
    });
}

void chevrons(Canvas& c) {
    c.fill([](float u, float v) {
        float n = tilingFbm(u * 8.0f, v * 8.0f, 8, 3, 21);
        float e = std::min(u, 1.0f - u);
        // Chevrons pointing up the ramp: bands of v + |u - 0.5|.
        float band = std::fmod(v + std::fabs(u - 0.5f) * 1.2f + 4.0f, 1.0f);
        glm::vec3 yellow(0.98f, 0.74f, 0.08f), black(0.08f, 0.08f, 0.09f);
        // The offset grows away from the centre, so a band's edge sits lower in v there and the
        // tip points to +v. At u = 0.5 yellow covers v below 0.5; at u = 0.25 the offset is 0.3,
        // so yellow covers v below 0.2 and from 0.7 up.
        glm::vec3 col = band < 0.5f ? yellow : black;
        if (e < 0.04f) col = glm::vec3(0.92f, 0.92f, 0.9f);
        return col * (0.9f + 0.1f * n);
    });
}

void barrier(Canvas& c) {
    c.fill([](float u, float v) {
        float n = tilingFbm(u * 16.0f, v * 4.0f, 16, 3, 31);
        glm::vec3 col = glm::vec3(0.78f, 0.78f, 0.76f) * (0.9f + 0.12f * n);
        // v runs from the image's top row down: the top of the wall is near v = 0.
        if (v < 0.3f) {
            // The v term slants the blocks: at v = 0 it adds 0.45, moving each edge about 0.11 in
            // u. Four blocks per repeat keep the colours alternating across the seam.
            bool red = int(std::floor(u * 4.0f + (0.3f - v) * 1.5f)) % 2 == 0;
            col = (red ? glm::vec3(0.85f, 0.12f, 0.1f) : glm::vec3(0.95f, 0.95f, 0.93f)) * (0.92f + 0.08f * n);
        }
        // Multiplies whatever is already there, so it must follow the paint; the line at 0.31 lies
        // just past the painted band.
        if (std::fabs(v - 0.31f) < 0.015f || v > 0.96f) col *= 0.6f;
        return col;
    });
}

void checker(Canvas& c) {
    c.fill([](float u, float v) {
        bool dark = (int(u * 4.0f) + int(v * 4.0f)) % 2 == 0;
        return dark ? glm::vec3(0.07f) : glm::vec3(0.96f);
    });
}

void banner(Canvas& c) {
    c.fill([](float u, float v) {
        // textCovers expects v to grow upward, while v here grows with the row, so it is flipped
        // once and up is used from here on.
        float up = 1.0f - v;
        if (u < 0.14f || u > 0.86f) {
            bool dark = (int(u * 64.0f) + int(up * 8.0f)) % 2 == 0;
            return dark ? glm::vec3(0.07f) : glm::vec3(0.96f);
        }
        if (up < 0.08f || up > 0.92f) return glm::vec3(0.98f, 0.76f, 0.1f);
        bool letter = textCovers("FINISH", u, up, 0.2f, 0.8f, 0.18f, 0.82f);
        return letter ? glm::vec3(0.98f) : glm::vec3(0.80f, 0.10f, 0.10f);
    });
}

void crate(Canvas& c) {
    c.fill([](float u, float v) {
        float n = tilingFbm(u * 4.0f, v * 16.0f, 4, 3, 41);
        float up = 1.0f - v;
        // Planks with a dark seam between them, a hazard frame, and the label.
        glm::vec3 wood = glm::vec3(0.72f, 0.18f, 0.10f) * (0.85f + 0.2f * n);
        if (std::fmod(up * 4.0f, 1.0f) < 0.05f) wood *= 0.6f;
        // Distance to the nearest edge of the face; the frame and the dark rim are both cut from
        // it.
        float e = std::min(std::min(u, 1.0f - u), std::min(up, 1.0f - up));
        glm::vec3 col = wood;
        if (e < 0.11f) {
            bool stripe = int(std::floor((u + up) * 8.0f)) % 2 == 0;
            col = stripe ? glm::vec3(0.98f, 0.78f, 0.05f) : glm::vec3(0.06f);
        }
        if (e < 0.015f) col = glm::vec3(0.1f);
        glm::vec2 p(u - 0.5f, up - 0.5f);
        // The plate spans u 0.2 to 0.8 and up 0.35 to 0.65, slightly more than the text box below,
        // which leaves a margin around the letters.
        if (std::fabs(p.x) < 0.3f && std::fabs(p.y) < 0.15f) col = glm::vec3(0.96f, 0.93f, 0.82f);
        if (textCovers("TNT", u, up, 0.24f, 0.76f, 0.385f, 0.615f)) col = glm::vec3(0.1f, 0.06f, 0.05f);
        return col;
    });
}

void groundDetail(Canvas& c) {
    c.fill([](float u, float v) {
        float n = tilingFbm(u * 32.0f, v * 32.0f, 32, 3, 51);
        float blades = hash(int(u * 256.0f), int(v * 256.0f), 52);
        // The hash is centred on zero, so blades shift the grey by at most 0.05 either way.
        float g = 0.82f + 0.22f * n + 0.10f * (blades - 0.5f);
        return glm::vec3(g);
    });
}

void water(Canvas& c) {
    c.fill([](float u, float v) {
        float n = tilingFbm(u * 8.0f, v * 8.0f, 8, 4, 61);
        float ridge = 1.0f - std::fabs(tilingNoise(u * 16.0f, v * 16.0f, 16, 62));
        // The ridge peaks where the noise crosses zero, and the eighth power thins it to narrow
        // lines: 0.9 falls to about 0.43, 0.5 to 0.004.
        float glint = std::pow(std::max(ridge, 0.0f), 8.0f);
        return glm::vec3(0.8f + 0.15f * n) + glm::vec3(0.35f) * glint;
    });
}

void metal(Canvas& c) {
    c.fill([](float u, float v) {
        // The noise runs 32 units across u but only 2 along v, which stretches it into streaks
        // along v.
        float n = tilingFbm(u * 32.0f, v * 2.0f, 32, 3, 71);
        return glm::vec3(0.86f + 0.1f * n);
    });
}

// Each texture's name in the cache, its size and how it is painted, in the order of the fields
// they fill.
struct Recipe {
    const char* name;
    int width, height;
    void (*paint)(Canvas&);
    TextureRef WorldTextures::*field;
};

// cachedTexture is given the name and kVersion but not the size, so a changed size here calls for
// a new kVersion just as a changed painter does.
constexpr Recipe kRecipes[] = {
    {"road", 256, 256, asphalt, &WorldTextures::road},
    {"concrete", 128, 128, concrete, &WorldTextures::concrete},
    {"chevrons", 128, 128, chevrons, &WorldTextures::chevrons},
    {"barrier", 256, 64, barrier, &WorldTextures::barrier},
    {"checker", 64, 64, checker, &WorldTextures::checker},
    {"banner", 512, 64, banner, &WorldTextures::banner},
    {"crate", 128, 128, crate, &WorldTextures::crate},
    {"ground", 256, 256, groundDetail, &WorldTextures::ground},
    {"water", 128, 128, water, &WorldTextures::water},
    {"metal", 64, 64, metal, &WorldTextures::metal},
};

} // namespace

const WorldTextures& worldTextures(DataFolder* cache, Log* log) {
    // The static is initialised once, even with several threads calling, so only the first call's
    // cache and log are used and later arguments are ignored.
    static const std::unique_ptr<const WorldTextures> made = [&] {
        auto t = std::make_unique<WorldTextures>();
        for (const Recipe& r : kRecipes)
            (*t).*r.field = cachedTexture(cache, log, r.name, kVersion, [&r] {
                Canvas c(r.width, r.height);
                r.paint(c);
                // A member is not moved implicitly on return; without std::move the whole pixel
                // buffer would be copied.
                return std::move(c.image);
            });
        return std::unique_ptr<const WorldTextures>(std::move(t));
    }();
    return *made;
}

const WorldTextures& worldTextureSizes() {
    static const std::unique_ptr<const WorldTextures> sized = [] {
        auto t = std::make_unique<WorldTextures>();
        // The pixel list stays empty although width and height are set, so code using this set
        // must not index texels by size.
        for (const Recipe& r : kRecipes)
            (*t).*r.field = std::make_shared<const TextureImage>(TextureImage{r.name, r.width, r.height, {}});
        return std::unique_ptr<const WorldTextures>(std::move(t));
    }();
    return *sized;
}

} // namespace stuntline
