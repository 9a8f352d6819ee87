/*
 * Converts singles with std::to_chars and std::from_chars, and turns their error codes into empty
 * results.
 */
#include "tests/script/host_charconv.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace glidebox::replay {

std::optional<std::string> HostText(float value) {
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (error != std::errc{}) return std::nullopt;
  return std::string(text, end);
}

std::optional<std::optional<float>> HostValue(std::string_view text) {
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text left over, like the x of "1e5x", counts as a refusal; only the inner optional is empty
  // then.
  if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::optional<float>();
  return std::optional<float>(value);
}

}  // namespace glidebox::replay
