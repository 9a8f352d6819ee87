#pragma once
// Sorted 16-bit codes kept as runs of consecutive codes, for the generated
// tables of code page 932 (its characters, the glyphs of the built-in table):
// a few hundred runs hold thousands of codes, and the table that goes with
// them holds one entry per code, in the same order.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace glidebox {

// `count` codes from `first`, the first of them entry `index` of the table.
struct CodeRun {
  std::uint16_t first = 0;
  std::uint16_t count = 0;
  std::uint16_t index = 0;
};

// The entry of `code` in the runs (ascending by `first`), or nothing.
inline std::optional<std::size_t> FindInRuns(const CodeRun* runs, std::size_t run_count, std::uint16_t code) {
  const CodeRun* end = runs + run_count;
  // The last run that starts at or before `code`.
  const CodeRun* after =
      std::upper_bound(runs, end, code, [](std::uint16_t c, const CodeRun& run) { return c < run.first; });
  if (after == runs) return std::nullopt;
  const CodeRun& run = after[-1];
  if (code - run.first >= run.count) return std::nullopt;
  return static_cast<std::size_t>(run.index) + (code - run.first);
}

// Adds `code`, the next entry of the table and above every code before it, to `runs`.
inline void AddToRuns(std::vector<CodeRun>& runs, std::uint16_t code) {
  if (!runs.empty() && code == runs.back().first + runs.back().count) {
    ++runs.back().count;
    return;
  }
  const std::size_t index = runs.empty() ? 0 : runs.back().index + runs.back().count;
  runs.push_back({code, 1, static_cast<std::uint16_t>(index)});
}

}  // namespace glidebox
