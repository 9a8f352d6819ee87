/*
 * Formats the results of a run (score, exit code, final state, picture) as single text lines that
 * start with "expect". Numbers go through JsonNumber, and fields are separated by one blank, so
 * values must not contain blanks themselves.
 */
#include "tools/replay/expect_lines.h"

#include <cinttypes>
#include <cstdio>

#include "tools/replay/json_text.h"

namespace glidebox::replay {
namespace {

// Joined by commas without blanks, so the seven values stay one blank-separated field.
std::string Seven(const std::array<float, 7>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) out += (i > 0 ? "," : "") + JsonNumber(values[i]);
  return out;
}

}  // namespace

std::string ExpectScore(float score) { return "expect score " + JsonNumber(score); }

std::string ExpectExit(int exit_code) { return "expect exit " + std::to_string(exit_code); }

std::string ExpectState(const StateSnapshot& s) {
  return "expect state BallX " + JsonNumber(s.BallX) + " BallY " + JsonNumber(s.BallY) + " Score " +
         JsonNumber(s.Score) + " VerticalMode " + JsonNumber(s.VerticalMode) + " HorizontalMode " +
         JsonNumber(s.HorizontalMode) + " PauseLevel " + JsonNumber(s.PauseLevel) + " PillarX " + Seven(s.PillarX) +
         " GapTop " + Seven(s.GapTop);
}

std::string ExpectPicture(const PictureCheck& picture) {
  char hash[24];
  // Padded with zeros to 16 digits, so 0xAB ends in "ab" after 14 zeros; with the final null that
  // is 17 of the 24 bytes.
  std::snprintf(hash, sizeof hash, "%016" PRIx64, picture.hash);
  return "expect picture " + std::to_string(picture.width) + " " + std::to_string(picture.height) + " " + hash;
}

}  // namespace glidebox::replay
