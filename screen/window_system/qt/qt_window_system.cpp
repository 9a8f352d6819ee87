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

QtWindowSystem::QtWindowSystem() {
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
  changed_.Clear();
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
    const int width = picture.Width();
    const int height = picture.Height();
    shown_.Reset(width > 0 && height > 0 ? picture.Pixels() : nullptr, width, height);
    window_ = std::make_unique<QtMainWindow>(window_spec, shown_,
                                             [this](const Message& message) { waiting_.push_back(message); });
  } catch (const std::bad_alloc&) {
    return false;
  }
  window_->SetResized([this](int width, int height) {
    if (resize_handler_) resize_handler_(width, height);
  });
  pace_.Reset(screen->refreshRate());
  // The top-left corner of the screen, where the platform lets a window choose.
  window_->move(screen->availableGeometry().topLeft());
  switch (window_spec.show) {
    case ShowState::kMinimised: window_->showMinimized(); break;
    case ShowState::kMaximised: window_->showMaximized(); break;
    case ShowState::kNormal: window_->show(); break;
  }
  picture_ = &picture;
  changed_.Clear();
  return true;
}

void QtWindowSystem::DestroyMainWindow() {
  if (!window_) return;
  // The last picture is shown, however briefly, before the window goes.
  try {
    Present(true);
  } catch (...) {
    // A picture that cannot be read any more is simply not shown.
  }
  frame_due_.stop();
  window_->CloseForGood();
  if (inside_qt_ > 0) {
    closed_window_ = std::move(window_);
  } else {
    window_.reset();
  }
  picture_ = nullptr;
  changed_.Clear();
  // Messages for the window go with it; the quit message is the thread's own.
  KeepOnlyQuit(waiting_);
  // A log-off query that went with them, or was never answered: the program
  // is ending, so it agrees.
  AnswerEndSession(true);
}

bool QtWindowSystem::MainWindowExists() const { return window_ != nullptr; }

void QtWindowSystem::Invalidate(const PixelRect& changed) {
  if (!window_ || changed.Empty()) return;
  changed_.Add(changed);
}

void QtWindowSystem::Present(bool now) {
  if (!window_ || changed_.Empty()) return;
  const std::vector<PixelRect> changed = changed_.rects();
  changed_.Clear();
  frame_due_.stop();
  // Only pixels that differ from what is shown go to the display; a
  // presentation that changes nothing is no frame.
  const QRegion differing = shown_.Take(picture_->Pixels(), changed);
  if (differing.isEmpty()) return;
  pace_.Framed(Clock::now());
  window_->ShowPicture(differing, now);
}

void QtWindowSystem::PresentIfDue() {
  if (!changed_.Empty() && pace_.Due(Clock::now())) Present(false);
}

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

std::optional<Message> QtWindowSystem::PeekMessage(bool keyboard_only) {
  // The program looks about 21 times a step; asking Qt each time would cost
  // more than the step's drawing. Once every little while is as prompt as a
  // person can tell.
  const Clock::time_point now = Clock::now();
  if (now - last_events_ >= kEventInterval) {
    last_events_ = now;
    ProcessEvents(false);
  }
  const std::optional<std::size_t> first = FirstWaiting(waiting_, keyboard_only);
  if (!first) return std::nullopt;
  return waiting_[*first];
}

std::optional<Message> QtWindowSystem::TakeMessage(bool keyboard_only) {
  std::optional<std::size_t> first = FirstWaiting(waiting_, keyboard_only);
  if (!first) {
    ProcessEvents(false);
    first = FirstWaiting(waiting_, keyboard_only);
  }
  if (!first) return std::nullopt;
  const Message message = waiting_[*first];
  waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(*first));
  return message;
}

void QtWindowSystem::WaitMessage() {
  PresentIfDue();  // painted by the event processing below
  ProcessEvents(false);
  // Blocks inside Qt's event loop until something arrives: no processor time.
  // A presentation held back for the display's pace wakes the wait when due.
  while (waiting_.empty()) {
    if (!changed_.Empty() && window_) {
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(pace_.NextFrame() - Clock::now());
      frame_due_.start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(wait.count(), 0)));
    }
    ProcessEvents(true);
    PresentIfDue();
  }
  frame_due_.stop();
}

void QtWindowSystem::PostQuit() { waiting_.push_back(Message{MessageKind::kQuit}); }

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
    waiting_.push_back(Message{MessageKind::kQueryEndSession});
    query_waiting_ = true;
  } catch (...) {
    CaptureCurrentException();
    if (session_) session_->AnswerQuery(true);
  }
}

void QtWindowSystem::WithdrawQuery() {
  query_waiting_ = false;
  std::erase_if(waiting_, [](const Message& m) { return m.kind == MessageKind::kQueryEndSession; });
}

void QtWindowSystem::EndSession() {
  if (!window_) return;  // the program is ending already
  try {
    waiting_.push_back(Message{MessageKind::kEndSession});
  } catch (...) {
    CaptureCurrentException();
  }
}

// --- time and sound ---

void QtWindowSystem::Sleep(int milliseconds) {
  // No event is handled during a pause, but what was drawn reaches the screen:
  // at once when a display refresh has passed since the last frame, else as
  // soon as one has, part-way through the pause. The pause lasts as long either
  // way; one of no length presents only what is due.
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
  if (!changed_.Empty()) {
    const Clock::time_point due = pace_.NextFrame();
    if (due < end) {
      if (due > Clock::now()) std::this_thread::sleep_until(due);
      Present(true);
    }
  }
  if (milliseconds > 0) std::this_thread::sleep_until(end);
}

void QtWindowSystem::Beep() { QApplication::beep(); }

std::int64_t QtWindowSystem::NowMilliseconds() const { return clock_.elapsed(); }

// --- modal message box ---

std::optional<BoxAnswer> QtWindowSystem::ShowMessageBox(const MessageBoxRequest& request) {
  Present(false);  // the box's own loop paints it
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
