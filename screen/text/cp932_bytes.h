#pragma once
// How the bytes of a code page 932 text make its characters: which bytes begin a
// two-byte character, which may end one, and so how many bytes each character of
// a text takes. Every part of the program that splits a text into characters
// (the text layer, the drawn text, the converters) asks these.

#include <cstddef>
#include <string_view>

namespace glidebox {

inline constexpr bool IsCp932LeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

inline constexpr bool IsCp932TrailByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// The bytes of the character that begins at `at` in `cp932` (at < size): 2 for a
// lead byte followed by a trail byte, whether or not the pair is assigned, else
// 1. So a stray lead byte (at the end, or before a byte that cannot end a pair:
// a control code, a blank, a digit) is a character of one byte, and what follows
// it keeps its own meaning: a line break still breaks the line. A text's width
// in cells is its byte count whichever way it splits.
inline constexpr std::size_t Cp932CharLengthAt(std::string_view cp932, std::size_t at) {
  return IsCp932LeadByte(static_cast<unsigned char>(cp932[at])) && at + 1 < cp932.size() &&
                 IsCp932TrailByte(static_cast<unsigned char>(cp932[at + 1]))
             ? 2
             : 1;
}

}  // namespace glidebox
