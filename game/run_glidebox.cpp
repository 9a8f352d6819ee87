#include "game/run_glidebox.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "frame/error_catalogue.h"
#include "frame/error_record.h"
#include "frame/frame_texts.h"
#include "frame/run_time.h"
#include "errors/run_time_error.h"
#include "game/glidebox_game.h"
#include "platform/platform.h"
#include "screen/main_form.h"
#include "screen/text/cp932.h"

namespace glidebox {

namespace {

// The executable's file name without its folder and its last extension.
std::string BaseName(const std::string& executable_path) {
  std::string name = platform::PathToUtf8(platform::PathFromUtf8(executable_path).stem());
  return name.empty() ? "glidebox" : name;
}

// The window could not be made: a box owned by no window, and a line for whoever
// started the program from a terminal.
void ReportNoWindow(WindowSystem& windows, const MainForm& form) {
  const std::string& base_name = form.config().base_name;
  MessageBoxRequest box;
  box.caption = form.BoxCaption();
  box.text = std::string(texts::kCannotOpenWindow);
  box.buttons = ButtonSet::kOk;
  box.icon = BoxIcon::kStop;
  box.owned_by_main_window = false;
  windows.ShowMessageBox(box);
  std::fprintf(stderr, "%s: the window cannot be opened\n", base_name.c_str());
}

// The error texts cannot be read: told once, before the window opens, in a box
// owned by no window, so that the game's own pictures stay as they are. The
// file is named when code page 932 can hold its name.
void ReportUnreadableCatalogue(WindowSystem& windows, const std::string& base_name, const std::filesystem::path& file) {
  const std::string format(texts::kNoErrorCatalogue);
  const std::optional<std::string> name = Utf8ToCp932(platform::PathToUtf8(file));
  const std::size_t at = format.find("%s");
  MessageBoxRequest box;
  box.caption = BoxCaptionFor(base_name);
  box.text = format.substr(0, at) + (name ? *name : std::string(ErrorCatalogue::kFileName)) + format.substr(at + 2);
  box.buttons = ButtonSet::kOk;
  box.icon = BoxIcon::kExclamation;
  box.owned_by_main_window = false;
  windows.ShowMessageBox(box);
}

// Whatever way the run ends, the window is destroyed through the form, so that
// the observer has its last look before the window goes.
class WindowCloser {
 public:
  explicit WindowCloser(MainForm& form) : form_(form) {}
  ~WindowCloser() {
    if (form_.Exists()) form_.Destroy();
  }
  WindowCloser(const WindowCloser&) = delete;
  WindowCloser& operator=(const WindowCloser&) = delete;

 private:
  MainForm& form_;
};

}  // namespace

int RunGlidebox(WindowSystem& windows, TextRasteriser& text, const ProgramOptions& options, GameState& state,
                GameObserver* observer) {
  // Start-up: the base name, the frame with its fixed options (the interrupt is
  // enabled from the start), the window, then the main routine.
  const std::string base_name = BaseName(options.executable_path);
  const std::filesystem::path data_dir =
      options.data_dir ? *options.data_dir : ErrorCatalogue::DefaultFolder(options.executable_path);
  const std::filesystem::path catalogue_file = data_dir / ErrorCatalogue::kFileName;
  bool catalogue_unreadable = false;
  ErrorCatalogue catalogue = ErrorCatalogue::Load(catalogue_file, &catalogue_unreadable);
  if (catalogue_unreadable && options.tell_unreadable_catalogue) {
    ReportUnreadableCatalogue(windows, base_name, catalogue_file);
  }
  RunTime frame(windows, base_name, std::move(catalogue),
                options.keep_error_record
                    ? ErrorRecordStore(options.state_dir ? options.state_dir : ErrorRecordStore::DefaultFolder())
                    : ErrorRecordStore::KeepingNothing());
  ScopedErrorSink errors(frame);

  int exit_code = 0;
  frame.Run([&] {
    ScreenConfig config;
    config.base_name = base_name;
    MainForm form(windows, text, frame, config);
    RunTime::FormAttachment attached(frame, form);
    if (observer != nullptr) form.SetBeforeDestroy([observer, &form] { observer->OnWindowClosing(form); });
    WindowCloser closer(form);
    if (!form.Open(options.show)) {
      ReportNoWindow(windows, form);
      exit_code = 1;
      return;
    }
    if (observer != nullptr) observer->OnWindowOpened(form);

    GlideboxGame game(state, form, frame, observer);
    frame.SetQueryCloseHandler(
        [&game](short& cancel, short close_mode) { game.MainForm_QueryClose(cancel, close_mode); });
    struct HandlerRemover {
      RunTime& frame;
      ~HandlerRemover() { frame.SetQueryCloseHandler(nullptr); }
    } remover{frame};
    game.MainRoutine();
  });
  return exit_code;
}

}  // namespace glidebox
