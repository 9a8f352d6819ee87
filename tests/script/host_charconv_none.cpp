/*
 * Both functions return an empty outer optional, so callers have nothing to compare.
 */
#include "tests/script/host_charconv.h"

namespace glidebox::replay {

std::optional<std::string> HostText(float) { return std::nullopt; }

std::optional<std::optional<float>> HostValue(std::string_view) { return std::nullopt; }

}  // namespace glidebox::replay
