#pragma once
// A picture source for the window system tests: a plain buffer of pixels,
// black to begin with, that counts its reads and can be told to fail.

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "screen/window_system/window_system.h"

namespace glidebox::testing {

struct PictureFailed : std::runtime_error {
  PictureFailed() : std::runtime_error("the picture source failed") {}
};

class PixelPicture : public PictureSource {
 public:
  PixelPicture(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, 0xFF000000u) {}

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  const std::uint32_t* Pixels() override {
    ++reads_;
    if (fail_) throw PictureFailed();
    return pixels_.data();
  }

  void Fill(const PixelRect& box, std::uint32_t rgb) {
    for (int y = box.y; y < box.y + box.height; ++y) {
      for (int x = box.x; x < box.x + box.width; ++x) pixels_[static_cast<std::size_t>(y) * width_ + x] = rgb;
    }
  }
  std::uint32_t At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  const std::vector<std::uint32_t>& pixels() const { return pixels_; }
  int reads() const { return reads_; }
  void set_fail(bool fail) { fail_ = fail; }

 private:
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
  int reads_ = 0;
  bool fail_ = false;
};

}  // namespace glidebox::testing
