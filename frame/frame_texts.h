#pragma once
// The run-time frame's texts (reports, prompts, start-up failures), as code page 932 bytes.
//
// Each text is given byte for byte as the program draws or shows it; the comment
// above it holds the same text in Japanese and its length in bytes. Format texts
// take their arguments in the order named.

#include <string_view>

namespace glidebox::texts {

// "\r\n%s [%u行]:エラー[%d]" (22 bytes)
// The run-time error report: module name, statement number, error number.
inline constexpr std::string_view kReportLine = "\r\n%s [%u\x8d\x73]:\x83\x47\x83\x89\x81\x5b[%d]";

// "%s %s[%u行] %s" (14 bytes)
// The interrupt prompt: kInterrupted, module name, statement number, kKeyRequest.
inline constexpr std::string_view kInterruptLine = "%s %s[%u\x8d\x73] %s";

// "\r\n中断しました" (14 bytes)
// Interrupted.
inline constexpr std::string_view kInterrupted = "\r\n\x92\x86\x92\x66\x82\xb5\x82\xdc\x82\xb5\x82\xbd";

// "\r\n任意のキーを押してください" (28 bytes)
// Press any key.
inline constexpr std::string_view kKeyRequest =
    "\r\n\x94\x43\x88\xd3\x82\xcc\x83\x4c\x81\x5b\x82\xf0\x89\x9f\x82\xb5\x82\xc4\x82\xad\x82"
    "\xbe\x82\xb3\x82\xa2";

// "ウィンドウをオープンできません" (30 bytes)
// The window cannot be opened.
inline constexpr std::string_view kCannotOpenWindow =
    "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xf0\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xc5"
    "\x82\xab\x82\xdc\x82\xb9\x82\xf1";

}  // namespace glidebox::texts
