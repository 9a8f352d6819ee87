#pragma once
// The window's view of the picture: paints the snapshot that was last
// presented (see shown_picture.h), shifted by the scroll position, and the
// text cursor over it. Painting never calls into the program.
//
// On an X11 display that shares memory with us, at one window pixel per
// picture pixel, the view is a window of its own that the X server fills from
// a shared image (xcb_picture_presenter.h): a presentation then costs one
// copy into that image and a request, with no painting through the toolkit
// and no wait for the server. Elsewhere Qt paints it.

#include <QPoint>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "screen/window_system/qt/shown_picture.h"
#include "screen/window_system/qt/xcb_picture_presenter.h"

namespace glidebox {

class QtPictureView : public QWidget {
 public:
  // `scale`: window pixels per picture pixel.
  QtPictureView(QWidget* parent, const ShownPicture& shown, double scale);

  // The top-left picture pixel shown.
  void SetOrigin(QPoint picture_origin);
  QPoint origin() const { return origin_; }
  // Paints the snapshot's pixels `changed` (picture pixels): at once when
  // `now`, else at Qt's next event processing. Nothing while hidden or minimised.
  void ShowPicture(const QRegion& changed, bool now);
  // The text cursor: a bar along the bottom of a cell, blinking.
  void SetTextCursor(bool visible, int column, int row, int cell_width, int cell_height);
  // The picture pixels `picture_region` as they fall in this view.
  QRegion ToView(const QRegion& picture_region) const;
  // Told of every region of the view (its own pixels) that was painted or
  // sent to the display, however it got there.
  void SetShownNotice(std::function<void(const QRegion&)> notice) { shown_notice_ = std::move(notice); }
  // Whether the X server fills the view from a shared image.
  bool PresentsThroughSharedImage() const { return presenter_ != nullptr; }

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  QPaintEngine* paintEngine() const override;

 private:
  QRect CursorRect() const;  // in picture pixels
  // Starts (or starts over) filling the view from a shared image, where it can.
  void StartSharedImage();
  void StopSharedImage();
  // Sends the snapshot's pixels under `view_region` to the display.
  void PutSharedImage(const QRegion& view_region);

  const ShownPicture& shown_;
  double scale_;
  QPoint origin_;
  QTimer blink_;
  bool cursor_visible_ = false;
  bool cursor_on_ = false;
  QRect cursor_cell_;
  bool shared_image_wanted_ = false;
  std::unique_ptr<XcbPicturePresenter> presenter_;
  std::function<void(const QRegion&)> shown_notice_;
};

}  // namespace glidebox
