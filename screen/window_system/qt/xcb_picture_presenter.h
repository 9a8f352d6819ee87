#pragma once
// Shows the picture in an X11 window through a shared memory image of our own
// (MIT-SHM), with no toolkit painting in between: the image is the copy of
// what was last presented, and the X server copies from it straight into the
// window. Puts are not waited for; the next change to the image first makes
// sure the server has read the last one.

#include <xcb/xcb.h>

#include <QPoint>
#include <QRegion>
#include <cstdint>
#include <memory>

namespace glidebox {

class XcbPicturePresenter {
 public:
  // Null when the display cannot share memory with us (a remote display) or
  // the window's visual is not 24-bit true colour of 0x00RRGGBB words.
  static std::unique_ptr<XcbPicturePresenter> Create(xcb_connection_t* connection, xcb_window_t window, int width,
                                                     int height);
  ~XcbPicturePresenter();
  XcbPicturePresenter(const XcbPicturePresenter&) = delete;
  XcbPicturePresenter& operator=(const XcbPicturePresenter&) = delete;

  // width x height words 0x00RRGGBB (the top byte is ignored), row after row.
  std::uint32_t* pixels() { return pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Returns once the server has read every put so far: call before changing pixels().
  void WaitUntilRead();
  // Copies the image's `picture_region` to the window, where picture pixel
  // `origin` is at the window's top-left corner; `beyond` (window pixels) is
  // painted black, and `inverted` (window pixels) is then inverted.
  void Put(const QRegion& picture_region, QPoint origin, const QRegion& beyond, const QRegion& inverted);

 private:
  XcbPicturePresenter(xcb_connection_t* connection, xcb_window_t window, int width, int height);
  void Fill(xcb_gcontext_t gc, const QRegion& region);

  xcb_connection_t* connection_;
  xcb_window_t window_;
  int width_;
  int height_;
  std::uint8_t depth_ = 24;
  std::uint32_t segment_ = 0;
  std::uint32_t* pixels_ = nullptr;
  xcb_gcontext_t copy_gc_ = 0;
  xcb_gcontext_t black_gc_ = 0;
  xcb_gcontext_t xor_gc_ = 0;
  bool read_pending_ = false;
  xcb_get_input_focus_cookie_t read_mark_{};
};

}  // namespace glidebox
