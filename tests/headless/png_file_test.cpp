/*
 * Writes small pictures with WriteRgbPng, or through HeadlessWindowSystem, and checks what ends up
 * on disk. The fixture gives each test an empty directory and removes it afterwards; ReadPng
 * decodes a result with libpng, independently of the code under test. Besides the pixel bytes, the
 * tests pin down what happens to the target: a failed write leaves no debris and keeps what was
 * there, while a link or a pipe stays what it is.
 */
#include "screen/window_system/headless/png_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "screen/window_system/headless/headless_window_system.h"

namespace glidebox {
namespace {

namespace fs = std::filesystem;

// ok stays false if either the header or the pixel data cannot be read, so check it before relying
// on rgb.
struct ReadBack {
  bool ok = false;
  png_uint_32 width = 0, height = 0, format = 0;
  std::vector<png_byte> rgb;
};

ReadBack ReadPng(const fs::path& file) {
  ReadBack out;
  png_image image;
  // libpng's simplified reader requires a zeroed structure with its version set before the first
  // call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return out;
  out.width = image.width;
  out.height = image.height;
  out.format = image.format;  // as stored in the file
  // Set before PNG_IMAGE_SIZE, which computes the buffer size from the format: three bytes per
  // pixel, red first. The stored format must be saved before this line overwrites it.
  image.format = PNG_FORMAT_RGB;
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without gaps, so rgb can be compared as one run of bytes.
  out.ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return out;
}

class PngTest : public ::testing::Test {
 protected:
  // The process id keeps test programs running at the same time out of each other's directory.
  PngTest() : dir_(fs::temp_directory_path() / ("glidebox_png_test_" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
  }
  ~PngTest() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(PngTest, WritesEightBitRgbRowByRow) {
  // Each pixel is 0xAARRGGBB, so 0xFF800080 must come back as 128, 0, 128. Six different colours
  // in a 3 x 2 picture reveal swapped channels as well as swapped rows.
  const std::uint32_t pixels[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF800080u, 0xFFFFFFFFu, 0xFF010203u};
  std::string error;
  ASSERT_TRUE(WriteRgbPng(dir_ / "p.png", pixels, 3, 2, error)) << error;
  const ReadBack back = ReadPng(dir_ / "p.png");
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.width, 3u);
  EXPECT_EQ(back.height, 2u);
  EXPECT_EQ(back.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));  // no alpha, no palette
  EXPECT_EQ(back.rgb, (std::vector<png_byte>{255, 0, 0, 0, 255, 0, 0, 0, 255, 128, 0, 128, 255, 255, 255, 1, 2, 3}));
  EXPECT_FALSE(fs::exists(dir_ / "p.png.part"));
}

TEST_F(PngTest, FailureIsReportedAndLeavesNothingBehind) {
  const std::uint32_t pixel = 0xFF000000u;
  std::string error;
  EXPECT_FALSE(WriteRgbPng(dir_ / "missing" / "p.png", &pixel, 1, 1, error));
  EXPECT_FALSE(error.empty());
  // Cleared so that the second failure has to supply its own message.
  error.clear();
  EXPECT_FALSE(WriteRgbPng(dir_ / "p.png", nullptr, 0, 0, error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(PngTest, AFailedWriteKeepsTheOlderFile) {
  // The target is a directory: the new picture cannot take its place.
  fs::create_directory(dir_ / "taken.png");
  // The file inside shows that the directory was neither emptied nor replaced.
  std::ofstream(dir_ / "taken.png" / "inside") << "kept";
  const std::uint32_t pixel = 0xFF000000u;
  std::string error;
  EXPECT_FALSE(WriteRgbPng(dir_ / "taken.png", &pixel, 1, 1, error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::exists(dir_ / "taken.png" / "inside"));
  EXPECT_FALSE(fs::exists(dir_ / "taken.png.part"));
}

TEST_F(PngTest, ALinkStaysALinkAndItsFileGetsThePicture) {
  std::ofstream(dir_ / "real.png") << "old";
  // The link's target is relative, so it must be resolved against the link's directory, not the
  // working directory.
  fs::create_symlink("real.png", dir_ / "link.png");
  const std::uint32_t pixel = 0xFF102030u;
  std::string error;
  ASSERT_TRUE(WriteRgbPng(dir_ / "link.png", &pixel, 1, 1, error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.png"));
  EXPECT_EQ(ReadPng(dir_ / "real.png").rgb, (std::vector<png_byte>{0x10, 0x20, 0x30}));
}

TEST_F(PngTest, APipeIsWrittenIntoNotReplaced) {
  // What holds for a pipe holds for a device such as /dev/null, which
  // putting a new file in its place would destroy.
  const fs::path pipe = dir_ / "pipe.png";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Its reading end opened first, so that opening it for writing does not
  // wait; a 1 x 1 picture fits the pipe's buffer.
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::uint32_t pixel = 0xFF000000u;
  std::string error;
  EXPECT_TRUE(WriteRgbPng(pipe, &pixel, 1, 1, error)) << error;
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_FALSE(fs::exists(dir_ / "pipe.png.part"));
  unsigned char head[8] = {};
  // The reader does not block, so an empty pipe makes this check fail rather than hang. The eight
  // bytes are the signature that opens every PNG.
  EXPECT_EQ(::read(reader, head, sizeof head), static_cast<ssize_t>(sizeof head));
  EXPECT_EQ(std::memcmp(head, "\x89PNG\r\n\x1a\n", sizeof head), 0);
  ::close(reader);
}

class Picture : public PictureSource {
 public:
  int Width() const override { return 2; }
  int Height() const override { return 1; }
  // Hands out the member array itself, so a later change to pixels is visible through a pointer
  // obtained earlier.
  const std::uint32_t* Pixels() override { return pixels; }
  std::uint32_t pixels[2] = {0xFF102030u, 0xFF405060u};
};

TEST_F(PngTest, WindowSystemWritesTheLastPictureAfterTheWindowIsGone) {
  HeadlessWindowSystem windows;
  EXPECT_FALSE(windows.WritePng(dir_ / "none.png"));  // never shown: nothing to write
  Picture picture;
  WindowSpec window_spec;
  window_spec.client_width = 2;
  window_spec.client_height = 1;
  ASSERT_TRUE(windows.CreateMainWindow(window_spec, picture));
  windows.DestroyMainWindow();
  // Changes the source after the window is gone. If the pixels were fetched only when writing, the
  // first three bytes would be 0, 0, 0 instead of 0x10, 0x20, 0x30.
  picture.pixels[0] = 0;
  ASSERT_TRUE(windows.WritePng(dir_ / "last.png"));
  EXPECT_EQ(ReadPng(dir_ / "last.png").rgb, (std::vector<png_byte>{0x10, 0x20, 0x30, 0x40, 0x50, 0x60}));
}

}  // namespace
}  // namespace glidebox
