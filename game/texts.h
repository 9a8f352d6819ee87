#pragma once
// The game's own texts, as code page 932 bytes.
//
// Each text is given byte for byte as the program draws or shows it; the comment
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

}  // namespace glidebox::texts
