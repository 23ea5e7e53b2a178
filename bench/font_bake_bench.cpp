// The windowed start's font: baking the atlas from the font file (a first start), and reading the
// baked atlas back from the data folder's cache (every later start). Either runs on the main
// thread where no thread may be waited for (the browser's).
#include "platform/render/gl/font_atlas.h"
#include "platform/render/gl_renderer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

void BM_FontBake(benchmark::State& state) {
    for (auto _ : state) {
        stuntline::gl::FontAtlas atlas;
        std::string error;
        if (!atlas.load(stuntline::GlRenderer::kDefaultFont, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(atlas.width());
    }
}
BENCHMARK(BM_FontBake)->Unit(benchmark::kMillisecond);

void BM_FontCacheRead(benchmark::State& state) {
    const std::filesystem::path cache = std::filesystem::temp_directory_path() / "stuntline-font-bench.cache";
    std::filesystem::remove(cache);
    std::string error;
    stuntline::gl::FontAtlas first;
    first.load(stuntline::GlRenderer::kDefaultFont, cache, error); // bakes and writes the cache
    for (auto _ : state) {
        stuntline::gl::FontAtlas atlas;
        std::string note;
        if (!atlas.load(stuntline::GlRenderer::kDefaultFont, cache, error, &note) || !note.empty())
            state.SkipWithError(("the cache was not read: " + error + note).c_str());
        benchmark::DoNotOptimize(atlas.width());
    }
    std::filesystem::remove(cache);
}
BENCHMARK(BM_FontCacheRead)->Unit(benchmark::kMillisecond);

} // namespace
