#pragma once
// Code page 932 (Shift-JIS as Windows extends it), the encoding of every text of
// the program: conversion to and from UTF-8 through the program's converter
// (cp932_converter.h), and splitting a byte string into its one- and two-byte
// characters (cp932_bytes.h).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/text/cp932_bytes.h"

namespace glidebox {

// The characters of `cp932`, in order, each one or two bytes as
// Cp932CharLengthAt splits them (views into the argument).
std::vector<std::string_view> SplitCp932(std::string_view cp932);

// UTF-8 text of `cp932`. Never fails: a byte or pair that is not a character of
// code page 932 becomes U+FFFD; when the byte after a lead byte is ASCII, the
// lead byte alone is replaced and the ASCII byte is kept.
std::string Cp932ToUtf8(std::string_view cp932);

// Code page 932 bytes of `utf8`, or nothing when the input is not valid UTF-8 or
// holds a character that code page 932 cannot represent.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// The Unicode code point of one character (one or two bytes, as SplitCp932 gives
// them), or nothing when it is not a character of code page 932.
std::optional<char32_t> Cp932CharToCodePoint(std::string_view character);

}  // namespace glidebox
