// glidebox-glyph-table OUTPUT.cpp [--font FILE]: renders the glyphs of the
// built-in glyph table with the program's FreeType rasteriser and writes the
// C++ source that holds them.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "screen/text/freetype_text_rasteriser.h"
#include "tools/glyph_table/glyph_table_builder.h"

int main(int argc, char** argv) {
  constexpr const char* kTool = "glidebox-glyph-table";
  std::string output;
  glidebox::FreeTypeTextRasteriserOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--font" && i + 1 < argc) {
      options.font_file = argv[++i];
    } else if (output.empty() && !argument.empty() && argument[0] != '-') {
      output = argument;
    } else {
      std::fprintf(stderr, "%s: unexpected argument %s\nusage: %s OUTPUT.cpp [--font FILE]\n", kTool, argument.c_str(),
                   kTool);
      return 2;
    }
  }
  if (output.empty()) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp [--font FILE]\n", kTool);
    return 2;
  }

  // Reports of missing glyphs are counted, not shown: the summary gives their number.
  std::size_t reports = 0;
  std::string last_report;
  options.report = [&](const std::string& message) {
    ++reports;
    last_report = message;
  };
  glidebox::FreeTypeTextRasteriser font(options);
  if (!font.HasFace()) {
    std::fprintf(stderr, "%s: %s\n", kTool, last_report.c_str());
    return 1;
  }

  // A glyph the face lacks is reported once, at its first size; it lacks it at
  // every other size too.
  std::set<std::string> missing;
  const glidebox::glyph_table::Render render = [&](std::string_view character, int cell_width,
                                                   int cell_height) -> std::optional<std::vector<bool>> {
    if (missing.count(std::string(character)) != 0) return std::nullopt;
    const int box_width = static_cast<int>(character.size()) * cell_width;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(box_width) * static_cast<std::size_t>(cell_height), 0);
    const std::size_t before = reports;
    font.Draw(pixels.data(), box_width, cell_height, 0, 0, character, cell_width, cell_height, 0xFFFFFFFFu);
    if (reports != before) {
      missing.emplace(character);
      return std::nullopt;
    }
    std::vector<bool> ink(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) ink[i] = pixels[i] != 0;
    return ink;
  };

  glidebox::glyph_table::Summary summary;
  const std::string source =
      glidebox::glyph_table::TableSource(glidebox::glyph_table::ProgramRequests(), render, font.FontFile(), summary);
  if (const auto failure = glidebox::platform::ReplaceFile(output, source)) {
    std::fprintf(stderr, "%s: cannot write %s: %s: %s\n", kTool, output.c_str(), failure->step.c_str(),
                 failure->error.message().c_str());
    return 1;
  }
  std::printf("%s: %zu glyphs (%zu bytes of bits) from %s; %zu characters without a glyph\n", kTool, summary.glyphs,
              summary.bit_bytes, font.FontFile().c_str(), summary.missing);
  return 0;
}
