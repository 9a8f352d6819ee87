// The window's icon from the PNG files of a theme folder, each read only when
// a size it serves is asked for.
#include "screen/window_system/qt/qt_window_icon.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/test_folder.h"

namespace glidebox {
namespace {

namespace fs = std::filesystem;

// A theme folder in a temporary folder of its own, with files of one colour.
class ThemeFolder : public ::testing::Test {
 protected:
  void SetUp() override { root_ = testing::FreshTestFolder("glidebox_icons_"); }
  void TearDown() override { fs::remove_all(root_); }

  void Write(int side, const QColor& colour) {
    const fs::path folder = root_ / (std::to_string(side) + "x" + std::to_string(side)) / "apps";
    fs::create_directories(folder);
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString((folder / "app.png").string()), "PNG"));
  }
  QIcon Icon() const { return LazyThemeFolderIcon(root_, "app"); }

  fs::path root_;
};

QColor Centre(const QPixmap& pixmap) { return pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2); }

TEST_F(ThemeFolder, ListsTheSizesAWindowManagerDrawsAndServesEveryOne) {
  Write(16, Qt::red);
  Write(32, Qt::green);
  Write(64, Qt::blue);
  Write(256, Qt::yellow);
  const QIcon icon = Icon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {64, 64}}));

  struct Case {
    int asked;
    int side;  // of the pixmap given
    QColor colour;
  };
  const Case cases[] = {
      {16, 16, Qt::red},       // its own file
      {24, 24, Qt::green},     // scaled down from the next larger one
      {64, 64, Qt::blue},      //
      {128, 128, Qt::yellow},  // a size not listed is still served from its file
      {512, 256, Qt::yellow},  // beyond the largest: the largest, not scaled up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    const QPixmap pixmap = icon.pixmap(QSize(c.asked, c.asked));
    EXPECT_EQ(pixmap.size(), QSize(c.side, c.side));
    EXPECT_EQ(Centre(pixmap), c.colour);
    EXPECT_EQ(icon.actualSize(QSize(c.asked, c.asked)), QSize(c.side, c.side));
  }
}

TEST_F(ThemeFolder, ReadsAFileOnlyWhenItsSizeIsAskedForAndOnlyOnce) {
  Write(16, Qt::red);
  Write(32, Qt::red);
  const QIcon icon = Icon();
  // Made after the icon: what it shows was read then, not when it was made.
  Write(32, Qt::green);
  EXPECT_EQ(Centre(icon.pixmap(QSize(32, 32))), QColor(Qt::green));
  // Read once: a change afterwards is not read again.
  Write(32, Qt::blue);
  EXPECT_EQ(Centre(icon.pixmap(QSize(32, 32))), QColor(Qt::green));
}

TEST_F(ThemeFolder, NoFilesGiveANullIconAndAnUnreadableOneAnEmptyPixmap) {
  fs::create_directories(root_);
  EXPECT_TRUE(Icon().isNull());

  const fs::path folder = root_ / "48x48" / "apps";
  fs::create_directories(folder);
  {
    std::FILE* file = std::fopen((folder / "app.png").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("not a picture", file);
    std::fclose(file);
  }
  const QIcon icon = Icon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_TRUE(icon.pixmap(QSize(48, 48)).isNull());
}

}  // namespace
}  // namespace glidebox
