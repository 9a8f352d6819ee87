#include "screen/window_system/qt/qt_picture_view.h"

#include <QPaintEvent>
#include <QPainter>

namespace glidebox {
namespace {
constexpr int kBlinkMilliseconds = 530;
constexpr int kCursorHeight = 2;
}  // namespace

QtPictureView::QtPictureView(QWidget* parent, const ShownPicture& shown, double scale)
    : QWidget(parent), shown_(shown), scale_(scale) {
  // Every pixel is painted from the picture: no background fill, no flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  blink_.setInterval(kBlinkMilliseconds);
  QObject::connect(&blink_, &QTimer::timeout, this, [this] {
    cursor_on_ = !cursor_on_;
    update(ToView(CursorRect()));
  });
}

void QtPictureView::SetOrigin(QPoint picture_origin) {
  if (picture_origin == origin_) return;
  origin_ = picture_origin;
  update();
}

QRegion QtPictureView::ToView(const QRegion& picture_region) const {
  QRegion out;
  for (const QRect& r : picture_region) {
    const QRectF view_rect((r.x() - origin_.x()) * scale_, (r.y() - origin_.y()) * scale_, r.width() * scale_,
                           r.height() * scale_);
    out += view_rect.toAlignedRect();
  }
  return out & rect();
}

void QtPictureView::ShowPicture(const QRegion& changed, bool now) {
  if (!isVisible()) return;
  const QRegion region = ToView(changed);
  if (region.isEmpty()) return;
  if (now) {
    repaint(region);
  } else {
    update(region);
  }
}

QRect QtPictureView::CursorRect() const {
  if (cursor_cell_.isEmpty()) return {};
  return QRect(cursor_cell_.x(), cursor_cell_.bottom() + 1 - kCursorHeight, cursor_cell_.width(), kCursorHeight);
}

void QtPictureView::SetTextCursor(bool visible, int column, int row, int cell_width, int cell_height) {
  const QRegion before = ToView(CursorRect());
  cursor_visible_ = visible;
  cursor_cell_ = QRect(column * cell_width, row * cell_height, cell_width, cell_height);
  cursor_on_ = visible;
  if (visible) {
    blink_.start();
  } else {
    blink_.stop();
  }
  update(before + ToView(CursorRect()));
}

void QtPictureView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QImage& image = shown_.image();
  const QRectF shown(-origin_.x() * scale_, -origin_.y() * scale_, image.width() * scale_, image.height() * scale_);
  // The snapshot's words are 0xFFRRGGBB, the layout of Format_RGB32, and it is
  // opaque: plain copies, with no blending and no smoothing.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (!image.isNull()) {
    if (scale_ == 1.0) {
      // One rectangle at a time, each under a clip of its own: an unscaled
      // copy under a rectangular clip is a plain line-by-line copy in Qt's
      // raster engine, where a clip of many rectangles goes through its
      // general (and multi-threaded) span machinery.
      for (const QRect& r : event->region()) {
        const QRect source = r.translated(origin_) & image.rect();
        if (source.isEmpty()) continue;
        painter.setClipRect(source.translated(-origin_));
        painter.drawImage(source.topLeft() - origin_, image, source);
      }
      painter.setClipping(false);
    } else {
      // Whole device pixels per picture pixel: sharp edges, no smoothing.
      painter.drawImage(shown, image);
    }
  }
  // Whatever lies beyond the picture (never at the first size) stays black.
  const QRegion beyond = event->region() - (image.isNull() ? QRect() : shown.toAlignedRect());
  for (const QRect& r : beyond) painter.fillRect(r, Qt::black);
  if (cursor_visible_ && cursor_on_) {
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(ToView(CursorRect()).boundingRect(), Qt::white);
  }
}

}  // namespace glidebox
