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

// "エラーメッセージのファイルを読めません：\r\n%s\r\n実行時エラーは番号だけで表示されます。" (84 bytes)
// The error catalogue cannot be read (its file named): run-time errors show their number only.
inline constexpr std::string_view kNoErrorCatalogue =
    "\x83\x47\x83\x89\x81\x5b\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57\x82\xcc\x83\x74\x83\x40\x83\x43\x83"
    "\x8b\x82\xf0\x93\xc7\x82\xdf\x82\xdc\x82\xb9\x82\xf1\x81\x46\r\n%s\r\n\x8e\xc0\x8d\x73\x8e\x9e\x83\x47"
    "\x83\x89\x81\x5b\x82\xcd\x94\xd4\x8d\x86\x82\xbe\x82\xaf\x82\xc5\x95\x5c\x8e\xa6\x82\xb3\x82\xea\x82"
    "\xdc\x82\xb7\x81\x42";

}  // namespace glidebox::texts
