/*
 * Tests which font file LocateTextFont picks, first with the system's own fonts and then with a
 * folder holding only the fonts a test links into it. The fixture swaps fontconfig's process-wide
 * configuration through an environment variable, so each change counts only after a reload. The
 * last two tests also run the rasteriser on the font found, or on none, and check what it draws
 * and reports.
 */
#include "screen/text/font_locator.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "screen/text/freetype_text_rasteriser.h"
#include "tests/support/test_folder.h"

namespace glidebox {
namespace {

namespace fs = std::filesystem;

const fs::path kMincho = "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf";
const fs::path kProportionalMincho = "/usr/share/fonts/opentype/ipafont-mincho/ipamp.ttf";
const fs::path kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(LocateTextFont, PrefersTheInstalledMinchoFace) {
  const auto face = LocateTextFont();
  ASSERT_TRUE(face.has_value());
  EXPECT_TRUE(fs::exists(face->file)) << face->file;
  // The proportional sibling would fail this check, since "IPAPMincho" does not contain
  // "IPAMincho".
  EXPECT_NE(face->family.find("IPAMincho"), std::string::npos) << face->family << " in " << face->file;
  EXPECT_EQ(face->index, 0);
}

// A fontconfig configuration that knows only the fonts linked into a folder of
// its own, in force (through FONTCONFIG_FILE, fontconfig's process-wide
// configuration loaded again) while the fixture lives.
class OnlyTheseFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing::FreshTestFolder("glidebox_fonts_");
    fs::create_directories(root_ / "fonts");
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before Reload() reads it.
    std::ofstream(root_ / "fonts.conf") << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                        << "<fontconfig><dir>" << (root_ / "fonts").string() << "</dir>"
                                        << "<cachedir>" << (root_ / "cache").string() << "</cachedir></fontconfig>\n";
    // Copied into a string, because setenv may invalidate the pointer that getenv returned.
    if (const char* previous = std::getenv("FONTCONFIG_FILE")) previous_ = previous;
    setenv("FONTCONFIG_FILE", (root_ / "fonts.conf").c_str(), 1);
    Reload();
  }
  void TearDown() override {
    // An unset variable and one set to an empty string are different states, which the optional
    // keeps apart.
    if (previous_) {
      setenv("FONTCONFIG_FILE", previous_->c_str(), 1);
    } else {
      unsetenv("FONTCONFIG_FILE");
    }
    // Must follow the restored variable, or fontconfig would load the fixture's configuration
    // again and keep it for later tests.
    FcInitReinitialize();
    fs::remove_all(root_);
  }
  void Offer(const fs::path& font) {
    if (!fs::exists(font)) GTEST_SKIP() << font << " is not installed";
    // The link keeps the font's file name, which Offered() relies on. Fontconfig lists a folder's
    // fonts when it loads its configuration, hence the reload after each link.
    fs::create_symlink(font, root_ / "fonts" / font.filename());
    Reload();
  }
  // The process-wide configuration, loaded again from the fixture's folder.
  static void Reload() { ASSERT_TRUE(FcInitReinitialize()); }
  fs::path Offered(const fs::path& font) const { return root_ / "fonts" / font.filename(); }

  fs::path root_;
  std::optional<std::string> previous_;
};

TEST_F(OnlyTheseFonts, FixedPitchMinchoWinsOverItsProportionalSibling) {
  // Linked first, so a locator that merely took the first font offered would fail.
  Offer(kProportionalMincho);
  Offer(kMincho);
  const auto face = LocateTextFont();
  ASSERT_TRUE(face.has_value());
  EXPECT_EQ(fs::path(face->file), Offered(kMincho));
}

TEST_F(OnlyTheseFonts, FallsBackToAnyJapaneseFace) {
  // IPAPMincho covers Japanese but is proportional.
  Offer(kDejaVuSans);
  Offer(kProportionalMincho);
  const auto face = LocateTextFont();
  ASSERT_TRUE(face.has_value());
  EXPECT_EQ(fs::path(face->file), Offered(kProportionalMincho));
}

// Qt's font database works on fontconfig's process-wide configuration; a
// font it adds there (an application font) is one the locator finds, since
// both share that configuration rather than each loading its own.
TEST_F(OnlyTheseFonts, SharesTheProcessWideConfiguration) {
  Offer(kDejaVuSans);
  if (!fs::exists(kMincho)) GTEST_SKIP() << kMincho << " is not installed";
  // Must come after the last Reload(), which would replace the configuration and drop this font.
  // It is added by its real path, not through a link, so the result is compared with kMincho
  // itself.
  ASSERT_TRUE(FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(kMincho.c_str())));
  const auto face = LocateTextFont();
  ASSERT_TRUE(face.has_value());
  EXPECT_EQ(fs::path(face->file), kMincho);
}

TEST_F(OnlyTheseFonts, FallsBackToAnyFaceAtAll) {
  Offer(kDejaVuSans);
  const auto face = LocateTextFont();
  ASSERT_TRUE(face.has_value());
  EXPECT_EQ(fs::path(face->file), Offered(kDejaVuSans));

  // Without Japanese glyphs the rasteriser still draws the ASCII and reports
  // the missing glyph.
  std::vector<std::string> reports;
  FreeTypeTextRasteriserOptions options;
  options.report = [&](const std::string& message) { reports.push_back(message); };
  FreeTypeTextRasteriser rasteriser(std::move(options));
  ASSERT_TRUE(rasteriser.HasFace());
  std::vector<std::uint32_t> pixels(64 * 32, 0);
  // Four bytes at 8 pixels each take 32 of the 64 columns, so nothing is clipped. 0x82 0xA0 is
  // U+3042, the code point the report must name.
  EXPECT_FALSE(rasteriser.Draw(pixels.data(), 64, 32, 0, 0, "OK\x82\xA0", 8, 32, 0xFFFFFFFF).Empty());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports.front().find("U+3042"), std::string::npos) << reports.front();
}

TEST_F(OnlyTheseFonts, NoFontsAtAllGiveNothingAndARasteriserThatDrawsNothing) {
  EXPECT_FALSE(LocateTextFont().has_value());

  std::vector<std::string> reports;
  FreeTypeTextRasteriserOptions options;
  options.report = [&](const std::string& message) { reports.push_back(message); };
  FreeTypeTextRasteriser rasteriser(std::move(options));
  EXPECT_FALSE(rasteriser.HasFace());
  std::vector<std::uint32_t> pixels(64 * 32, 0);
  // White on an all-zero buffer, so any painted pixel would show in the comparison below.
  EXPECT_TRUE(rasteriser.Draw(pixels.data(), 64, 32, 0, 0, "OK", 8, 32, 0xFFFFFFFF).Empty());
  EXPECT_EQ(pixels, std::vector<std::uint32_t>(64 * 32, 0));
  // One report covers both the construction without a font and the Draw call after it.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports.front().find("fontconfig"), std::string::npos) << reports.front();
}

}  // namespace
}  // namespace glidebox
