#include "platform/image/jpeg_guard.h"

#include <cstddef>
#include <cstdint>

namespace stuntline {

namespace {

constexpr int kMaxCodes = 256;
constexpr int kDc = 0, kAc = 1;

// Reads as the decoder does: a byte past the end reads as 0.
struct Reader {
    std::string_view bytes;
    std::size_t at = 0;
    bool atEnd() const { return at >= bytes.size(); }
    int byte() { return atEnd() ? 0 : std::uint8_t(bytes[at++]); }
    int word() {
        int high = byte();
        return (high << 8) | byte();
    }
};

struct Tables {
    bool defined[2][4] = {};
    bool progressive = false;
};

// The tables of one segment, read like the decoder: table after table while the declared length
// lasts, even past the segment's end.
const char* readTables(Reader& r, int length, Tables& tables) {
    int left = length - 2;
    while (left > 0) {
        int q = r.byte();
        int codes = 0;
        for (int i = 0; i < 16; ++i)
            codes += r.byte();
        if (codes > kMaxCodes) return "a JPEG Huffman table of more than 256 codes";
        if (q >> 4 <= kAc && (q & 15) <= 3) tables.defined[q >> 4][q & 15] = true;
        r.at += std::size_t(codes);
        left -= 17 + codes;
    }
    return nullptr;
}

// The tables a scan decodes with: baseline scans both of each component's; progressive ones the
// AC table for coefficients past the first, else the DC table on the first pass only.
const char* checkScan(Reader r, const Tables& tables) {
    int components = r.byte();
    if (components < 1 || components > 4) return nullptr; // the decoder refuses it
    int dc[4], ac[4];
    for (int i = 0; i < components; ++i) {
        r.byte(); // component id
        int q = r.byte();
        dc[i] = q >> 4;
        ac[i] = q & 15;
    }
    int start = r.byte();
    r.byte(); // end of the spectral band
    int high = r.byte() >> 4;
    bool usesDc = !tables.progressive || (start == 0 && high == 0);
    bool usesAc = !tables.progressive || start > 0;
    for (int i = 0; i < components; ++i) {
        if (dc[i] > 3 || ac[i] > 3) return nullptr; // the decoder refuses it
        if ((usesDc && !tables.defined[kDc][dc[i]]) || (usesAc && !tables.defined[kAc][ac[i]]))
            return "a JPEG scan using a Huffman table no segment defines";
    }
    return nullptr;
}

// Past a scan's entropy-coded data: to the next 0xFF that starts a marker (not a stuffed zero, a
// fill byte or a restart marker, which belong to the data).
void skipScanData(Reader& r) {
    while (!r.atEnd()) {
        if (r.byte() != 0xFF) continue;
        std::size_t marker = r.at - 1;
        int next = r.byte();
        while (next == 0xFF)
            next = r.byte();
        if (next != 0 && !(next >= 0xD0 && next <= 0xD7)) {
            r.at = marker;
            return;
        }
    }
}

} // namespace

const char* jpegProblem(std::string_view bytes, int maxScans) {
    Reader r{bytes};
    // The decoder takes fill bytes before the start-of-image marker too.
    if (r.byte() != 0xFF) return nullptr;
    int first = r.byte();
    while (first == 0xFF)
        first = r.byte();
    if (first != 0xD8) return nullptr; // not a JPEG
    Tables tables;
    int scans = 0;
    while (!r.atEnd()) {
        // Bytes between segments that are not a marker are skipped, as the decoder skips them.
        if (r.byte() != 0xFF) continue;
        int marker = r.byte();
        while (marker == 0xFF)
            marker = r.byte();
        if (marker == 0xD9) return nullptr;                                                   // end of image
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue; // no length
        const std::size_t start = r.at;
        const int length = r.word();
        if (length < 2) return nullptr; // the decoder refuses it
        if (marker == 0xC2) tables.progressive = true;
        if (marker == 0xC4)
            if (const char* problem = readTables(r, length, tables)) return problem;
        if (marker == 0xDA) {
            if (++scans > maxScans) return "a JPEG of more scans than an encoder writes";
            if (const char* problem = checkScan(r, tables)) return problem;
        }
        r.at = start + std::size_t(length);
        if (marker == 0xDA) skipScanData(r);
    }
    return nullptr;
}

} // namespace stuntline
