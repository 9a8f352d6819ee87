#pragma once
// The window tests' picture source (tests/support/pixel_picture.h), filled
// with the QRects the Qt tests speak in.

#include <QRect>

#include "tests/support/pixel_picture.h"

namespace glidebox::testing {

class FakePicture : public PixelPicture {
 public:
  using PixelPicture::Fill;
  using PixelPicture::PixelPicture;
  void Fill(const QRect& box, std::uint32_t rgb) { Fill(PixelRect{box.x(), box.y(), box.width(), box.height()}, rgb); }
};

}  // namespace glidebox::testing
