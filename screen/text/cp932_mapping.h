#pragma once
// The code page 932 mapping compiled into builds whose C library cannot convert
// code page 932. The build generates the tables from the host's iconv.

#include <cstddef>
#include <cstdint>

#include "screen/text/code_runs.h"

namespace glidebox {

// A one-byte character has code 0x00XX; a two-byte one (lead << 8) | trail.
struct Cp932Pair {
  std::uint16_t code;
  std::uint16_t code_point;
};

// The decoding table, by code, one entry for every sequence that is a
// character, in two columns (they compress far better than pairs): the codes
// in runs of consecutive codes (code_runs.h), and the code point of each entry
// as its step from the one before (modulo 0x10000; the first from 0), which
// are small where the code page follows Unicode's order.
extern const CodeRun kCp932Codes[];
extern const std::size_t kCp932CodesSize;  // runs
extern const char16_t kCp932CodePointSteps[];
extern const std::size_t kCp932CodePointsSize;
// The other direction is mostly the first code of each code point in the
// decoding table; these are the exceptions, sorted by code point: the code a
// code point has instead, or a code point converted only one way...
extern const Cp932Pair kUnicodeToCp932Exceptions[];
extern const std::size_t kUnicodeToCp932ExceptionsSize;
// ...and the code points of the decoding table that cannot be converted back.
extern const char16_t kCp932DecodeOnly[];
extern const std::size_t kCp932DecodeOnlySize;
// The characters converted to no bytes at all (glibc drops the language tags
// U+E0000-U+E007F); none when first > last.
extern const char32_t kCp932DroppedFirst;
extern const char32_t kCp932DroppedLast;

}  // namespace glidebox
