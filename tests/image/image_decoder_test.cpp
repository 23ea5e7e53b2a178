// Image bytes as a player's download would bring them: good PNG and JPEG, cut off, garbage,
// empty, too many bytes, too many pixels; and the sprites made of them.

#include "platform/core/main_thread_queue.h"
#include "platform/image/image_decode_worker.h"
#include "platform/image/image_decoder.h"
#include "platform/image/sprite.h"
#include "platform/image/sprite_loader.h"
#include "platform/image/texture.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace stuntline {
namespace {

// The context is the std::string being filled. The writer may deliver an image in many pieces, so
// each call has to append rather than assign.
void append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), std::size_t(size));
}

// Left half red, right half blue: enough to see the pixels land where they belong.
std::vector<std::uint8_t> twoColours(int width, int height, int channels) {
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * std::size_t(channels));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are packed without padding. At 6 pixels wide with 4 channels, pixel x 5 of row
            // 1 starts at byte (1 * 6 + 5) * 4 = 44.
            std::uint8_t* p = pixels.data() +
                              (std::size_t(y) * std::size_t(width) + std::size_t(x)) * std::size_t(channels);
            // The division rounds down, so with an odd width the right part is the wider one: at
            // width 5, columns 0 and 1 are left and 2 to 4 right.
            bool left = x < width / 2;
            p[0] = left ? 220 : 20;
            // Each channel is written only if the pixel has it. With one channel the halves are
            // grey levels 220 and 20.
            if (channels > 1) p[1] = 30;
            if (channels > 2) p[2] = left ? 20 : 220;
            if (channels > 3) p[3] = 255;
        }
    return pixels;
}

std::string png(int width, int height, int channels = 4) {
    std::string out;
    auto pixels = twoColours(width, height, channels);
    stbi_write_png_to_func(append, &out, width, height, channels, pixels.data(), width * channels);
    return out;
}

// Quality 95 keeps the halves close to their source values, which the colour bounds in the pixel
// test rely on.
std::string jpeg(int width, int height) {
    std::string out;
    auto pixels = twoColours(width, height, 3);
    stbi_write_jpg_to_func(append, &out, width, height, 3, pixels.data(), 95);
    return out;
}

// Brings a good image to an exact byte count, so that its size alone decides whether it is
// accepted. A size below the image's own would cut it instead.
std::string padded(std::string bytes, std::size_t size) {
    bytes.resize(size, '\0'); // after the image's own end: a decoder reads no further
    return bytes;
}

// A JPEG whose first Huffman table declares 16 x 255 codes, where at most 256 fit.
std::string overfullHuffmanTable() {
    std::string b = jpeg(16, 16);
    // From the marker on come two marker bytes, two length bytes and one table id byte. The 16
    // code counts therefore start at offset 5 and end at offset 20. Setting each to 255 claims
    // 4080 codes.
    std::size_t table = b.find("\xFF\xC4");
    for (std::size_t i = table + 5; i < table + 21; ++i)
        b[i] = '\xFF';
    return b;
}

// Bits into bytes from the lowest bit up, as deflate packs them; Huffman codes go highest bit first.
struct BitWriter {
    std::string bytes;
    // 8 means the last byte is full, so the very first bit opens a byte. After bits(1, 1) and
    // bits(1, 2) the byte holds 3 and used is 3.
    int used = 8;
    void bits(unsigned value, int count) {
        for (int i = 0; i < count; ++i) {
            if (used == 8) bytes.push_back('\0'), used = 0;
            bytes.back() = char(std::uint8_t(bytes.back()) | (((value >> i) & 1u) << used++));
        }
    }
    // Sends the highest bit first by passing single bits on: code(0x30, 8) writes 0, 0, 1, 1, 0,
    // 0, 0, 0 in that order.
    void code(unsigned value, int count) {
        for (int i = count - 1; i >= 0; --i)
            bits((value >> i) & 1u, 1);
    }
};

std::string chunk(const char* type, const std::string& data) {
    std::string out;
    // The length goes out highest byte first and counts the data alone, without type or checksum:
    // 13 bytes of header give 0, 0, 0, 13. A chunk is thus 12 bytes longer than its data.
    for (int shift : {24, 16, 8, 0})
        out.push_back(char((data.size() >> shift) & 0xFF));
    return out + type + data + std::string(4, '\0'); // the decoder does not check the CRC
}

// A 16 x 16 grey PNG whose compressed rows, under 0.5 MB, inflate to about 77 MB of zeros.
std::string inflatingPng() {
    BitWriter deflate;
    deflate.bits(1, 1);    // the last block
    deflate.bits(1, 2);    // fixed codes
    deflate.code(0x30, 8); // a literal zero
    // Each round costs 13 bits and yields 258 bytes, repeating the zero before it. With the first
    // literal that makes 77,400,001 bytes out of roughly 487,500, while 16 grey rows with their
    // filter bytes need only 272.
    for (int i = 0; i < 300000; ++i) {
        deflate.code(0xC5, 8); // length 258
        deflate.code(0, 5);    // from 1 back
    }
    deflate.code(0, 7); // end of block; the checksum after it is not checked
    // The length is given because the header contains zero bytes, and a plain C string would end
    // at the first of them.
    std::string header("\0\0\0\x10\0\0\0\x10\x08\0\0\0\0", 13);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
           chunk("IDAT", std::string("\x78\x01", 2) + deflate.bytes + std::string(4, '\0')) +
           chunk("IEND", "");
}

// A JPEG whose scan decodes its first component with tables 2, which no segment defines.
std::string undefinedHuffmanTable() {
    std::string b = jpeg(16, 16);
    // Offset 6 skips the marker, the length, the component count and the first component's id. The
    // byte there holds two table numbers, one in each half, so 0x22 picks table 2 for both.
    b[b.find("\xFF\xDA") + 6] = '\x22';
    return b;
}


// Entropy-coded JPEG data: codes highest bit first, a 0xFF byte followed by a stuffed zero, the
// last byte filled with ones.
struct JpegBits {
    std::string bytes;
    unsigned current = 0;
    int used = 0;
    void put(unsigned value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            current = (current << 1) | ((value >> i) & 1u);
            if (++used == 8) flushByte();
        }
    }
    void flushByte() {
        bytes.push_back(char(current));
        if (current == 0xFF) bytes.push_back('\0');
        current = 0;
        used = 0;
    }
    std::string finish() {
        while (used != 0) put(1, 1);
        return bytes;
    }
};

// A grey progressive JPEG of side x side pixels (a multiple of 8) as an encoder could write it:
// a first scan of the DC coefficients, then `acScans` - 1 scans of the AC coefficients that are
// all zero, each one short run of empty blocks, so a scan costs the decoder a pass over every
// block for a few bytes of file.
std::string progressiveJpeg(int side, int scans) {
    std::string b("\xFF\xD8", 2);
    b += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01');
    const char sof[] = {'\xFF', '\xC2', 0, 11, 8, char(side >> 8), char(side & 255), char(side >> 8), char(side & 255),
                        1, 1, 0x11, 0};
    b += std::string(sof, sizeof sof);
    // DC table 0: one code "0" for a difference of 0. AC table 0: the end-of-band runs
    // 0x00, 0x10 ... 0xE0, symbol k coded as k in 4 bits.
    b += std::string("\xFF\xC4\x00\x14\x00\x01", 6) + std::string(15, '\0') + std::string(1, '\0');
    std::string ac("\xFF\xC4\x00\x22\x10\x00\x00\x00\x0F", 9);
    ac += std::string(12, '\0');
    for (int k = 0; k < 15; ++k) ac.push_back(char(k << 4));
    b += ac;
    const int blocks = (side / 8) * (side / 8);
    JpegBits dc;
    for (int i = 0; i < blocks; ++i) dc.put(0, 1);
    b += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x00", 10) + dc.finish();
    JpegBits runs;
    for (int left = blocks; left > 0;) {
        int r = 14;
        while ((1 << r) > left) --r;
        const int run = std::min(left, (2 << r) - 1);
        runs.put(unsigned(r), 4);
        runs.put(unsigned(run - (1 << r)), r);
        left -= run;
    }
    const std::string acData = runs.finish();
    for (int i = 1; i < scans; ++i) b += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x01\x3F\x00", 10) + acData;
    return b + std::string("\xFF\xD9", 2);
}

struct Case {
    const char* name;
    // A function rather than the bytes themselves, so each input is made only when its turn comes
    // and the large ones are not all held at once.
    std::function<std::string()> bytes;
    int width = 0, height = 0; // 0: refused
    // A part of the expected error text, compared only when the width is 0.
    const char* reason = "";
};

TEST(ImageDecoder, DecodesWhatFitsTheLimitsAndRefusesTheRestWithAReason) {
    const std::size_t cap = imageLimits::kMaxBytes;
    const Case cases[] = {
        {"PNG", [] { return png(6, 4); }, 6, 4},
        {"grey PNG", [] { return png(5, 3, 1); }, 5, 3},
        {"JPEG", [] { return jpeg(16, 8); }, 16, 8},
        {"2048x2048 PNG", [] { return png(2048, 2048, 1); }, 2048, 2048},
        {"PNG padded to exactly 4 MiB", [&] { return padded(png(4, 4), cap); }, 4, 4},
        {"PNG cut in half",
         [] {
             auto b = png(64, 64);
             return b.substr(0, b.size() / 2);
         },
         0, 0, "damaged"},
        {"PNG without its last chunk",
         [] {
             auto b = png(8, 8);
             return b.substr(0, b.size() - 12);
         },
         0, 0, "damaged"},
        {"PNG header only", [] { return png(8, 8).substr(0, 33); }, 0, 0, "damaged"},
        {"JPEG cut in its image data",
         [] {
             auto b = jpeg(64, 64);
             return b.substr(0, b.size() * 2 / 3);
         },
         0, 0, "damaged"},
        {"JPEG with an overfull Huffman table", overfullHuffmanTable, 0, 0, "Huffman table of more than 256"},
        {"JPEG using an undefined Huffman table", undefinedHuffmanTable, 0, 0, "no segment defines"},
        {"JPEG without its end marker",
         [] {
             auto b = jpeg(16, 16);
             return b.substr(0, b.size() - 2);
         },
         0, 0, "damaged"},
        {"PNG inflating far past its rows", inflatingPng, 0, 0, "more than 64 MiB to decode"},
        {"garbage", [] { return std::string("this is not an image at all, only text"); }, 0, 0,
         "not a PNG or JPEG"},
        {"GIF", [] { return std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14); }, 0, 0,
         "not a PNG or JPEG"},
        {"0 bytes", [] { return std::string(); }, 0, 0, "no image bytes"},
        {"one byte over 4 MiB", [&] { return padded(png(4, 4), cap + 1); }, 0, 0, "more than the 4194304"},
        {"3000x10", [] { return png(3000, 10, 1); }, 0, 0, "3000x10 pixels, larger than 2048x2048"},
        {"10x3000", [] { return png(10, 3000, 1); }, 0, 0, "10x3000 pixels"},
        {"2049x1", [] { return png(2049, 1, 1); }, 0, 0, "2049x1 pixels"},
        {"JPEG 2100x16", [] { return jpeg(2100, 16); }, 0, 0, "2100x16 pixels"},
        {"progressive JPEG of 100 scans", [] { return progressiveJpeg(64, imageLimits::kMaxJpegScans); }, 64, 64},
        {"progressive JPEG of 101 scans", [] { return progressiveJpeg(64, imageLimits::kMaxJpegScans + 1); }, 0, 0,
         "more scans than an encoder writes"},
        // Each scan a pass over 65536 blocks: minutes of decoding for under 4 MiB.
        {"2048x2048 JPEG of 200000 empty scans", [] { return progressiveJpeg(2048, 200000); }, 0, 0,
         "more scans than an encoder writes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        std::string bytes = c.bytes();
        auto texture = decodeImage(bytes, PixelKeeping::UntilUploaded, &error);
        if (c.width == 0) {
            EXPECT_EQ(texture, nullptr);
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            continue;
        }
        ASSERT_NE(texture, nullptr) << error;
        EXPECT_EQ(texture->width(), c.width);
        EXPECT_EQ(texture->height(), c.height);
        EXPECT_EQ(texture->pixels().size(), std::size_t(c.width) * std::size_t(c.height) * 4);
    }
}

TEST(ImageDecoder, PixelsComeOutAsRgbaRowsFromTheTopOrOnlyTheSizeIsKept) {
    auto pixels = twoColours(6, 4, 4);
    // Byte 3 is the first pixel's alpha. The exact comparison below then also fails if alpha is
    // dropped or the colours are multiplied by it.
    pixels[3] = 128; // the top left pixel half see-through
    std::string bytes;
    stbi_write_png_to_func(append, &bytes, 6, 4, 4, pixels.data(), 6 * 4);

    auto texture = decodeImage(bytes, PixelKeeping::UntilUploaded);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pixels(), pixels);

    // A JPEG is lossy, but its halves stay red and blue, and it is opaque.
    auto photo = decodeImage(jpeg(16, 8), PixelKeeping::UntilUploaded);
    ASSERT_NE(photo, nullptr);
    const auto& p = photo->pixels();
    EXPECT_GT(p[0], 180);
    EXPECT_LT(p[2], 70);
    EXPECT_EQ(p[3], 255);
    // The last pixel of the bottom row in a 16x8 image, at byte (7 * 16 + 15) * 4 = 508.
    std::size_t rightEdge = (std::size_t(7) * 16 + 15) * 4;
    EXPECT_LT(p[rightEdge], 70);
    EXPECT_GT(p[rightEdge + 2], 180);

    auto sized = decodeImage(bytes, PixelKeeping::SizeOnly);
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->width(), 6);
    EXPECT_EQ(sized->height(), 4);
    EXPECT_FALSE(sized->hasPixels());
}

TEST(Texture, HandsItsPixelsOverOnceAndCopiesGetIdsOfTheirOwn) {
    Texture texture(2, 1, std::vector<std::uint8_t>(8, 7));
    Texture copy(texture);
    EXPECT_NE(copy.id(), texture.id());
    EXPECT_EQ(copy.pixels(), texture.pixels());

    // The copy was made before this call, so it can show that taking the original's pixels leaves
    // its own alone.
    EXPECT_EQ(texture.takePixels().size(), 8u);
    EXPECT_FALSE(texture.hasPixels());
    EXPECT_TRUE(texture.takePixels().empty()) << "the second upload has nothing to take";
    EXPECT_EQ(texture.width(), 2) << "the size stays for layout and dumps";
    EXPECT_TRUE(copy.hasPixels()) << "a copy's pixels are its own";
}

TEST(SpriteLoader, MakesACentredSpriteAtFortyPixelsPerUnitOrAnErrorLine) {
    Log log;
    log.keepRecent(true);
    auto sprite = spriteFromBytes(png(80, 40), "icon 0", PixelKeeping::SizeOnly, log);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width(), 80);
    EXPECT_EQ(sprite->height(), 40);
    EXPECT_EQ(sprite->rect.x, 0);
    EXPECT_EQ(sprite->rect.y, 0);
    EXPECT_EQ(sprite->pivot, glm::vec2(0.5f, 0.5f));
    // 80 and 40 pixels at 40 to the unit give 2 by 1.
    EXPECT_EQ(sprite->sizeInUnits(), glm::vec2(2.0f, 1.0f));
    EXPECT_TRUE(log.recent().empty());

    EXPECT_EQ(spriteFromBytes("garbage", "icon 1", PixelKeeping::SizeOnly, log), nullptr);
    // Has to stop the test on failure, because the next lines index the first entry.
    ASSERT_EQ(log.recent().size(), 1u);
    EXPECT_EQ(log.recent()[0].level, LogLevel::Error);
    // Searching backwards from position 0 can match only at the very start, so this checks a
    // prefix, including the label passed in.
    EXPECT_EQ(log.recent()[0].text.rfind("image: icon 1: not a PNG or JPEG", 0), 0u) << log.recent()[0].text;
    EXPECT_EQ(makeSprite(nullptr), nullptr);
}

TEST(SpriteLoader, ReadsOnlyRegularImageFilesWithinTheByteLimit) {
    // The process id keeps test runs going on at the same time out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("stuntline_image_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto write = [&](const char* name, const std::string& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a case reads the file.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    };
    auto good = write("good.png", png(8, 8));
    auto big = write("big.png", padded(png(8, 8), imageLimits::kMaxBytes + 1));
    auto fifo = dir / "fifo.png";
    // Nothing ever writes to this pipe, so a loader that simply opened it for reading would block
    // and hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct FileCase {
        std::filesystem::path path;
        bool decodes;
        const char* reason;
    } cases[] = {
        {good, true, ""},
        {dir / "missing.png", false, "No such file"},
        {big, false, "larger than"},
        {fifo, false, "not a regular file"},
        {dir, false, "directory"},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.path.string());
        // A new log for each file, so the count of one line below belongs to this case alone.
        Log log;
        log.keepRecent(true);
        auto sprite = spriteFromFile(c.path, PixelKeeping::UntilUploaded, log);
        EXPECT_EQ(sprite != nullptr, c.decodes);
        if (c.decodes) {
            EXPECT_TRUE(sprite->texture->hasPixels());
            continue;
        }
        ASSERT_EQ(log.recent().size(), 1u);
        EXPECT_NE(log.recent()[0].text.find(c.reason), std::string::npos) << log.recent()[0].text;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace stuntline

namespace stuntline {
namespace {

TEST(ImageDecoder, APictureLargerThanItsBoundIsScaledDownKeepingItsShapeAndColours) {
    struct Fit {
        int width, height, side, wantWidth, wantHeight;
    } fits[] = {
        {2048, 2048, 256, 256, 256}, {2048, 1024, 256, 256, 128}, {100, 2000, 256, 13, 256},
        {2048, 1, 256, 256, 1},      {200, 100, 256, 200, 100},   {256, 256, 256, 256, 256},
    };
    for (const Fit& f : fits) {
        SCOPED_TRACE(std::to_string(f.width) + "x" + std::to_string(f.height));
        const std::string bytes = png(f.width, f.height);
        auto texture = decodeImage(bytes, PixelKeeping::UntilUploaded, nullptr, DecodeBounds{f.side, {}});
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width(), f.wantWidth);
        EXPECT_EQ(texture->height(), f.wantHeight);
        EXPECT_EQ(texture->pixels().size(), std::size_t(f.wantWidth) * std::size_t(f.wantHeight) * 4);
        auto sized = decodeImage(bytes, PixelKeeping::SizeOnly, nullptr, DecodeBounds{f.side, {}});
        ASSERT_NE(sized, nullptr);
        EXPECT_EQ(sized->width(), f.wantWidth) << "a headless run lays out the same sizes";
        EXPECT_EQ(sized->height(), f.wantHeight);
    }
    // The halves stay red and blue, and opaque.
    auto texture = decodeImage(png(2048, 1024), PixelKeeping::UntilUploaded, nullptr, DecodeBounds{256, {}});
    ASSERT_NE(texture, nullptr);
    const auto& p = texture->pixels();
    EXPECT_EQ(p[0], 220);
    EXPECT_EQ(p[2], 20);
    EXPECT_EQ(p[3], 255);
    const std::size_t right = (std::size_t(127) * 256 + 255) * 4;
    EXPECT_EQ(p[right], 20);
    EXPECT_EQ(p[right + 2], 220);
}

TEST(ImageDecoder, ADecodeAskedToStopFailsAsCutShort) {
    int asked = 0;
    std::string error;
    auto texture = decodeImage(progressiveJpeg(2048, imageLimits::kMaxJpegScans), PixelKeeping::UntilUploaded, &error,
                               DecodeBounds{imageLimits::kMaxSide, [&] { return ++asked > 3; }});
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(error, "decoding was cut short");
}

// The worker against a real queue, drained as the engine's input phase drains it.
class DecodeWorker : public ::testing::Test {
protected:
    DecodeWorker() {
        dir = std::filesystem::temp_directory_path() / ("stuntline_decode_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    ~DecodeWorker() override { std::filesystem::remove_all(dir); }
    std::filesystem::path put(const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
    // One frame's input phase, as a headless run drains the queue.
    void frame() { queue.drain(); }

    std::filesystem::path dir;
    MainThreadQueue queue;
    std::shared_ptr<int> owner = std::make_shared<int>(0);
};

TEST_F(DecodeWorker, InAHeadlessRunEveryResultArrivesInTheFrameAfterItWasAsked) {
    // The order of arrival is the point here, not the time budget (its own case below): a budget
    // no machine misses, however slow under a sanitizer.
    ImageDecodeWorker worker(queue, std::chrono::minutes(5));
    const auto big = put("big.jpg", progressiveJpeg(2048, imageLimits::kMaxJpegScans));
    const auto small = put("small.png", png(600, 300));
    std::vector<std::string> arrived;
    auto note = [&](std::string name) {
        return [&arrived, name](DecodedImage image) {
            arrived.push_back(name + (image.texture ? " " + std::to_string(image.texture->width()) + "x" +
                                                          std::to_string(image.texture->height())
                                                    : ": " + image.error));
        };
    };
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        arrived.clear();
        worker.decodeFile(big, PixelKeeping::UntilUploaded, DecodeBounds{256, {}}, owner, note("big"));
        worker.decodeFile(small, PixelKeeping::SizeOnly, DecodeBounds{256, {}}, owner, note("small"));
        worker.decodeFile(dir / "missing.png", PixelKeeping::SizeOnly, {}, owner, note("missing"));
        worker.decodeFile(dir, PixelKeeping::SizeOnly, {}, owner, note("folder"));
        EXPECT_TRUE(arrived.empty()) << "results wait for a frame";
        frame();
        ASSERT_EQ(arrived.size(), 4u);
        EXPECT_EQ(arrived[0], "big 256x256");
        EXPECT_EQ(arrived[1], "small 256x128");
        EXPECT_NE(arrived[2].find("missing: "), std::string::npos) << arrived[2];
        EXPECT_NE(arrived[3].find("directory"), std::string::npos) << arrived[3];
    }
}

TEST_F(DecodeWorker, ADecodeOverItsTimeBudgetIsCutShort) {
    ImageDecodeWorker worker(queue, std::chrono::milliseconds(1));
    const auto big = put("big.jpg", progressiveJpeg(2048, imageLimits::kMaxJpegScans));
    std::optional<DecodedImage> result;
    worker.decodeFile(big, PixelKeeping::UntilUploaded, {}, owner, [&](DecodedImage image) { result = std::move(image); });
    frame();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->texture, nullptr);
    EXPECT_EQ(result->error, "it took longer than 1 ms to decode");
}

TEST_F(DecodeWorker, AResultWhoseOwnerIsGoneIsDroppedAndAWorkerStoppedMidDecodeLeavesNothingBehind) {
    const auto big = put("big.jpg", progressiveJpeg(2048, imageLimits::kMaxJpegScans));
    bool ran = false;
    {
        queue.setArrival(MainThreadQueue::Arrival::WhenReady);
        ImageDecodeWorker worker(queue);
        auto gone = std::make_shared<int>(0);
        worker.decodeFile(big, PixelKeeping::UntilUploaded, {}, gone, [&](DecodedImage) { ran = true; });
        gone.reset(); // the panel went while its icon was decoding
        for (int i = 0; i < 5; ++i) worker.decodeFile(big, PixelKeeping::UntilUploaded, {}, owner, [](DecodedImage) {});
        // Destroyed at once: the decode under way is cut short, the rest never start.
    }
    queue.drain();
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace stuntline
