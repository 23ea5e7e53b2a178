// The baked atlas on disk, so only the first start pays for the distance fields. The file holds a
// stamp of the font it came from (path, size, modification time), the metrics, the glyphs, the
// kerning pairs and the pixels, then a checksum of all that. The cache is outside input like any
// other file: one that is not whole, not ours, or holds values no bake gives is baked again.

#include "platform/files/atomic_file.h"
#include "platform/files/outside_file.h"
#include "platform/render/gl/font_atlas.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <type_traits>

namespace stuntline::gl {

namespace {

constexpr char kMagic[8] = {'S', 'L', 'F', 'O', 'N', 'T', '0', '2'};
// Also bounds the memory a header can ask for: 8192 x 8192 is 64 MiB of pixels.
constexpr uint32_t kMaxSide = 8192;
constexpr uint32_t kMaxEntries = 1u << 20;
// Per em; a bake of any real font stays well inside these.
constexpr float kMaxMetric = 4.0f;
constexpr float kMaxKerning = 1.0f;

// Empty when the font's size or time cannot be read; load() then neither reads nor writes a cache.
// The path is taken as given, so the same font under another path does not match. The ending
// stands for the bake itself: changing it makes every earlier cache miss, as is needed when the
// bake's result changes.
std::string stampOf(const std::string& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return {};
    auto time = std::filesystem::last_write_time(path, ec);
    if (ec) return {};
    return path + '|' + std::to_string(size) + '|' + std::to_string(static_cast<long long>(time.time_since_epoch().count())) + "|bake 1";
}

// FNV-1a, 64 bits: catches damage, not tampering (the folder is the player's own).
uint64_t checksumOf(const char* data, size_t n) {
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < n; ++i) {
        // Through unsigned char, or bytes above 127 could be sign-extended and spoil the upper
        // bits.
        h ^= static_cast<unsigned char>(data[i]);
        h *= 1099511628211ull;
    }
    return h;
}

// Appends values as they lie in memory, in this machine's byte order. Fields are put one at a
// time, so no padding of a struct gets into the file or its checksum.
struct Writer {
    std::string& out;
    template <class T> void put(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        out.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    void bytes(const void* data, size_t n) { out.append(static_cast<const char*>(data), n); }
};

// Reads back what Writer put. `at` never passes the end, so the subtraction in bytes() cannot
// wrap, and a length is compared with what is left instead of being added to `at`. A failed read
// moves nothing.
struct Reader {
    const std::string& in;
    size_t at = 0;
    bool bytes(void* data, size_t n) {
        if (in.size() - at < n) return false;
        std::memcpy(data, in.data() + at, n);
        at += n;
        return true;
    }
    template <class T> bool get(T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        return bytes(&v, sizeof v);
    }
};

std::string codepointName(uint32_t cp) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", unsigned(cp));
    return text;
}

// Also refuses infinities and values that are not numbers, which raw bytes can hold.
bool within(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }
bool within(glm::vec2 v, float lo, float hi) { return within(v.x, lo, hi) && within(v.y, lo, hi); }

} // namespace

bool FontAtlas::load(const std::string& path, const std::filesystem::path& cache, std::string& error,
                     std::string* note) {
    const std::string stamp = stampOf(path);
    std::string why;
    // A hit ends here without the font being parsed. On a miss `why` holds the reason, or stays
    // empty for a quiet one.
    if (!stamp.empty() && readCache(cache, stamp, why)) return true;
    if (!load(path, error)) return false;
    if (stamp.empty()) return true;
    std::string written;
    // The atlas is already baked, so a failed write only adds to the note and the load still
    // succeeds.
    if (!writeCache(cache, stamp, written)) why += (why.empty() ? "" : "; ") + written;
    else if (!why.empty()) why += "; baked again";
    if (note) *note = why;
    return true;
}

// Reads into a separate atlas and moves it over this one only after the last check, so a refused
// cache leaves this object as it was. Returns false with `why` empty for the ordinary misses: no
// file yet, or another font's stamp.
bool FontAtlas::readCache(const std::filesystem::path& cache, const std::string& stamp, std::string& why) {
    auto refuse = [&](const std::string& reason) {
        why = "font cache " + cache.string() + " " + reason;
        return false;
    };
    std::string readError;
    auto bytes = readOutsideFile(cache, fileCaps::kCache, &readError);
    if (!bytes) {
        // No cache yet is the first start, not a fault.
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(cache, ec))) return false;
        return refuse("cannot be read: " + readError);
    }
    const std::string& in = *bytes;
    uint64_t sum = 0;
    // The size test has to come first: it makes the subtractions of the checksum's size below
    // valid.
    if (in.size() < sizeof kMagic + sizeof sum || in.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0)
        return refuse("is not a font cache of this version");
    // Copied out, as the last eight bytes need not be aligned for a 64-bit read. The sum covers
    // everything before them, the magic included.
    std::memcpy(&sum, in.data() + in.size() - sizeof sum, sizeof sum);
    if (sum != checksumOf(in.data(), in.size() - sizeof sum)) return refuse("is damaged (checksum)");

    Reader r{in, sizeof kMagic};
    uint32_t stampSize = 0;
    // Lengths are compared before the string is made, so its size is never more than that of the
    // expected stamp.
    if (!r.get(stampSize) || stampSize != stamp.size()) return false; // another font's: baked again
    std::string stored(stampSize, '\0');
    if (!r.bytes(stored.data(), stored.size()) || stored != stamp) return false;

    FontAtlas a;
    uint32_t width = 0, height = 0, glyphCount = 0, kernCount = 0;
    if (!r.get(a.ascent_) || !r.get(a.descent_) || !r.get(a.lineHeight_) || !r.get(width) || !r.get(height) ||
        !r.get(glyphCount) || !r.get(kernCount))
        return refuse("is cut short");
    // A font may have no kerning pairs, so only that count may be zero.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || glyphCount == 0 ||
        glyphCount > kMaxEntries || kernCount > kMaxEntries)
        return refuse("has counts out of range");
    if (!within(a.ascent_, 0.0f, kMaxMetric) || !within(a.descent_, -kMaxMetric, 0.0f) ||
        !within(a.lineHeight_, 1e-3f, kMaxMetric))
        return refuse("has line metrics out of range");
    bool anyAdvance = false;
    for (uint32_t i = 0; i < glyphCount; ++i) {
        uint32_t cp = 0;
        Glyph g;
        uint8_t bitmap = 0;
        if (!r.get(cp) || !r.get(g.advance) || !r.get(g.offset) || !r.get(g.extent) || !r.get(g.uvMin) ||
            !r.get(g.uvMax) || !r.get(bitmap))
            return refuse("is cut short");
        g.hasBitmap = bitmap != 0;
        if (!within(g.advance, 0.0f, kMaxMetric) || !within(g.offset, -kMaxMetric, kMaxMetric) ||
            !within(g.extent, 0.0f, kMaxMetric) || !within(g.uvMin, 0.0f, 1.0f) || !within(g.uvMax, 0.0f, 1.0f) ||
            g.uvMin.x > g.uvMax.x || g.uvMin.y > g.uvMax.y)
            return refuse("has a glyph out of range (" + codepointName(cp) + ")");
        anyAdvance = anyAdvance || g.advance > 0.0f;
        a.glyphs_[cp] = g;
    }
    // Glyphs that are all without advance would pile every text up on one spot.
    if (!anyAdvance) return refuse("has no glyph that advances");
    for (uint32_t i = 0; i < kernCount; ++i) {
        uint64_t key = 0;
        float advance = 0.0f;
        if (!r.get(key) || !r.get(advance)) return refuse("is cut short");
        if (!within(advance, -kMaxKerning, kMaxKerning)) return refuse("has kerning out of range");
        a.kerning_[key] = advance;
    }
    a.width_ = int(width);
    a.height_ = int(height);
    a.pixels_.resize(size_t(width) * size_t(height));
    // After the pixels exactly the checksum must remain; even one extra byte is refused.
    if (!r.bytes(a.pixels_.data(), a.pixels_.size()) || r.at + sizeof sum != in.size())
        return refuse("does not have the size its header gives");
    *this = std::move(a);
    return true;
}

// The order of the puts is the file's format and has to match the reads in readCache; a change to
// one needs the same in the other and a new magic, so that files of the earlier layout are
// refused.
bool FontAtlas::writeCache(const std::filesystem::path& cache, const std::string& stamp, std::string& why) const {
    std::error_code ec;
    if (cache.has_parent_path()) std::filesystem::create_directories(cache.parent_path(), ec);
    std::string blob;
    // A glyph takes 4 + 4 + 4 * 8 + 1 = 41 bytes, rounded up to 48, and a kerning pair 8 + 4 = 12.
    // It is only an estimate: a long path just makes the string grow.
    blob.reserve(pixels_.size() + glyphs_.size() * 48 + kerning_.size() * 12 + 256);
    Writer w{blob};
    w.bytes(kMagic, sizeof kMagic);
    w.put(uint32_t(stamp.size()));
    w.bytes(stamp.data(), stamp.size());
    w.put(ascent_);
    w.put(descent_);
    w.put(lineHeight_);
    w.put(uint32_t(width_));
    w.put(uint32_t(height_));
    w.put(uint32_t(glyphs_.size()));
    w.put(uint32_t(kerning_.size()));
    for (const auto& [cp, g] : glyphs_) {
        w.put(cp);
        w.put(g.advance);
        w.put(g.offset);
        w.put(g.extent);
        w.put(g.uvMin);
        w.put(g.uvMax);
        // Written as a byte of 0 or 1, and read back as a byte, so that no stray value is ever
        // copied into a bool.
        w.put(uint8_t(g.hasBitmap ? 1 : 0));
    }
    for (const auto& [key, advance] : kerning_) {
        w.put(key);
        w.put(advance);
    }
    w.bytes(pixels_.data(), pixels_.size());
    // The sum is worked out before put() appends it, so it does not cover itself.
    w.put(checksumOf(blob.data(), blob.size()));
    // Whole or not at all, and never through a link planted in the folder.
    return writeFileAtomically(cache, blob, &why);
}

} // namespace stuntline::gl
