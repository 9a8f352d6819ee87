#include "screen/window_system/qt/qt_picture_view.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <qpa/qplatformnativeinterface.h>

namespace glidebox {
namespace {
constexpr int kBlinkMilliseconds = 530;
constexpr int kCursorHeight = 2;
}  // namespace

QtPictureView::QtPictureView(QWidget* parent, ShownPicture& shown, double scale)
    : QWidget(parent), shown_(shown), scale_(scale) {
  // Every pixel is painted from the picture: no background fill, no flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  // A window of its own, for the display to fill; on X11 made when the view
  // is first shown, when its window's place in the hierarchy is settled, on
  // Wayland when Qt first has a surface for it. (One window pixel per picture
  // pixel: a device pixel each, not scaled by Qt.)
  const QString platform = QGuiApplication::platformName();
  xcb_wanted_ = scale_ == 1.0 && platform == QLatin1String("xcb");
  wayland_wanted_ = scale_ == 1.0 && platform == QLatin1String("wayland");
  if (xcb_wanted_ || wayland_wanted_) setAttribute(Qt::WA_NativeWindow);
  // Qt never paints (nor flushes its own buffer to) a view shown by a
  // presenter of ours; on Wayland the presenter comes with the first paint.
  if (wayland_wanted_) setAttribute(Qt::WA_PaintOnScreen);
  blink_.setInterval(kBlinkMilliseconds);
  QObject::connect(&blink_, &QTimer::timeout, this, [this] {
    cursor_on_ = !cursor_on_;
    update(ToView(CursorRect()));
  });
}

QtPictureView::~QtPictureView() {
  StopXcb();
  StopWayland();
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

const char* QtPictureView::PresentationName() const {
  if (presenter_) return presenter_->shares_memory() ? "shared image" : "image requests";
  if (wayland_) return "wl_shm buffers";
  return "painted by Qt";
}

bool QtPictureView::event(QEvent* event) {
  // A window made anew (Qt may remake it) needs a presenter of its own; a
  // window that went (the view is going) needs none.
  if (event->type() == QEvent::WinIdChange) {
    if (presenter_) {
      if (internalWinId() != 0) {
        StartXcb();
      } else {
        StopXcb();
      }
    }
    StopWayland();  // made again for the new surface when next needed
  }
  return QWidget::event(event);
}

void QtPictureView::showEvent(QShowEvent* event) {
  if (xcb_wanted_ && !presenter_) StartXcb();
  QWidget::showEvent(event);
}

void QtPictureView::hideEvent(QHideEvent* event) {
  // A hidden Wayland window has no surface; it gets a new one when shown.
  StopWayland();
  QWidget::hideEvent(event);
}

void QtPictureView::resizeEvent(QResizeEvent* event) {
  // The buffers are the surface's size: new ones at the next paint.
  StopWayland();
  QWidget::resizeEvent(event);
}

void QtPictureView::StartXcb() {
  StopXcb();
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 != nullptr && devicePixelRatioF() == 1.0) {
    presenter_ = XcbPicturePresenter::Create(x11->connection(), static_cast<xcb_window_t>(winId()), shown_.width(),
                                             shown_.height());
  }
  // The snapshot lives in the shared image: what is presented goes there
  // with no copy of its own.
  if (presenter_ && presenter_->shares_memory()) shown_.Lend(presenter_->pixels());
  // Without one (an unusual visual) Qt paints the view.
  setAttribute(Qt::WA_PaintOnScreen, presenter_ != nullptr);
}

void QtPictureView::StopXcb() {
  if (!presenter_) return;
  presenter_->WaitUntilRead();
  if (presenter_->shares_memory()) shown_.Reclaim(presenter_->pixels());
  presenter_.reset();
  setAttribute(Qt::WA_PaintOnScreen, false);
}

WaylandPicturePresenter* QtPictureView::Wayland() {
  if (!wayland_wanted_ || windowHandle() == nullptr) return nullptr;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  auto* surface = native != nullptr && devicePixelRatioF() == 1.0
                      ? static_cast<wl_surface*>(native->nativeResourceForWindow("surface", windowHandle()))
                      : nullptr;
  if (surface != nullptr && wayland_ && wayland_->surface() == surface) return wayland_.get();
  if (surface == nullptr && native != nullptr && devicePixelRatioF() == 1.0) {
    // Not (or no longer) on the screen.
    StopWayland();
    return nullptr;
  }
  if (surface != nullptr) {
    wayland_ = WaylandPicturePresenter::Create(
        static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")), surface, width(), height());
  }
  if (!wayland_) {
    // Without one (a scaled screen, no shared memory buffers) Qt paints the view.
    wayland_wanted_ = false;
    setAttribute(Qt::WA_PaintOnScreen, false);
    update();
  }
  return wayland_.get();
}

void QtPictureView::StopWayland() { wayland_.reset(); }

QPaintEngine* QtPictureView::paintEngine() const {
  // Painting on the screen means a presenter of our own: there is no painter.
  return testAttribute(Qt::WA_PaintOnScreen) ? nullptr : QWidget::paintEngine();
}

QRegion QtPictureView::ShownCursor() const { return cursor_visible_ && cursor_on_ ? ToView(CursorRect()) : QRegion(); }

bool QtPictureView::PutToDisplay(const QRegion& view_region) {
  WaylandPicturePresenter* wayland = presenter_ ? nullptr : Wayland();
  if (!presenter_ && wayland == nullptr) return false;
  const QRegion region = view_region & rect();
  if (region.isEmpty()) return true;
  if (presenter_) {
    const QRect picture(QPoint(0, 0), QSize(shown_.width(), shown_.height()));
    const QRegion picture_region = region.translated(origin_) & picture;
    presenter_->Put(shown_.pixels(), picture_region, origin_, region - picture.translated(-origin_),
                    ShownCursor() & region);
  } else {
    const QRegion cursor = ShownCursor();
    const bool shown = wayland->Show(region, [&](std::uint32_t* pixels, int stride, const QRegion& write) {
      shown_.DrawView(origin_, write, cursor, pixels, stride);
    });
    if (!shown) return true;
  }
  if (shown_notice_) shown_notice_(region);
  return true;
}

void QtPictureView::BeforeShownChanges() {
  if (presenter_) presenter_->WaitUntilRead();
}

void QtPictureView::ShowPicture(const QRegion& changed, bool now) {
  if (!isVisible()) return;
  const QRegion region = ToView(changed);
  if (region.isEmpty()) return;
  if (PutToDisplay(region)) return;  // sent at once: the display does the rest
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
  if (PutToDisplay(event->region())) return;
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
