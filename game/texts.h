#pragma once
// The program's own texts, as code page 932 bytes.
//
// Each text is given byte for byte as the game draws or shows it; the comment
// above it holds the same text in Japanese and its length in bytes. Format texts
// take their arguments in the order named.

#include <string_view>

namespace glidebox::texts {

// "スタート・・・何かキーを押してね" (32 bytes)
// The title screen's line.
inline constexpr std::string_view kTitle =
    "\x83\x58\x83\x5e\x81\x5b\x83\x67\x81\x45\x81\x45\x81\x45\x89\xbd\x82\xa9\x83\x4c\x81\x5b"
    "\x82\xf0\x89\x9f\x82\xb5\x82\xc4\x82\xcb";

// "止まる　４　進む　６　上に行く　８　下に行く　２  カーソールでもOK" (66 bytes)
// The key help under the corridor: stop 4, advance 6, up 8, down 2, the cursor keys work too.
inline constexpr std::string_view kKeyHelp =
    "\x8e\x7e\x82\xdc\x82\xe9\x81\x40\x82\x53\x81\x40\x90\x69\x82\xde\x81\x40\x82\x55\x81\x40"
    "\x8f\xe3\x82\xc9\x8d\x73\x82\xad\x81\x40\x82\x57\x81\x40\x89\xba\x82\xc9\x8d\x73\x82\xad"
    "\x81\x40\x82\x51  \x83\x4a\x81\x5b\x83\x5c\x81\x5b\x83\x8b\x82\xc5\x82\xe0OK";

// "ｽｺｱ" (3 bytes)
// The label of the score at game over (half-width katakana).
inline constexpr std::string_view kScoreLabel = "\xbd\xba\xb1";

// "終了" (4 bytes)
// The caption of the close question (end).
inline constexpr std::string_view kCloseCaption = "\x8f\x49\x97\xb9";

// "ゲームを終了しますか？" (22 bytes)
// The close question: end the game?
inline constexpr std::string_view kCloseQuestion =
    "\x83\x51\x81\x5b\x83\x80\x82\xf0\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48";

// "\r\n%s [%u行]:エラー[%d]" (22 bytes)
// The run-time error report: module name, statement number, error number.
inline constexpr std::string_view kReportLine = "\r\n%s [%u\x8d\x73]:\x83\x47\x83\x89\x81\x5b[%d]";

// "%s %s[%u行] %s" (14 bytes)
// The interrupt prompt: kInterrupted, module name, statement number, kKeyRequest.
inline constexpr std::string_view kInterruptLine = "%s %s[%u\x8d\x73] %s";

// "\r\n中断しました" (14 bytes)
// Interrupted.
inline constexpr std::string_view kInterrupted =
    "\r\n\x92\x86\x92\x66\x82\xb5\x82\xdc\x82\xb5\x82\xbd";

// "\r\n任意のキーを押してください" (28 bytes)
// Press any key.
inline constexpr std::string_view kKeyRequest =
    "\r\n\x94\x43\x88\xd3\x82\xcc\x83\x4c\x81\x5b\x82\xf0\x89\x9f\x82\xb5\x82\xc4\x82\xad\x82"
    "\xbe\x82\xb3\x82\xa2";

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

// "ウィンドウをオープンできません" (30 bytes)
// The window cannot be opened.
inline constexpr std::string_view kCannotOpenWindow =
    "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xf0\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xc5"
    "\x82\xab\x82\xdc\x82\xb9\x82\xf1";

// "グラフィックビットマップを作成できません" (40 bytes)
// The graphics bitmap cannot be made.
inline constexpr std::string_view kCannotCreateBitmap =
    "\x83\x4f\x83\x89\x83\x74\x83\x42\x83\x62\x83\x4e\x83\x72\x83\x62\x83\x67\x83\x7d\x83\x62"
    "\x83\x76\x82\xf0\x8d\xec\x90\xac\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1";

// "続行不可能なエラーが発生しました %s [%u行]\r\n" (44 bytes)
// A processor fault: module name, statement number.
inline constexpr std::string_view kFatalError =
    "\x91\xb1\x8d\x73\x95\x73\x89\xc2\x94\x5c\x82\xc8\x83\x47\x83\x89\x81\x5b\x82\xaa\x94\xad"
    "\x90\xb6\x82\xb5\x82\xdc\x82\xb5\x82\xbd %s [%u\x8d\x73]\r\n";

}  // namespace glidebox::texts
