#include "frame/run_time.h"

#include <cstdio>
#include <utility>

#include "frame/frame_texts.h"
#include "platform/platform.h"
#include "screen/main_form.h"

namespace glidebox {

namespace {

// Unwinds the main routine at the end of the program; only RunTime::Run catches
// it. Deliberately not a std::exception, so that no general handler on the way
// mistakes the end of the program for a failure.
struct ProgramEndSignal {};

std::tm LocalTimeNow() { return platform::LocalTime(std::time(nullptr)); }

}  // namespace

RunTime::RunTime(WindowSystem& windows, std::string base_name, ErrorCatalogue catalogue, ErrorRecordStore store)
    : windows_(windows),
      box_caption_(BoxCaptionFor(base_name)),
      catalogue_(std::move(catalogue)),
      store_(std::move(store)),
      local_time_(LocalTimeNow) {}

bool RunTime::Run(const std::function<void()>& routine) {
  try {
    routine();
    return false;
  } catch (const ProgramEndSignal&) {
    return true;
  }
}

std::string RunTime::ReportLine(std::uint16_t statement, int error_number) {
  char line[128];
  std::snprintf(line, sizeof line, std::string(texts::kReportLine).c_str(), kModuleName, unsigned{statement},
                error_number);
  return line;
}

std::string RunTime::InterruptLine(std::uint16_t statement) {
  char line[128];
  std::snprintf(line, sizeof line, std::string(texts::kInterruptLine).c_str(), std::string(texts::kInterrupted).c_str(),
                kModuleName, unsigned{statement}, std::string(texts::kKeyRequest).c_str());
  return line;
}

bool RunTime::FormExists() const { return form_ != nullptr && form_->Exists(); }

void RunTime::CheckPoint() {
  if (countdown_ == 0) {
    countdown_ = kReloadValue;
    if (PumpMessages()) ProgramEnd();
  } else {
    --countdown_;
  }
  // A confirmed close has destroyed the window: nothing more of the game runs.
  if (form_ != nullptr && !form_->Exists()) ProgramEnd();
  if (interrupt_pending_) TakeInterrupt();
}

bool RunTime::PumpMessages() {
  const bool keyboard_only = event_depth_ > 0;
  if (keyboard_only && !(windows_.IsKeyHeld(VirtualKey::kControl) && windows_.IsKeyHeld(VirtualKey::kC))) {
    return false;
  }
  return DispatchWaitingMessages(keyboard_only);
}

bool RunTime::DispatchWaitingMessages(bool keyboard_only) {
  while (windows_.PeekMessage(keyboard_only)) {
    const std::optional<Message> message = windows_.TakeMessage(keyboard_only);
    if (!message) break;
    if (message->kind == MessageKind::kQuit) return true;
    if (FormExists()) form_->Dispatch(*message);
  }
  return false;
}

short RunTime::QueryClose(short close_mode) {
  if (!query_close_) return 0;  // a form without a handler closes without asking
  // No second event begins while one runs. A log-off query that the desktop
  // sends while the close question is open is refused rather than asked twice;
  // the player is answering the first question.
  if (event_depth_ > 0) return -1;
  short cancel = 0;
  // While the handler runs an event is in progress; afterwards the statement that
  // was interrupted by it is the statement in progress again.
  struct EventInProgress {
    RunTime& frame;
    std::uint16_t statement;
    explicit EventInProgress(RunTime& f) : frame(f), statement(f.statement_number_) { ++frame.event_depth_; }
    ~EventInProgress() {
      --frame.event_depth_;
      frame.statement_number_ = statement;
    }
  } event(*this);
  query_close_(cancel, close_mode);
  return cancel;
}

void RunTime::TakeInterrupt() {
  interrupt_pending_ = false;
  KeyPrompt(true);
  ending_ = true;
  ProgramEnd();
}

void RunTime::Raise(int number) {
  if (error_guard_ || number == 0) return;
  error_number_ = number;
  error_statement_ = statement_number_;
  error_guard_ = true;
  ErrorReport();
  ending_ = true;
  ProgramEnd();
}

void RunTime::ErrorReport() {
  const std::string line = ReportLine(error_statement_, error_number_);
  // A store that cannot be written has said so on standard error; the report goes on.
  store_.Write(ErrorRecord{kModuleName, error_statement_, error_number_, FormatRecordTime(local_time_())});
  const std::optional<std::string_view> text = catalogue_.Text(error_number_);
  if (FormExists()) {
    form_->WriteText(line);
    if (text) form_->WriteText("\r\n" + std::string(*text));
    KeyPrompt(false);
  } else {
    ShowFrameBox(text ? line + "\n" + std::string(*text) : line);
  }
}

void RunTime::KeyPrompt(bool interrupted) {
  ++prompt_count_;
  const std::string text = interrupted ? InterruptLine(statement_number_) : std::string(texts::kKeyRequest);
  if (FormExists()) {
    MainForm& form = *form_;
    const bool was_disabled = !windows_.IsMainWindowEnabled();
    if (was_disabled) {
      windows_.SetMainWindowEnabled(true);
      windows_.FocusMainWindow();
    }
    form.WriteText(text);
    form.key_queue().Clear();  // a key typed before the prompt does not answer it
    form.Repaint();
    const bool cursor_was_visible = form.text_layer().cursor_visible();
    form.SetTextCursorVisible(true);
    if (!form.WaitForKeyCode() || !form.Exists()) ProgramEnd();
    if (was_disabled) windows_.SetMainWindowEnabled(false);
    form.SetTextCursorVisible(cursor_was_visible);
    form.key_queue().Clear();
    form.WriteText("\r\n");
  } else {
    ShowFrameBox(text);
  }
  --prompt_count_;
}

void RunTime::ProgramEnd() {
  if (!in_program_end_) {
    in_program_end_ = true;
    error_guard_ = true;  // nothing raised while the program ends is reported
    DispatchWaitingMessages(false);
    if (FormExists()) {
      Message close;
      close.kind = MessageKind::kClose;
      close.close_flag = 1;  // close without asking
      form_->Dispatch(close);
      DispatchWaitingMessages(false);
    }
  }
  throw ProgramEndSignal{};
}

void RunTime::ShowFrameBox(const std::string& cp932_text) {
  MessageBoxRequest box;
  box.caption = box_caption_;
  box.text = cp932_text;
  box.buttons = ButtonSet::kOk;
  box.icon = BoxIcon::kExclamation;
  box.owned_by_main_window = false;  // there is no window to own it
  windows_.ShowMessageBox(box);
}

}  // namespace glidebox
