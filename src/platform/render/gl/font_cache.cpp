// The baked atlas on disk, so only the first start pays for the distance fields. The file holds a
// stamp of the font it came from (path, size, modification time, bake version), the metrics, the
// glyphs, the kerning pairs and the pixels; anything that does not read back whole is baked again.

#include "platform/render/gl/font_atlas.h"

#include <fstream>
#include <system_error>
#include <type_traits>

namespace stuntline::gl {

namespace {

constexpr char kMagic[8] = {'S', 'L', 'F', 'O', 'N', 'T', '0', '1'};
constexpr uint32_t kMaxSide = 8192;
constexpr uint32_t kMaxEntries = 1u << 20;

std::string stampOf(const std::string& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return {};
    auto time = std::filesystem::last_write_time(path, ec);
    if (ec) return {};
    return path + '|' + std::to_string(size) + '|' + std::to_string(time.time_since_epoch().count()) + "|bake 1";
}

struct Writer {
    std::ofstream& out;
    template <class T> void put(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        out.write(reinterpret_cast<const char*>(&v), sizeof v);
    }
    void bytes(const void* data, size_t n) { out.write(static_cast<const char*>(data), std::streamsize(n)); }
};

struct Reader {
    std::ifstream& in;
    template <class T> bool get(T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        return bool(in.read(reinterpret_cast<char*>(&v), sizeof v));
    }
    bool bytes(void* data, size_t n) { return bool(in.read(static_cast<char*>(data), std::streamsize(n))); }
};

} // namespace

bool FontAtlas::load(const std::string& path, const std::filesystem::path& cache, std::string& error) {
    const std::string stamp = stampOf(path);
    if (!stamp.empty() && readCache(cache, stamp)) return true;
    if (!load(path, error)) return false;
    if (!stamp.empty()) writeCache(cache, stamp);
    return true;
}

bool FontAtlas::readCache(const std::filesystem::path& cache, const std::string& stamp) {
    std::ifstream in(cache, std::ios::binary);
    if (!in) return false;
    Reader r{in};
    char magic[sizeof kMagic];
    uint32_t stampSize = 0;
    if (!r.bytes(magic, sizeof magic) || !std::equal(magic, magic + sizeof magic, kMagic)) return false;
    if (!r.get(stampSize) || stampSize != stamp.size()) return false;
    std::string stored(stampSize, '\0');
    if (!r.bytes(stored.data(), stored.size()) || stored != stamp) return false;

    FontAtlas a;
    uint32_t width = 0, height = 0, glyphCount = 0, kernCount = 0;
    if (!r.get(a.ascent_) || !r.get(a.descent_) || !r.get(a.lineHeight_) || !r.get(width) || !r.get(height) ||
        !r.get(glyphCount) || !r.get(kernCount))
        return false;
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || glyphCount == 0 ||
        glyphCount > kMaxEntries || kernCount > kMaxEntries)
        return false;
    for (uint32_t i = 0; i < glyphCount; ++i) {
        uint32_t cp = 0;
        Glyph g;
        uint8_t bitmap = 0;
        if (!r.get(cp) || !r.get(g.advance) || !r.get(g.offset) || !r.get(g.extent) || !r.get(g.uvMin) ||
            !r.get(g.uvMax) || !r.get(bitmap))
            return false;
        g.hasBitmap = bitmap != 0;
        a.glyphs_[cp] = g;
    }
    for (uint32_t i = 0; i < kernCount; ++i) {
        uint64_t key = 0;
        float advance = 0.0f;
        if (!r.get(key) || !r.get(advance)) return false;
        a.kerning_[key] = advance;
    }
    a.width_ = int(width);
    a.height_ = int(height);
    a.pixels_.resize(size_t(width) * size_t(height));
    if (!r.bytes(a.pixels_.data(), a.pixels_.size()) || in.peek() != std::ifstream::traits_type::eof()) return false;
    *this = std::move(a);
    return true;
}

bool FontAtlas::writeCache(const std::filesystem::path& cache, const std::string& stamp) const {
    std::error_code ec;
    if (cache.has_parent_path()) std::filesystem::create_directories(cache.parent_path(), ec);
    // Whole or not at all: written aside, then moved over the old one.
    std::filesystem::path part = cache;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        Writer w{out};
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
            w.put(uint8_t(g.hasBitmap ? 1 : 0));
        }
        for (const auto& [key, advance] : kerning_) {
            w.put(key);
            w.put(advance);
        }
        w.bytes(pixels_.data(), pixels_.size());
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(part, ec);
            return false;
        }
    }
    std::filesystem::rename(part, cache, ec);
    if (!ec) return true;
    std::filesystem::remove(part, ec);
    return false;
}

} // namespace stuntline::gl
