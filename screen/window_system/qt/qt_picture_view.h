#pragma once
// The window's view of the retained picture: paints the picture, shifted by the
// scroll position, straight from the picture source's pixels, and the text
// cursor over it.

#include <QPoint>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "screen/window_system/window_system.h"

namespace glidebox {

class QtPictureView : public QWidget {
 public:
  // The picture pixels a paint has put on the screen, and the pixels it read.
  using Painted = std::function<void(const QRegion& picture_region, const std::uint32_t* pixels)>;

  // `scale`: window pixels per picture pixel; `capture` is called inside the
  // paint handler when the picture source throws.
  QtPictureView(QWidget* parent, PictureSource& picture, double scale, std::function<void()> capture,
                Painted painted);

  // The top-left picture pixel shown.
  void SetOrigin(QPoint picture_origin);
  QPoint origin() const { return origin_; }
  // Paints the changed picture pixels now (nothing while hidden or minimised).
  void ShowPicture(const QRegion& changed);
  // The text cursor: a bar along the bottom of a cell, blinking.
  void SetTextCursor(bool visible, int column, int row, int cell_width, int cell_height);
  // The picture pixels `picture_region` as they fall in this view.
  QRegion ToView(const QRegion& picture_region) const;
  // The picture pixels wholly inside `view_region`.
  QRegion ToPicture(const QRegion& view_region) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect CursorRect() const;  // in picture pixels

  PictureSource& picture_;
  double scale_;
  std::function<void()> capture_;
  Painted painted_;
  QPoint origin_;
  QTimer blink_;
  bool cursor_visible_ = false;
  bool cursor_on_ = false;
  QRect cursor_cell_;
};

}  // namespace glidebox
