#pragma once
// Shows the picture in an X11 window with no toolkit painting in between.
// Where the display can share memory with us (MIT-SHM, any local X server),
// large boxes come from a shared memory image of our own that the X server
// copies from straight into the window: puts are not waited for, and the next
// change to the image first makes sure the server has read the last one.
// Small boxes (a frame of pillar edges), and every box on a remote display, go
// to the server as images of their own in requests, copied out of the
// caller's picture on the way, with nothing to wait for.

#include <xcb/xcb.h>

#include <QPoint>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <vector>

namespace glidebox {

class XcbPicturePresenter {
 public:
  // Null when the window's visual is not 24-bit true colour of 0x00RRGGBB
  // words.
  static std::unique_ptr<XcbPicturePresenter> Create(xcb_connection_t* connection, xcb_window_t window, int width,
                                                     int height);
  ~XcbPicturePresenter();
  XcbPicturePresenter(const XcbPicturePresenter&) = delete;
  XcbPicturePresenter& operator=(const XcbPicturePresenter&) = delete;

  // The shared image: width x height words 0x00RRGGBB (the top byte is
  // ignored), row after row; null without shared memory.
  std::uint32_t* pixels() { return pixels_; }
  bool shares_memory() const { return pixels_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Returns once the server has read every put so far: call before changing pixels().
  void WaitUntilRead();
  // Copies `picture_region` of `image` (width x height words as pixels()
  // has them; with shared memory, it must be pixels()) to the window, where
  // picture pixel `origin` is at the window's top-left corner; `beyond`
  // (window pixels) is painted black, and `inverted` (window pixels) is then
  // inverted.
  void Put(const std::uint32_t* image, const QRegion& picture_region, QPoint origin, const QRegion& beyond,
           const QRegion& inverted);

 private:
  XcbPicturePresenter(xcb_connection_t* connection, xcb_window_t window, int width, int height);
  void Fill(xcb_gcontext_t gc, const QRegion& region);
  bool AttachSharedImage();
  // Without shared memory: `source` (picture pixels) of `image` in requests of their own.
  void PutImage(const std::uint32_t* image, const QRect& source, QPoint origin);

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
  std::uint32_t most_words_ = 0;       // of the image data in one request
  std::vector<std::uint32_t> packed_;  // a box's rows, one after the other
};

}  // namespace glidebox
