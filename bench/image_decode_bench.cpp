// Decoding a promo icon: a 256 x 256 PNG or JPEG, keeping the pixels for the GPU (windowed) or only
// the size (headless). Reading back a world texture from its cache file, checksum and all: a
// launch reads about 1 MiB of them.
#include "art/texture_cache.h"
#include "platform/image/image_decoder.h"
#include "platform/image/texture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace {

// The stb writers may hand over the encoded file in several pieces, so each call adds to the
// string behind context and must not replace it.
void append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), std::size_t(size));
}

// An icon-like picture: smooth colour with some detail, so neither format gets it for free.
std::string icon(bool jpeg) {
    const int side = 256;
    std::vector<std::uint8_t> rgb(std::size_t(side) * side * 3);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Rows are packed with three bytes a pixel and no padding: x = 2, y = 1 starts at byte
            // (256 + 2) * 3 = 774.
            std::uint8_t* p = rgb.data() + (std::size_t(y) * side + std::size_t(x)) * 3;
            p[0] = std::uint8_t(x);
            p[1] = std::uint8_t(y);
            // The sine keeps this between 1 and 255, so the cast to a byte can't wrap.
            p[2] = std::uint8_t(128 + 127 * std::sin(float(x * y) * 0.001f));
        }
    std::string out;
    // The last argument differs by format: JPEG quality here, the bytes in a row (768) for PNG.
    if (jpeg) stbi_write_jpg_to_func(append, &out, side, side, 3, rgb.data(), 90);
    else stbi_write_png_to_func(append, &out, side, side, 3, rgb.data(), side * 3);
    return out;
}

void decode(benchmark::State& state, bool jpeg, stuntline::PixelKeeping keeping) {
    // Encoded once before the loop, so the timings hold decoding alone.
    const std::string bytes = icon(jpeg);
    for (auto _ : state) {
        auto texture = stuntline::decodeImage(bytes, keeping);
        if (!texture) state.SkipWithError("the icon does not decode");
        benchmark::DoNotOptimize(texture);
    }
    // Counts compressed bytes, so the PNG and JPEG rates don't compare pixel for pixel.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void BM_DecodeIconPng(benchmark::State& s) { decode(s, false, stuntline::PixelKeeping::UntilUploaded); }
void BM_DecodeIconPngSizeOnly(benchmark::State& s) { decode(s, false, stuntline::PixelKeeping::SizeOnly); }
void BM_DecodeIconJpeg(benchmark::State& s) { decode(s, true, stuntline::PixelKeeping::UntilUploaded); }
BENCHMARK(BM_DecodeIconPng)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeIconPngSizeOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeIconJpeg)->Unit(benchmark::kMicrosecond);

// Arg: the texture's side in texels (512: 1 MiB, what all the world's textures come to).
void BM_ReadTextureCache(benchmark::State& state) {
    const int side = int(state.range(0));
    stuntline::TextureImage image{"ground", side, side, std::vector<std::uint8_t>(std::size_t(side) * side * 4)};
    for (std::size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = std::uint8_t(i * 2654435761u >> 24);
    const std::string bytes = stuntline::encodeTextureCache(image, 1);
    for (auto _ : state) {
        stuntline::TextureImage back;
        if (!stuntline::decodeTextureCache(bytes, "ground", 1, back)) state.SkipWithError("the cache does not read");
        benchmark::DoNotOptimize(back.rgba.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_ReadTextureCache)->Arg(512)->Unit(benchmark::kMicrosecond);

} // namespace
