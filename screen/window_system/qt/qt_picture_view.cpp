#include "screen/window_system/qt/qt_picture_view.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace glidebox {
namespace {
constexpr int kBlinkMilliseconds = 530;
constexpr int kCursorHeight = 2;
}  // namespace

QtPictureView::QtPictureView(QWidget* parent, PictureSource& picture, double scale, std::function<void()> capture,
                             Painted painted)
    : QWidget(parent), picture_(picture), scale_(scale), capture_(std::move(capture)), painted_(std::move(painted)) {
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
  repaint();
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

QRegion QtPictureView::ToPicture(const QRegion& view_region) const {
  QRegion out;
  for (const QRect& r : view_region) {
    // Rounded inwards: a picture pixel only partly painted does not count.
    const int left = static_cast<int>(std::ceil(r.x() / scale_ - 1e-6)) + origin_.x();
    const int top = static_cast<int>(std::ceil(r.y() / scale_ - 1e-6)) + origin_.y();
    const int right = static_cast<int>(std::floor((r.x() + r.width()) / scale_ + 1e-6)) + origin_.x();
    const int bottom = static_cast<int>(std::floor((r.y() + r.height()) / scale_ + 1e-6)) + origin_.y();
    if (right > left && bottom > top) out += QRect(left, top, right - left, bottom - top);
  }
  return out;
}

void QtPictureView::ShowPicture(const QRegion& changed) {
  if (!isVisible()) return;
  const QRegion region = ToView(changed);
  if (!region.isEmpty()) repaint(region);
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
  try {
    const int width = picture_.Width();
    const int height = picture_.Height();
    const std::uint32_t* pixels = width > 0 && height > 0 ? picture_.Pixels() : nullptr;
    const QRectF shown(-origin_.x() * scale_, -origin_.y() * scale_, width * scale_, height * scale_);
    if (pixels != nullptr) {
      // The picture's words are 0xFFRRGGBB, the layout of Format_RGB32: the
      // image wraps them without copying or converting a pixel.
      const QImage image(reinterpret_cast<const uchar*>(pixels), width, height,
                         static_cast<qsizetype>(width) * 4, QImage::Format_RGB32);
      // Whole device pixels per picture pixel and no smoothing: sharp edges.
      painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
      painter.drawImage(shown, image);
      if (painted_) painted_(ToPicture(event->region()), pixels);
    }
    // Whatever lies beyond the picture (never at the first size) stays black.
    const QRegion beyond = event->region() - (pixels != nullptr ? shown.toAlignedRect() : QRect());
    for (const QRect& r : beyond) painter.fillRect(r, Qt::black);
    if (cursor_visible_ && cursor_on_) {
      painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      painter.fillRect(ToView(CursorRect()).boundingRect(), Qt::white);
    }
  } catch (...) {
    capture_();
  }
}

}  // namespace glidebox
