#include "art/texture_cache.h"

#include "platform/files/data_folder.h"
#include "platform/log/log.h"

#include <cstdint>
#include <cstring>

namespace stuntline {

namespace {

constexpr char kMagic[8] = {'S', 'L', 'T', 'E', 'X', '0', '0', '1'};
constexpr int kMaxSide = 2048;

uint64_t fnv1a(const char* data, size_t size) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= uint8_t(data[i]);
        h *= 1099511628211ull;
    }
    return h;
}

void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}
uint32_t getU32(const std::string& in, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(in[at + size_t(i)])) << (8 * i);
    return v;
}

std::string fileName(const std::string& name) { return "texture_" + name + ".cache"; }

} // namespace

std::string encodeTextureCache(const TextureImage& image, int version) {
    std::string out(kMagic, sizeof kMagic);
    putU32(out, uint32_t(version));
    putU32(out, uint32_t(image.width));
    putU32(out, uint32_t(image.height));
    putU32(out, uint32_t(image.name.size()));
    out += image.name;
    out.append(reinterpret_cast<const char*>(image.rgba.data()), image.rgba.size());
    uint64_t sum = fnv1a(out.data(), out.size());
    putU32(out, uint32_t(sum));
    putU32(out, uint32_t(sum >> 32));
    return out;
}

bool decodeTextureCache(const std::string& bytes, const std::string& name, int version, TextureImage& out) {
    const size_t head = sizeof kMagic + 16;
    if (bytes.size() < head + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
    if (getU32(bytes, 8) != uint32_t(version)) return false;
    uint32_t w = getU32(bytes, 12), h = getU32(bytes, 16), n = getU32(bytes, 20);
    if (w == 0 || h == 0 || w > uint32_t(kMaxSide) || h > uint32_t(kMaxSide) || n != name.size()) return false;
    const size_t pixels = size_t(w) * size_t(h) * 4u;
    if (bytes.size() != head + n + pixels + 8) return false;
    if (bytes.compare(head, n, name) != 0) return false;
    uint64_t sum = fnv1a(bytes.data(), bytes.size() - 8);
    uint64_t stored = uint64_t(getU32(bytes, bytes.size() - 8)) | (uint64_t(getU32(bytes, bytes.size() - 4)) << 32);
    if (sum != stored) return false;
    out.name = name;
    out.width = int(w);
    out.height = int(h);
    out.rgba.assign(bytes.begin() + std::ptrdiff_t(head + n), bytes.begin() + std::ptrdiff_t(head + n + pixels));
    return true;
}

TextureRef cachedTexture(DataFolder* folder, Log* log, const std::string& name, int version,
                         const std::function<TextureImage()>& make) {
    const std::string file = fileName(name);
    if (folder && folder->exists(file)) {
        if (auto bytes = folder->read(file)) {
            TextureImage image;
            if (decodeTextureCache(*bytes, name, version, image)) return std::make_shared<const TextureImage>(std::move(image));
            // An older version is replaced quietly; a damaged file of this version is worth a line.
            bool sameVersion = bytes->size() >= 12 && std::memcmp(bytes->data(), kMagic, sizeof kMagic) == 0 &&
                               getU32(*bytes, 8) == uint32_t(version);
            if (log && sameVersion) log->error("texture cache " + file + " is damaged; made again");
        }
    }
    TextureImage image = make();
    image.name = name;
    if (folder && image.valid() && folder->ensureExists()) folder->write(file, encodeTextureCache(image, version));
    return std::make_shared<const TextureImage>(std::move(image));
}

} // namespace stuntline
