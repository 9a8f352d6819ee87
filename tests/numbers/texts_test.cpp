#include "game/texts.h"
#include "frame/frame_texts.h"
#include "screen/screen_texts.h"
#include "screen/text/cp932_converter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace glidebox {
namespace {

// Code page 932 to UTF-8 by the system's converter, or nothing when the bytes
// are not valid code page 932.
std::optional<std::string> Cp932ToUtf8(std::string_view cp932) {
  std::string out;
  if (!Cp932Converter().ToUtf8(cp932, out)) return std::nullopt;
  return out;
}

struct TextCase {
  const char* name;
  std::string_view cp932;
  const char* japanese;  // UTF-8
  size_t bytes;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ProgramTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ProgramTextTest, IsTheJapaneseTextInCodePage932) {
  const TextCase& c = GetParam();
  EXPECT_EQ(c.cp932.size(), c.bytes);
  EXPECT_EQ(Cp932ToUtf8(c.cp932), std::optional<std::string>(c.japanese));
}

INSTANTIATE_TEST_SUITE_P(
    AllTexts, ProgramTextTest,
    ::testing::Values(
        TextCase{"Title", texts::kTitle, "スタート・・・何かキーを押してね", 32},
        TextCase{"KeyHelp", texts::kKeyHelp, "止まる　４　進む　６　上に行く　８　下に行く　２  カーソールでもOK", 66},
        TextCase{"ScoreLabel", texts::kScoreLabel, "ｽｺｱ", 3}, TextCase{"CloseCaption", texts::kCloseCaption, "終了", 4},
        TextCase{"CloseQuestion", texts::kCloseQuestion, "ゲームを終了しますか？", 22},
        TextCase{"ReportLine", texts::kReportLine, "\r\n%s [%u行]:エラー[%d]", 22},
        TextCase{"InterruptLine", texts::kInterruptLine, "%s %s[%u行] %s", 14},
        TextCase{"Interrupted", texts::kInterrupted, "\r\n中断しました", 14},
        TextCase{"KeyRequest", texts::kKeyRequest, "\r\n任意のキーを押してください", 28},
        TextCase{"CopyMenu", texts::kCopyMenu, "コピー(&Y)", 10},
        TextCase{"CopyText", texts::kCopyText, "テキスト(&T)", 12},
        TextCase{"CopyTextAndPicture", texts::kCopyTextAndPicture, "テキスト/グラフィック(&M)", 25},
        TextCase{"NotEnoughMemory", texts::kNotEnoughMemory, "メモリが足りません", 18},
        TextCase{"SystemFailure", texts::kSystemFailure, "システムに異常があります", 24},
        TextCase{"CannotOpenClipboard", texts::kCannotOpenClipboard, "クリップボードをオープンできません", 34},
        TextCase{"CannotOpenWindow", texts::kCannotOpenWindow, "ウィンドウをオープンできません", 30},
        TextCase{"NoErrorCatalogue", texts::kNoErrorCatalogue,
                 "エラーメッセージのファイルを読めません：\r\n%s\r\n実行時エラーは番号だけで表示されます。", 84}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// The key help's layout decides where each cell is drawn: full-width characters
// and spaces (two bytes each) up to the "２", two half-width spaces, the
// full-width "カーソールでも", then the half-width "OK".
TEST(ProgramTexts, KeyHelpMixesFullAndHalfWidthAsDrawn) {
  const std::string_view help = texts::kKeyHelp;
  ASSERT_EQ(help.size(), 66u);
  EXPECT_EQ(help.substr(46, 2), "\x82\x51");  // "２"
  EXPECT_EQ(help.substr(48, 2), "  ");
  EXPECT_EQ(help.substr(50, 2), "\x83\x4a");  // "カ"
  EXPECT_EQ(help.substr(64), "OK");
  EXPECT_EQ(help.substr(6, 2), "\x81\x40");  // the full-width space after "止まる"
}

}  // namespace
}  // namespace glidebox
