#pragma once
// The code page 932 mapping as the host's iconv has it, and the C++ source that
// holds it for builds without such a converter (see screen/text/cp932_mapping.h).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "screen/text/cp932_mapping.h"

namespace glidebox {

struct Cp932Mapping {
  std::vector<Cp932Pair> to_unicode;  // by code: every sequence that is one character
  std::vector<Cp932Pair> to_cp932;    // by code point: what the host converts it to
  // Characters the host converts to no bytes at all; none when first > last.
  char32_t dropped_first = 1;
  char32_t dropped_last = 0;
};

// What the encoding table holds beyond "the first code of each code point".
struct Cp932ReverseExceptions {
  std::vector<Cp932Pair> codes;            // by code point
  std::vector<std::uint16_t> decode_only;  // ascending
};
Cp932ReverseExceptions ReverseExceptions(const Cp932Mapping& mapping);

// Nothing when the host's iconv has no code page 932.
std::optional<Cp932Mapping> ReadHostCp932Mapping();

// A translation unit defining the tables of screen/text/cp932_mapping.h.
std::string Cp932MappingSource(const Cp932Mapping& mapping);

}  // namespace glidebox
