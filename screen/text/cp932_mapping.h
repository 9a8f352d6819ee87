#pragma once
// The code page 932 mapping compiled into builds whose C library cannot convert
// code page 932. The build generates the tables from the host's iconv.

#include <cstddef>
#include <cstdint>

namespace glidebox {

// A one-byte character has code 0x00XX; a two-byte one (lead << 8) | trail.
struct Cp932Pair {
  std::uint16_t code;
  std::uint16_t code_point;
};

// Sorted by code; one entry for every sequence that is a character.
extern const Cp932Pair kCp932ToUnicode[];
extern const std::size_t kCp932ToUnicodeSize;
// Sorted by code point; one entry for every character code page 932 can represent.
extern const Cp932Pair kUnicodeToCp932[];
extern const std::size_t kUnicodeToCp932Size;
// The characters converted to no bytes at all (glibc drops the language tags
// U+E0000-U+E007F); none when first > last.
extern const char32_t kCp932DroppedFirst;
extern const char32_t kCp932DroppedLast;

}  // namespace glidebox
