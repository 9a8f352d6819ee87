#pragma once
// The window's own texts (copy menu and its failures), as code page 932 bytes.
//
// Each text is given byte for byte as the program draws or shows it; the comment
// above it holds the same text in Japanese and its length in bytes. Format texts
// take their arguments in the order named.

#include <string_view>

namespace glidebox::texts {

// "コピー(&Y)" (10 bytes)
// The copy submenu of the system menu.
inline constexpr std::string_view kCopyMenu = "\x83\x52\x83\x73\x81\x5b(&Y)";

// "テキスト(&T)" (12 bytes)
// Copy the text.
inline constexpr std::string_view kCopyText = "\x83\x65\x83\x4c\x83\x58\x83\x67(&T)";

// "テキスト/グラフィック(&M)" (25 bytes)
// Copy the text with the picture.
inline constexpr std::string_view kCopyTextAndPicture =
    "\x83\x65\x83\x4c\x83\x58\x83\x67/\x83\x4f\x83\x89\x83\x74\x83\x42\x83\x62\x83\x4e(&M)";

// "メモリが足りません" (18 bytes)
// Not enough memory.
inline constexpr std::string_view kNotEnoughMemory =
    "\x83\x81\x83\x82\x83\x8a\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1";

// "システムに異常があります" (24 bytes)
// The system has a fault.
inline constexpr std::string_view kSystemFailure =
    "\x83\x56\x83\x58\x83\x65\x83\x80\x82\xc9\x88\xd9\x8f\xed\x82\xaa\x82\xa0\x82\xe8\x82\xdc"
    "\x82\xb7";

// "クリップボードをオープンできません" (34 bytes)
// The clipboard cannot be opened.
inline constexpr std::string_view kCannotOpenClipboard =
    "\x83\x4e\x83\x8a\x83\x62\x83\x76\x83\x7b\x81\x5b\x83\x68\x82\xf0\x83\x49\x81\x5b\x83\x76"
    "\x83\x93\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1";

}  // namespace glidebox::texts
