#include "screen/window_system/qt/qt_picture_view.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <cstring>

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
  // A window of its own, for the X server to fill; made when the view is
  // first shown, when its window's place in the hierarchy is settled.
  // (One window pixel per picture pixel: a device pixel each, not scaled by Qt.)
  shared_image_wanted_ = scale_ == 1.0 && QGuiApplication::platformName() == QLatin1String("xcb");
  if (shared_image_wanted_) setAttribute(Qt::WA_NativeWindow);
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

bool QtPictureView::event(QEvent* event) {
  // A window made anew (Qt may remake it) needs a shared image of its own; a
  // window that went (the view is going) needs none.
  if (event->type() == QEvent::WinIdChange && presenter_) {
    if (internalWinId() != 0) {
      StartSharedImage();
    } else {
      StopSharedImage();
    }
  }
  return QWidget::event(event);
}

void QtPictureView::showEvent(QShowEvent* event) {
  if (shared_image_wanted_ && !presenter_) StartSharedImage();
  QWidget::showEvent(event);
}

void QtPictureView::StartSharedImage() {
  presenter_.reset();
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 != nullptr && devicePixelRatioF() == 1.0) {
    presenter_ = XcbPicturePresenter::Create(x11->connection(), static_cast<xcb_window_t>(winId()), shown_.width(),
                                             shown_.height());
  }
  // Without one (a display elsewhere, an unusual visual) Qt paints the view.
  setAttribute(Qt::WA_PaintOnScreen, presenter_ != nullptr);
}

void QtPictureView::StopSharedImage() {
  presenter_.reset();
  setAttribute(Qt::WA_PaintOnScreen, false);
}

QPaintEngine* QtPictureView::paintEngine() const {
  // Painting on the screen means the shared image: there is no painter.
  return presenter_ ? nullptr : QWidget::paintEngine();
}

void QtPictureView::PutSharedImage(const QRegion& view_region) {
  const QImage& image = shown_.image();
  const QRegion region = view_region & rect();
  if (region.isEmpty()) return;
  const QRegion picture_region = region.translated(origin_) & image.rect();
  // The server may still be reading the last put from the shared image.
  presenter_->WaitUntilRead();
  std::uint32_t* target = presenter_->pixels();
  const int target_width = presenter_->width();
  for (const QRect& r : picture_region) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      std::memcpy(target + static_cast<std::size_t>(y) * target_width + r.x(), image.constScanLine(y) + r.x() * 4,
                  static_cast<std::size_t>(r.width()) * 4);
    }
  }
  const QRegion cursor = cursor_visible_ && cursor_on_ ? ToView(CursorRect()) & region : QRegion();
  presenter_->Put(picture_region, origin_, region - QRect(-origin_, image.size()), cursor);
  if (shown_notice_) shown_notice_(region);
}

void QtPictureView::ShowPicture(const QRegion& changed, bool now) {
  if (!isVisible()) return;
  const QRegion region = ToView(changed);
  if (region.isEmpty()) return;
  if (presenter_) {
    PutSharedImage(region);  // sent at once: the server does the rest
  } else if (now) {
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
  if (presenter_) {
    PutSharedImage(event->region());
    return;
  }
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
  if (shown_notice_) shown_notice_(event->region());
}

}  // namespace glidebox
