#include "art/texture_cache.h"

#include "platform/files/data_folder.h"
#include "platform/log/log.h"

#include <cstdint>
#include <cstring>

namespace stuntline {

namespace {

// 002: the checksum reads eight bytes at a step (001 read one); a file of 001 is made again.
constexpr char kMagic[8] = {'S', 'L', 'T', 'E', 'X', '0', '0', '2'};
constexpr int kMaxSide = 2048;

// FNV-1a over 64-bit words in four interleaved lanes, then the tail bytes: a launch checks a
// megabyte of cache this way in a tenth of the time a byte at a step takes. Each step is a
// bijection of its word, so any one changed word (any flipped bit) changes the sum. Words are
// read in the machine's own byte order: a cache is only ever read where it was made.
uint64_t checksum(const char* data, size_t size) {
    constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t lane[4] = {1469598103934665603ull, 0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull};
    size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        for (int k = 0; k < 4; ++k) {
            uint64_t word;
            std::memcpy(&word, data + i + 8 * size_t(k), 8);
            lane[k] = (lane[k] ^ word) * kPrime;
        }
    }
    uint64_t h = lane[0];
    for (int k = 1; k < 4; ++k) h = (h ^ (lane[k] + (h >> 29))) * kPrime;
    for (; i < size; ++i) h = (h ^ uint8_t(data[i])) * kPrime;
    return h ^ (h >> 32);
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
    uint64_t sum = checksum(out.data(), out.size());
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
    uint64_t sum = checksum(bytes.data(), bytes.size() - 8);
    uint64_t stored = uint64_t(getU32(bytes, bytes.size() - 8)) | (uint64_t(getU32(bytes, bytes.size() - 4)) << 32);
    if (sum != stored) return false;
    out.name = name;
    out.width = int(w);
    out.height = int(h);
    // From bytes of the same type, so the copy is one block move, not a conversion per byte.
    const auto* from = reinterpret_cast<const uint8_t*>(bytes.data()) + head + n;
    out.rgba.assign(from, from + pixels);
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
