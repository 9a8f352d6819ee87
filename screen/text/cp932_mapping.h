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
// The other direction is mostly the first code of each code point in
// kCp932ToUnicode; these are the exceptions, sorted by code point: the code a
// code point has instead, or a code point converted only one way...
extern const Cp932Pair kUnicodeToCp932Exceptions[];
extern const std::size_t kUnicodeToCp932ExceptionsSize;
// ...and the code points of kCp932ToUnicode that cannot be converted back.
extern const char16_t kCp932DecodeOnly[];
extern const std::size_t kCp932DecodeOnlySize;
// The characters converted to no bytes at all (glibc drops the language tags
// U+E0000-U+E007F); none when first > last.
extern const char32_t kCp932DroppedFirst;
extern const char32_t kCp932DroppedLast;

}  // namespace glidebox
