// The scaled texts of the game: the key help (drawn seven times every play step),
// the title and the score, each over a 640 x 384 surface.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen/text/cp932.h"
#include "screen/text/freetype_text_rasteriser.h"

namespace glidebox {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 384;

std::string Cp932(const char* utf8) { return Utf8ToCp932(utf8).value_or(""); }

FreeTypeTextRasteriser& Rasteriser() {
  static FreeTypeTextRasteriser rasteriser;
  return rasteriser;
}

// Draws `text` over and over; the first draw fills the glyph cache.
void DrawWarm(benchmark::State& state, const std::string& text, long long x, long long y, int cw, int ch) {
  FreeTypeTextRasteriser& rasteriser = Rasteriser();
  if (!rasteriser.HasFace()) {
    state.SkipWithError("no text font");
    return;
  }
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight, 0xFF008000);
  rasteriser.Draw(pixels.data(), kWidth, kHeight, x, y, text, cw, ch, 0xFF00FF00);
  for (auto _ : state) {
    benchmark::DoNotOptimize(rasteriser.Draw(pixels.data(), kWidth, kHeight, x, y, text, cw, ch, 0xFF00FF00));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

const std::string kKeyHelp = Cp932("止まる　４　進む　６　上に行く　８　下に行く　２  カーソールでもOK");
const std::string kTitle = Cp932("スタート・・・何かキーを押してね");
const std::string kScoreLabel = Cp932("ｽｺｱ");

// As the play step draws it: at the bottom edge, only its top four rows visible.
void BM_KeyHelp8x32AtTheBottom(benchmark::State& state) { DrawWarm(state, kKeyHelp, 0, 380, 8, 32); }
BENCHMARK(BM_KeyHelp8x32AtTheBottom);

// The same line wholly on the surface.
void BM_KeyHelp8x32Whole(benchmark::State& state) { DrawWarm(state, kKeyHelp, 0, 200, 8, 32); }
BENCHMARK(BM_KeyHelp8x32Whole);

void BM_Title16x48(benchmark::State& state) { DrawWarm(state, kTitle, 50, 0, 16, 48); }
BENCHMARK(BM_Title16x48);

void BM_ScoreLabel80x160(benchmark::State& state) { DrawWarm(state, kScoreLabel, 0, 100, 80, 160); }
BENCHMARK(BM_ScoreLabel80x160);

void BM_ScoreNumber80x160(benchmark::State& state) { DrawWarm(state, " 19", 150, 100, 80, 160); }
BENCHMARK(BM_ScoreNumber80x160);

// The first draw of a line: the face opened (font file given, no fontconfig
// look-up) and every glyph rasterised.
void BM_KeyHelp8x32Cold(benchmark::State& state) {
  const std::string font_file = Rasteriser().FontFile();
  if (font_file.empty()) {
    state.SkipWithError("no text font");
    return;
  }
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight, 0xFF008000);
  for (auto _ : state) {
    FreeTypeTextRasteriserOptions options;
    options.font_file = font_file;
    FreeTypeTextRasteriser rasteriser(std::move(options));
    benchmark::DoNotOptimize(rasteriser.Draw(pixels.data(), kWidth, kHeight, 0, 200, kKeyHelp, 8, 32, 0xFF00FF00));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_KeyHelp8x32Cold)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glidebox
