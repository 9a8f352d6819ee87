#pragma once
// The window's view of the picture: paints the snapshot that was last
// presented (see shown_picture.h), shifted by the scroll position, and the
// text cursor over it. Painting never calls into the program.
//
// At one window pixel per picture pixel, the view is a window of its own that
// no toolkit painting touches. On X11 the X server fills it from the snapshot
// (xcb_picture_presenter.h): where the display shares memory with us the
// snapshot lives in a shared image, and a presentation costs one request with
// no copy and no wait for the server; elsewhere the changed boxes go in
// requests of their own. On Wayland it is a subsurface shown from buffers of
// our own (wayland_picture_presenter.h), each frame writing only what the
// buffer lacks. Elsewhere (a scaled window) Qt paints it.

#include <QPoint>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "screen/window_system/qt/shown_picture.h"
#include "screen/window_system/qt/wayland_picture_presenter.h"
#include "screen/window_system/qt/xcb_picture_presenter.h"

namespace glidebox {

class QtPictureView : public QWidget {
 public:
  // `scale`: window pixels per picture pixel.
  QtPictureView(QWidget* parent, ShownPicture& shown, double scale);
  ~QtPictureView() override;

  // The top-left picture pixel shown.
  void SetOrigin(QPoint picture_origin);
  QPoint origin() const { return origin_; }
  // Paints the snapshot's pixels `changed` (picture pixels): at once when
  // `now`, else at Qt's next event processing. Nothing while hidden or minimised.
  void ShowPicture(const QRegion& changed, bool now);
  // Before the snapshot changes: the display has read what it was last given
  // of it (where the snapshot lives in memory the display reads).
  void BeforeShownChanges();
  // The text cursor: a bar along the bottom of a cell, blinking.
  void SetTextCursor(bool visible, int column, int row, int cell_width, int cell_height);
  // The picture pixels `picture_region` as they fall in this view.
  QRegion ToView(const QRegion& picture_region) const;
  // Told of every region of the view (its own pixels) that was painted or
  // sent to the display, however it got there.
  void SetShownNotice(std::function<void(const QRegion&)> notice) { shown_notice_ = std::move(notice); }
  // How the view reaches the screen: "shared image" (X11, MIT-SHM), "image
  // requests" (X11 without it), "wl_shm buffers" (Wayland) or "painted by Qt".
  const char* PresentationName() const;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  QPaintEngine* paintEngine() const override;

 private:
  QRect CursorRect() const;  // in picture pixels
  QRegion ShownCursor() const;  // in view pixels, while it is on
  // Starts (or starts over) having the X server fill the view, where it can.
  void StartXcb();
  void StopXcb();
  // The Wayland presenter for the view's surface as it is now (made anew when
  // Qt has made the surface anew); null when there is none to be had.
  WaylandPicturePresenter* Wayland();
  void StopWayland();
  // Sends the snapshot's pixels under `view_region` to the display through a
  // presenter of ours; false when there is none for the view (Qt paints it).
  bool PutToDisplay(const QRegion& view_region);

  ShownPicture& shown_;
  double scale_;
  QPoint origin_;
  QTimer blink_;
  bool cursor_visible_ = false;
  bool cursor_on_ = false;
  QRect cursor_cell_;
  bool xcb_wanted_ = false;
  bool wayland_wanted_ = false;
  std::unique_ptr<XcbPicturePresenter> presenter_;
  std::unique_ptr<WaylandPicturePresenter> wayland_;
  std::function<void(const QRegion&)> shown_notice_;
};

}  // namespace glidebox
