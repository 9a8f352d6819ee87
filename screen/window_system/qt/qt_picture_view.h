#pragma once
// The window's view of the picture: paints the snapshot that was last
// presented (see shown_picture.h), shifted by the scroll position, and the
// text cursor over it. Painting never calls into the program.

#include <QPoint>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include "screen/window_system/qt/shown_picture.h"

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

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect CursorRect() const;  // in picture pixels

  const ShownPicture& shown_;
  double scale_;
  QPoint origin_;
  QTimer blink_;
  bool cursor_visible_ = false;
  bool cursor_on_ = false;
  QRect cursor_cell_;
};

}  // namespace glidebox
