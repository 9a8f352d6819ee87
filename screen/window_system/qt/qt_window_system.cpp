#include "screen/window_system/qt/qt_window_system.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QImage>
#include <QMimeData>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>
#include <utility>

#include "screen/window_system/qt/qt_main_window.h"
#include "screen/window_system/qt/qt_message_box.h"
#include "screen/window_system/qt/qt_picture_view.h"

namespace glidebox {
namespace {
// The least time between two looks at Qt's events from the program's check
// points.
constexpr std::chrono::microseconds kEventInterval{500};
}  // namespace

class QtWindowSystem::InsideQt {
 public:
  explicit InsideQt(QtWindowSystem& windows) : windows_(windows) { ++windows_.inside_qt_; }
  ~InsideQt() {
    if (--windows_.inside_qt_ == 0) windows_.closed_window_.reset();
  }
  InsideQt(const InsideQt&) = delete;
  InsideQt& operator=(const InsideQt&) = delete;

 private:
  QtWindowSystem& windows_;
};

QtWindowSystem::QtWindowSystem() : presenter_(*this), shown_(presenter_.shown()) {
  clock_.start();
  // It only wakes a key wait; the wait presents what is due.
  frame_due_.setSingleShot(true);
  frame_due_.setTimerType(Qt::PreciseTimer);
  // Closing the last window (a message box after the main window is gone)
  // must not end the modal loops of the boxes still to come.
  QGuiApplication::setQuitOnLastWindowClosed(false);
}

QtWindowSystem::~QtWindowSystem() {
  // The picture source may be gone already: nothing more is presented.
  presenter_.Forget();
  DestroyMainWindow();
  closed_window_.reset();
  session_.reset();  // leaves the session while Qt is still there
}

QtMainWindow* QtWindowSystem::main_window() const { return window_.get(); }

// --- the main window ---

bool QtWindowSystem::CreateMainWindow(const WindowSpec& window_spec, PictureSource& picture) {
  if (window_ || window_spec.client_width <= 0 || window_spec.client_height <= 0) return false;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return false;
  try {
    presenter_.Open(picture);
    shown_.Wrap();
    window_ =
        std::make_unique<QtMainWindow>(window_spec, shown_, [this](const Message& message) { waiting_.Post(message); });
  } catch (const std::bad_alloc&) {
    presenter_.Close();
    return false;
  }
  window_->SetResized([this](int width, int height) {
    if (resize_handler_) resize_handler_(width, height);
  });
  presenter_.SetRefreshRate(screen->refreshRate());
  // The top-left corner of the screen, where the platform lets a window choose.
  window_->move(screen->availableGeometry().topLeft());
  switch (window_spec.show) {
    case ShowState::kMinimised: window_->showMinimized(); break;
    case ShowState::kMaximised: window_->showMaximized(); break;
    case ShowState::kNormal: window_->show(); break;
  }
  return true;
}

void QtWindowSystem::DestroyMainWindow() {
  if (!window_) return;
  // The last picture is shown, however briefly, before the window goes.
  presenter_.Close();
  window_->CloseForGood();
  if (inside_qt_ > 0) {
    closed_window_ = std::move(window_);
  } else {
    window_.reset();
  }
  waiting_.KeepOnlyQuit();
  // A log-off query that went with them, or was never answered: the program
  // is ending, so it agrees.
  AnswerEndSession(true);
}

bool QtWindowSystem::MainWindowExists() const { return window_ != nullptr; }

void QtWindowSystem::Invalidate(const PixelRect& changed) { presenter_.Invalidate(changed); }

bool QtWindowSystem::IsMainWindowEnabled() const { return window_ && window_->isEnabled(); }

void QtWindowSystem::SetMainWindowEnabled(bool enabled) {
  if (window_) window_->setEnabled(enabled);
}

void QtWindowSystem::FocusMainWindow() {
  if (!window_) return;
  window_->raise();
  window_->activateWindow();
  window_->setFocus(Qt::OtherFocusReason);
}

void QtWindowSystem::SetTextCursor(bool visible, int column, int row) {
  if (window_) window_->SetTextCursor(visible, column, row);
}

void QtWindowSystem::SetMainWindowTitle(const std::string& utf8) {
  if (window_) window_->setWindowTitle(QString::fromStdString(utf8));
}

// --- the message queue ---

void QtWindowSystem::CaptureCurrentException() {
  // The first one counts: later ones arise while the program is already ending.
  if (!caught_) caught_ = std::current_exception();
}

void QtWindowSystem::RethrowCaught() {
  if (caught_) std::rethrow_exception(std::exchange(caught_, nullptr));
}

void QtWindowSystem::ProcessEvents(bool wait) {
  {
    const InsideQt inside(*this);
    QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
  }
  RethrowCaught();
}

// --- the presenter's primitives ---

PicturePresenter::Clock::time_point QtWindowSystem::Now() const { return Clock::now(); }

void QtWindowSystem::PutOnScreen(const PictureSnapshot& /*shown*/, const std::vector<PixelRect>& boxes, bool at_once) {
  window_->ShowPicture(ShownPicture::RegionOf(boxes), at_once);
}

void QtWindowSystem::BeforeShownChanges() {
  if (window_) window_->view()->BeforeShownChanges();
}

void QtWindowSystem::SleepUntil(Clock::time_point end) { std::this_thread::sleep_until(end); }

void QtWindowSystem::HandleEvents() { ProcessEvents(false); }

void QtWindowSystem::WaitForEvent(std::optional<Clock::time_point> deadline) {
  // Blocks inside Qt's event loop until something arrives: no processor time.
  if (deadline) {
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
    frame_due_.start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(wait.count(), 0)));
  }
  ProcessEvents(true);
  frame_due_.stop();
}

std::optional<Message> QtWindowSystem::PeekMessage(bool keyboard_only) {
  // The program looks about 21 times a step; asking Qt each time would cost
  // more than the step's drawing. Once every little while is as prompt as a
  // person can tell.
  const Clock::time_point now = Clock::now();
  if (now - last_events_ >= kEventInterval) {
    last_events_ = now;
    ProcessEvents(false);
  }
  return waiting_.Peek(keyboard_only);
}

std::optional<Message> QtWindowSystem::TakeMessage(bool keyboard_only) {
  if (!waiting_.Peek(keyboard_only)) ProcessEvents(false);
  return waiting_.Take(keyboard_only);
}

void QtWindowSystem::WaitMessage() { presenter_.WaitForMessage(waiting_); }

void QtWindowSystem::PostQuit() { waiting_.Post(Message{MessageKind::kQuit}); }

bool QtWindowSystem::IsKeyHeld(VirtualKey key) const { return window_ && window_->IsKeyHeld(key); }

void QtWindowSystem::SetSentMessageHandler(std::function<void(const Message&)> handler) {
  sent_handler_ = std::move(handler);
}

void QtWindowSystem::AnswerEndSession(bool agree) {
  if (!std::exchange(query_waiting_, false)) return;
  if (session_) session_->AnswerQuery(agree);
}

void QtWindowSystem::SetResizeHandler(std::function<void(int, int)> handler) { resize_handler_ = std::move(handler); }

// --- the desktop session ---

void QtWindowSystem::JoinSession(std::unique_ptr<DesktopSession> session) { session_ = std::move(session); }

void QtWindowSystem::QueryEndSession() {
  // Without the window there is nobody to ask: the log-off goes ahead.
  if (!window_) {
    if (session_) session_->AnswerQuery(true);
    return;
  }
  try {
    waiting_.Post(Message{MessageKind::kQueryEndSession});
    query_waiting_ = true;
  } catch (...) {
    CaptureCurrentException();
    if (session_) session_->AnswerQuery(true);
  }
}

void QtWindowSystem::WithdrawQuery() {
  query_waiting_ = false;
  waiting_.Remove(MessageKind::kQueryEndSession);
}

void QtWindowSystem::EndSession() {
  if (!window_) return;  // the program is ending already
  try {
    waiting_.Post(Message{MessageKind::kEndSession});
  } catch (...) {
    CaptureCurrentException();
  }
}

// --- time and sound ---

void QtWindowSystem::Sleep(int milliseconds) { presenter_.Sleep(milliseconds); }

void QtWindowSystem::Beep() { QApplication::beep(); }

std::int64_t QtWindowSystem::NowMilliseconds() const { return clock_.elapsed(); }

// --- modal message box ---

std::optional<BoxAnswer> QtWindowSystem::ShowMessageBox(const MessageBoxRequest& request) {
  presenter_.PresentBeforeBox();  // the box's own loop paints it
  QWidget* owner = request.owned_by_main_window ? window_.get() : nullptr;
  // On the heap and watched: the box must not outlive an owner that goes away.
  QPointer<QMessageBox> box = new QMessageBox(QtIconFor(request.icon), BoxTextFromCp932(request.caption),
                                              BoxTextFromCp932(request.text), QtButtonsFor(request.buttons), owner);
  box->setTextFormat(Qt::PlainText);  // the text is shown as it is, never as markup
  box->setDefaultButton(QtDefaultButtonFor(request.buttons));
  std::optional<BoxAnswer> answer;
  {
    const InsideQt inside(*this);
    box->exec();  // the modal loop: the main window repaints, keys go to the box
    if (box) {
      if (QAbstractButton* clicked = box->clickedButton()) answer = AnswerForQtButton(box->standardButton(clicked));
      delete box.data();
    }
  }
  RethrowCaught();
  return answer;
}

// --- clipboard ---

ClipboardResult QtWindowSystem::SetClipboardText(const std::string& utf8) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return ClipboardResult::kCannotOpen;
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  clipboard->setText(text, QClipboard::Clipboard);
  // The platform may refuse us the clipboard; it then holds someone else's data.
  if (clipboard->text(QClipboard::Clipboard) != text) return ClipboardResult::kSystemFailure;
  return ClipboardResult::kOk;
}

ClipboardResult QtWindowSystem::SetClipboardPicture(const std::uint32_t* pixels, int width, int height) {
  if (pixels == nullptr || width <= 0 || height <= 0) return ClipboardResult::kSystemFailure;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return ClipboardResult::kCannotOpen;
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return ClipboardResult::kNoMemory;
  for (int y = 0; y < height; ++y) {
    std::memcpy(image.scanLine(y), pixels + static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width) * 4);
  }
  clipboard->setImage(image, QClipboard::Clipboard);
  const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
  if (data == nullptr || !data->hasImage()) return ClipboardResult::kSystemFailure;
  return ClipboardResult::kOk;
}

}  // namespace glidebox
