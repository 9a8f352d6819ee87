/*
 * Feeds catalogue text to Parse directly, or to Load through a file, then looks numbers up and
 * compares the code page 932 answers, mostly after turning them back into UTF-8. Complaints about
 * the input go to standard error, so the tests that care about them capture that stream around the
 * call. The last two tests depend on where the build puts its programs and data, and the final one
 * reads the real catalogue found from the running test.
 */
#include "frame/error_catalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string_view>

#include "frame/install_layout.h"
#include "platform/platform.h"
#include "screen/text/cp932.h"
#include "tests/frame/temporary_folder.h"

namespace glidebox {
namespace {

// A number without a text stays nullopt, so a comparison with an expected text fails as an
// ordinary mismatch instead of dereferencing nothing.
std::optional<std::string> TextUtf8(const ErrorCatalogue& catalogue, int number) {
  const auto text = catalogue.Text(number);
  if (!text) return std::nullopt;
  return Cp932ToUtf8(*text);
}

TEST(ErrorCatalogue, GivesEachNumberItsTextInCodePage932) {
  const ErrorCatalogue catalogue = ErrorCatalogue::Parse(
      "# comment\n"
      "\n"
      "5\t引数が正しくありません\n"
      "11\t0 で除算しました\r\n",
      "test");
  // Stops the test if 5 is missing, because the next line dereferences the result.
  ASSERT_TRUE(catalogue.Text(5));
  // Compares the stored bytes themselves: a catalogue that kept the UTF-8 of the file would fail
  // here.
  EXPECT_EQ(*catalogue.Text(5), *Utf8ToCp932("引数が正しくありません"));
  EXPECT_EQ(TextUtf8(catalogue, 11), "0 で除算しました");  // the CR of a CRLF line is not text
  EXPECT_FALSE(catalogue.Text(6));
  EXPECT_FALSE(catalogue.Text(0));
}

TEST(ErrorCatalogue, SkipsEachMalformedLineWithOneMessageNamingIt) {
  struct Case {
    const char* line;
    const char* why;
  };
  const Case cases[] = {
      {"5 no tab here", "no tab"}, {"x5\ttext", "number"},
      {"-5\ttext", "number"},      {"0\ttext", "number"},
      {"70000\ttext", "number"},   {"5\t", "empty"},
      {"5\t\xff\xfe", "UTF-8"},    {"5\t\xf0\x9f\x98\x80", "code page 932"},  // an emoji: no such character there
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    // The bad line sits second, between a comment and a good entry, hence the "catalogue.txt:2:"
    // expected below: comment lines count in the numbering.
    const ErrorCatalogue catalogue =
        ErrorCatalogue::Parse(std::string("# first\n") + c.line + "\n6\tオーバーフロー\n", "catalogue.txt");
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Catches a bad line taken as 5, such as "x5" or "-5" with its first character skipped. For 0
    // and 70000 it is the message checks that matter.
    EXPECT_FALSE(catalogue.Text(5)) << c.line;
    EXPECT_EQ(TextUtf8(catalogue, 6), "オーバーフロー") << c.line;  // the lines around it still count
    EXPECT_NE(said.find("catalogue.txt:2:"), std::string::npos) << c.line << ": " << said;
    EXPECT_NE(said.find(c.why), std::string::npos) << c.line << ": " << said;
    // One newline means one message, so neither the comment nor the good line was complained
    // about.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.line << ": " << said;
  }
}

TEST(ErrorCatalogue, KeepsTheFirstTextOfANumberGivenTwice) {
  ::testing::internal::CaptureStderr();
  const ErrorCatalogue catalogue = ErrorCatalogue::Parse("5\t一\n5\t二\n", "c");
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("c:2:"), std::string::npos);
  EXPECT_EQ(TextUtf8(catalogue, 5), "一");
}

TEST(ErrorCatalogue, AMissingFileGivesAnEmptyCatalogueAndSaysSo) {
  testing::TemporaryFolder folder;
  ::testing::internal::CaptureStderr();
  const ErrorCatalogue catalogue = ErrorCatalogue::Load(folder.path() / "missing.txt");
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(catalogue.Empty());
  EXPECT_NE(said.find("missing.txt"), std::string::npos) << said;
}

TEST(ErrorCatalogue, LoadsAFile) {
  testing::TemporaryFolder folder;
  // The stream is a temporary: it is flushed and closed at the end of this statement, before Load
  // opens the file.
  std::ofstream(folder.path() / "c.txt") << "9\t配列の添字が範囲を超えています\n";
  EXPECT_EQ(TextUtf8(ErrorCatalogue::Load(folder.path() / "c.txt"), 9), "配列の添字が範囲を超えています");
}

TEST(ErrorCatalogue, LiesInTheDataFolderBesideTheProgram) {
  // The build's install folders decide the path: ../share/glidebox by default,
  // ../share/games/glidebox from games/ in a Debian package.
  EXPECT_EQ(ErrorCatalogue::DefaultFolder("/opt/glidebox/bin/glidebox"),
            (std::filesystem::absolute("/opt/glidebox/bin") / kDataFolderFromPrograms).lexically_normal());
  // The literal result holds only for the default layout, where bin/../share/glidebox normalises
  // to share/glidebox.
  if (std::string_view(kDataFolderFromPrograms) == "../share/glidebox") {
    EXPECT_EQ(ErrorCatalogue::DefaultFolder("/opt/glidebox/bin/glidebox"),
              std::filesystem::absolute("/opt/glidebox/share/glidebox").lexically_normal());
  }
  // A bare name is the running program itself: this test, in the build's program folder.
  const auto running = std::filesystem::canonical(platform::ExecutableFile());
  EXPECT_EQ(ErrorCatalogue::DefaultFolder("glidebox"),
            (running.parent_path() / kDataFolderFromPrograms).lexically_normal());
}

TEST(ErrorCatalogue, TheInstalledCatalogueHasATextForEveryErrorTheProgramRaises) {
  ::testing::internal::CaptureStderr();
  const ErrorCatalogue catalogue =
      ErrorCatalogue::Load(ErrorCatalogue::DefaultFolder("glidebox") / ErrorCatalogue::kFileName);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // found, and no line malformed
  // EXPECT rather than ASSERT, so one run names every number that lacks a text.
  for (int number : {5, 6, 7, 9, 10, 11, 1000, 1002}) {
    EXPECT_TRUE(catalogue.Text(number)) << number;
  }
}

}  // namespace
}  // namespace glidebox
