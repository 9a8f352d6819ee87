#pragma once
// The run-time frame: it runs the game's main routine, hands window messages to
// the window at the routine's check points, takes the interrupt key, reports
// run-time errors that nothing traps, and ends the program in order.
//
// Everything runs on the program's one thread. The program ends by unwinding:
// ProgramEnd throws a signal of the frame's own that only Run catches, so every
// object on the way releases what it holds and the entry returns normally.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "frame/error_catalogue.h"
#include "frame/error_record.h"
#include "errors/run_time_error.h"
#include "screen/frame_hooks.h"
#include "screen/window_system/window_system.h"

namespace glidebox {

class MainForm;

class RunTime : public FrameHooks, public RunTimeErrorSink {
 public:
  // Check points that pass between two that process messages: every 11th does.
  static constexpr int kReloadValue = 10;
  // The name of the game's program text, in reports and in the error record.
  static constexpr const char* kModuleName = "glidebox";

  // `base_name` (UTF-8) followed by ".EXE" is the caption of the frame's own boxes.
  RunTime(WindowSystem& windows, std::string base_name, ErrorCatalogue catalogue, ErrorRecordStore store);

  // The form whose window procedure receives the messages, for as long as the
  // attachment lives.
  class FormAttachment {
   public:
    FormAttachment(RunTime& frame, MainForm& form) : frame_(frame) { frame_.form_ = &form; }
    ~FormAttachment() { frame_.form_ = nullptr; }
    FormAttachment(const FormAttachment&) = delete;
    FormAttachment& operator=(const FormAttachment&) = delete;

   private:
    RunTime& frame_;
  };

  // The form's close-request handler: sets `cancel` nonzero to refuse.
  using QueryCloseHandler = std::function<void(short& cancel, short close_mode)>;
  void SetQueryCloseHandler(QueryCloseHandler handler) { query_close_ = std::move(handler); }

  // Local time for the error record (tests fix it).
  void SetClock(std::function<std::tm()> local_time) { local_time_ = std::move(local_time); }

  // Runs `routine` until it returns or the program ends; true when it ended
  // through ProgramEnd. Every other exception passes through.
  bool Run(const std::function<void()>& routine);

  // --- what the game's statements call ---
  // Begins every statement: counts down to the next message processing, which
  // may end the program, and takes a pending interrupt.
  void CheckPoint();
  // A statement: its check point, then its number (so that during a check point
  // the number of the statement before is still set).
  void Statement(std::uint16_t number) {
    CheckPoint();
    statement_number_ = number;
  }
  // Handles the waiting messages; true when it met the quit message. While an
  // event handler runs only keyboard messages pass, and only while Ctrl and C
  // are both held.
  bool PumpMessages();

  // --- FrameHooks ---
  void MarkInterrupt() override { interrupt_pending_ = true; }
  [[noreturn]] void TakeInterrupt() override;
  [[noreturn]] void EndProgram() override { ProgramEnd(); }
  bool CloseWithoutAsking() const override { return prompt_count_ > 0 || ending_ || in_program_end_; }
  short QueryClose(short close_mode) override;

  // --- RunTimeErrorSink ---
  // Ignored while the error guard is set (or for 0); otherwise reported, and the
  // program ends.
  void Raise(int number) override;

  // --- state, for the entry and for tests ---
  std::uint16_t statement_number() const { return statement_number_; }
  int event_depth() const { return event_depth_; }
  int prompt_count() const { return prompt_count_; }
  bool error_guard() const { return error_guard_; }
  bool ending() const { return ending_; }
  bool interrupt_pending() const { return interrupt_pending_; }
  int error_number() const { return error_number_; }
  std::uint16_t error_statement() const { return error_statement_; }

  // "\r\nglidebox [12行]:エラー[5]" and the interrupt line, code page 932.
  static std::string ReportLine(std::uint16_t statement, int error_number);
  static std::string InterruptLine(std::uint16_t statement);

 private:
  bool FormExists() const;
  // Takes and dispatches the waiting messages (only keyboard ones if asked), up
  // to the quit message or until none waits; true when it met the quit message.
  bool DispatchWaitingMessages(bool keyboard_only);
  void ErrorReport();
  void KeyPrompt(bool interrupted);
  [[noreturn]] void ProgramEnd();
  void ShowFrameBox(const std::string& cp932_text);

  WindowSystem& windows_;
  std::string box_caption_;  // code page 932
  ErrorCatalogue catalogue_;
  ErrorRecordStore store_;
  std::function<std::tm()> local_time_;
  QueryCloseHandler query_close_;
  MainForm* form_ = nullptr;

  std::int32_t countdown_ = 0;
  std::int32_t event_depth_ = 0;
  std::int32_t prompt_count_ = 0;
  bool ending_ = false;
  bool error_guard_ = false;
  bool in_program_end_ = false;
  bool interrupt_pending_ = false;
  std::uint16_t statement_number_ = 0;
  int error_number_ = 0;
  std::uint16_t error_statement_ = 0;
};

}  // namespace glidebox
