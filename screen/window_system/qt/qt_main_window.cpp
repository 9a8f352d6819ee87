/*
 * Turns Qt's events into Messages for post_, and arranges a picture view and two scroll bars in a
 * top-level window. Key events go through the key translation; held_ and pressed_ remember what is
 * down, so that releases pair with presses and IsKeyHeld can answer. LayOut sets geometry and bar
 * ranges, from the constructor and on every resize, and ends in ScrollTo, which gives the view its
 * origin. Closing takes two steps: an ordinary close is refused and posted as kClose, and
 * CloseForGood lets the window go.
 */
#include "screen/window_system/qt/qt_main_window.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "screen/screen_texts.h"
#include "screen/text/cp932.h"
#include "screen/window_system/whole_pixel_scale.h"
#include "screen/window_system/qt/qt_key_translation.h"
#include "screen/window_system/qt/qt_picture_view.h"

namespace glidebox {
namespace {

// Window pixels per picture pixel, by the whole-pixel rule.
double ScaleFor(const QScreen* screen) {
  // Without a screen the ratio counts as 1.0.
  return LogicalPixelsPerPicturePixel(screen != nullptr ? screen->devicePixelRatio() : 1.0);
}

Message KeyMessage(MessageKind kind, VirtualKey key, std::uint8_t character = 0) {
  Message message;
  message.kind = kind;
  message.key = key;
  message.character = character;
  return message;
}

QString Utf8Of(std::string_view cp932) {
  const std::string utf8 = Cp932ToUtf8(cp932);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

QtMainWindow::QtMainWindow(const WindowSpec& window_spec, ShownPicture& shown, Post post)
    : QWidget(nullptr), spec_(window_spec), post_(std::move(post)), scale_(ScaleFor(QGuiApplication::primaryScreen())) {
  // LayOut divides by the cell size, so it must be at least 1.
  spec_.cell_width = std::max(spec_.cell_width, 1);
  spec_.cell_height = std::max(spec_.cell_height, 1);
  setWindowTitle(QString::fromStdString(spec_.title));
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_KeyCompression, false);  // every auto-repeat is one more key

  // LayOut uses the view and both bars, so they are made before it runs; as children of this
  // window they are deleted with it.
  view_ = new QtPictureView(this, shown, scale_);
  horizontal_bar_ = new QScrollBar(Qt::Horizontal, this);
  vertical_bar_ = new QScrollBar(Qt::Vertical, this);
  for (QScrollBar* bar : {horizontal_bar_, vertical_bar_}) {
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setSingleStep(1);
    bar->hide();
    QObject::connect(bar, &QScrollBar::valueChanged, this, [this] { ScrollTo(); });
  }

  // The first size shows the whole picture; the window may shrink but never
  // grow beyond it, not even when maximised.
  const QSize full = FullClientSize();
  setMaximumSize(full);
  resize(full);
  setFocus();
  // Qt holds back the resize event of a hidden widget until it is shown, so the first layout is
  // made by hand.
  LayOut();
}

QtMainWindow::~QtMainWindow() = default;

QSize QtMainWindow::FullClientSize() const {
  // Rounds up so that no part of the picture is cut off. The small subtraction absorbs
  // floating-point error: 800.0000001 gives 800, not 801, while 800.5 still gives 801.
  return QSize(static_cast<int>(std::ceil(spec_.client_width * scale_ - 1e-6)),
               static_cast<int>(std::ceil(spec_.client_height * scale_ - 1e-6)));
}

QtPictureView* QtMainWindow::view() const { return view_; }

// A hidden bar counts as position 0, whatever value it still holds.
int QtMainWindow::horizontal_position() const { return layout_.horizontal.shown ? horizontal_bar_->value() : 0; }
int QtMainWindow::vertical_position() const { return layout_.vertical.shown ? vertical_bar_->value() : 0; }

void QtMainWindow::ShowPicture(const QRegion& changed, bool now) { view_->ShowPicture(changed, now); }

void QtMainWindow::SetTextCursor(bool visible, int column, int row) {
  view_->SetTextCursor(visible, column, row, spec_.cell_width, spec_.cell_height);
}

bool QtMainWindow::IsKeyHeld(VirtualKey key) const {
  // Asks the window system for the modifiers as they are now, so a modifier whose key-down never
  // came to this window counts too. Other keys are known from held_ alone.
  const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
  if (key == VirtualKey::kControl && (modifiers & Qt::ControlModifier)) return true;
  if (key == VirtualKey::kShift && (modifiers & Qt::ShiftModifier)) return true;
  if (key == VirtualKey::kAlt && (modifiers & Qt::AltModifier)) return true;
  return held_.count(key) != 0;
}

void QtMainWindow::CloseForGood() {
  // Its context menu and message boxes go with it: hidden, their loops end.
  for (QWidget* child : findChildren<QWidget*>()) {
    if (child->isWindow()) child->hide();
  }
  // Set before close(), which calls closeEvent at once; with the flag still false the close would
  // be refused and posted as a message.
  closing_for_good_ = true;
  close();
}

void QtMainWindow::LayOut() {
  const int bar_width = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, vertical_bar_);
  const int bar_height = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, horizontal_bar_);
  // The rule works in picture pixels; the bars' room is converted to them.
  const auto to_picture = [this](int window_pixels) { return PicturePixelsIn(window_pixels, scale_); };
  // Whole cells only: a client width of 650 with cells of 8 gives 81 columns.
  const int columns = spec_.client_width / spec_.cell_width;
  const int rows = spec_.client_height / spec_.cell_height;
  layout_ = LayOutScrollBars(columns, rows, spec_.cell_width, spec_.cell_height, to_picture(width()),
                             to_picture(height()), to_picture(bar_width), to_picture(bar_height));

  // Each bar takes its room from the view; the view never gets a negative size when the window is
  // smaller than a bar.
  const int view_width = layout_.vertical.shown ? std::max(width() - bar_width, 0) : width();
  const int view_height = layout_.horizontal.shown ? std::max(height() - bar_height, 0) : height();
  view_->setGeometry(0, 0, view_width, view_height);

  // Ranges in whole cells; a new range clamps the position.
  const QSignalBlocker block_h(horizontal_bar_);
  // setRange may change a bar's value. With signals blocked, ScrollTo does not run halfway through
  // the layout, while one bar still has its old range.
  const QSignalBlocker block_v(vertical_bar_);
  horizontal_bar_->setRange(0, layout_.horizontal.max_position);
  // A view narrower than one cell would give a page step of 0, hence the minimum of 1.
  horizontal_bar_->setPageStep(std::max(layout_.view_width / spec_.cell_width, 1));
  horizontal_bar_->setGeometry(0, view_height, view_width, bar_height);
  horizontal_bar_->setVisible(layout_.horizontal.shown);
  vertical_bar_->setRange(0, layout_.vertical.max_position);
  vertical_bar_->setPageStep(std::max(layout_.view_height / spec_.cell_height, 1));
  vertical_bar_->setGeometry(view_width, 0, bar_width, view_height);
  vertical_bar_->setVisible(layout_.vertical.shown);
  // Needed because the blocked signals did not report a clamped position.
  ScrollTo();
  view_->update();  // the whole window is shown again after a resize
}

void QtMainWindow::ScrollTo() {
  // Bars count cells, the view's origin counts picture pixels: position 3 with cells 8 wide gives
  // x 24.
  view_->SetOrigin(QPoint(horizontal_position() * spec_.cell_width, vertical_position() * spec_.cell_height));
}

void QtMainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
  // Called after LayOut, so the scroll positions already fit the new size. The size passed on is
  // the whole window's, bars included, in picture pixels.
  if (resized_) {
    resized_(PicturePixelsIn(width(), scale_), PicturePixelsIn(height(), scale_));
  }
}

bool QtMainWindow::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Tab and Shift+Tab are the game's keys, not focus moves.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  } else if (event->type() == QEvent::ShortcutOverride) {
    // Keys the program takes are not shortcuts of anything.
    auto* key = static_cast<QKeyEvent*>(event);
    // The translation serves only as a test here; nothing is posted. Accepting the override makes
    // Qt deliver the key as an ordinary key press, which then reaches keyPressEvent.
    if (TranslateKeyPress(key->key(), key->modifiers(), key->text())) {
      event->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

void QtMainWindow::PostKey(MessageKind kind, VirtualKey key) { post_(KeyMessage(kind, key)); }

void QtMainWindow::keyPressEvent(QKeyEvent* event) {
  const std::optional<TranslatedKey> translated =
      TranslateKeyPress(QtKeyOf(event->key(), event->nativeVirtualKey()), event->modifiers(), event->text());
  if (!translated) {
    event->ignore();  // Alt combinations belong to the desktop
    return;
  }
  held_.insert(translated->key);
  // Remembers which key this scan code went down as, because the modifiers may change before the
  // release. If Ctrl+Pause went down as kCancel and Ctrl is let go first, the release still
  // reports kCancel.
  if (event->nativeScanCode() != 0) pressed_[event->nativeScanCode()] = translated->key;
  // The key-down goes out before its characters: Ctrl+C posts kKeyDown for C, then kChar with 3. A
  // two-byte code page 932 character posts two kChar messages.
  PostKey(MessageKind::kKeyDown, translated->key);
  for (const char byte : translated->characters) {
    post_(KeyMessage(MessageKind::kChar, VirtualKey::kNone, static_cast<std::uint8_t>(byte)));
  }
  event->accept();
}

void QtMainWindow::keyReleaseEvent(QKeyEvent* event) {
  // X11 sends a release before every auto-repeat press; the key is still held.
  if (event->isAutoRepeat()) {
    event->accept();
    return;
  }
  std::optional<VirtualKey> key;
  if (event->nativeScanCode() != 0) {
    // A key whose press was not ours (an Alt combination) has no release for us either.
    const auto pressed = pressed_.find(event->nativeScanCode());
    if (pressed != pressed_.end()) {
      key = pressed->second;
      pressed_.erase(pressed);
    }
  } else {
    // Without a scan code there is no press to look up, so the release is translated by itself,
    // with the modifiers of this moment.
    key = TranslateKeyRelease(QtKeyOf(event->key(), event->nativeVirtualKey()), event->modifiers());
  }
  if (!key) {
    event->ignore();
    return;
  }
  held_.erase(*key);
  PostKey(MessageKind::kKeyUp, *key);
  event->accept();
}

void QtMainWindow::focusOutEvent(QFocusEvent* event) {
  // Releases that happen elsewhere never reach us.
  held_.clear();
  // No kKeyUp is posted for the forgotten keys. One let go after the focus returns finds no entry
  // here, and its release is ignored.
  pressed_.clear();
  QWidget::focusOutEvent(event);
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
  if (closing_for_good_) {
    event->accept();
    return;
  }
  // The program decides: it asks, and destroys the window itself on Yes.
  event->ignore();
  Message close;
  close.kind = MessageKind::kClose;
  close.close_flag = 0;
  post_(close);
}

void QtMainWindow::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QMenu* copy = menu.addMenu(Utf8Of(texts::kCopyMenu));
  QAction* text = copy->addAction(Utf8Of(texts::kCopyText));
  QAction* picture = copy->addAction(Utf8Of(texts::kCopyTextAndPicture));
  QObject::connect(text, &QAction::triggered, this, [this] { post_(Message{MessageKind::kCopyText}); });
  QObject::connect(picture, &QAction::triggered, this, [this] { post_(Message{MessageKind::kCopyPicture}); });
  // Runs an event loop of its own until the menu closes, so other events are still handled
  // meanwhile. A choice is only posted as a message, not carried out here.
  menu.exec(event->globalPos());
  event->accept();
}

}  // namespace glidebox
