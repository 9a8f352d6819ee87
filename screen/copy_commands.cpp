// The two copy commands of the window menu: the text layer as plain text, and
// the picture (surface with the text layer over it) as a bitmap.

#include <new>
#include <string>

#include "screen/screen_texts.h"
#include "screen/main_form.h"
#include "screen/text/cp932.h"

namespace glidebox {

void MainForm::CopyText() {
  ClipboardResult result = ClipboardResult::kOk;
  try {
    result = windows_.SetClipboardText(Cp932ToUtf8(text_layer_.ClipboardText()));
  } catch (const std::bad_alloc&) {
    result = ClipboardResult::kNoMemory;
  }
  ReportCopyFailure(result);
}

void MainForm::CopyPicture() {
  ClipboardResult result = ClipboardResult::kOk;
  try {
    result = windows_.SetClipboardPicture(Pixels(), Width(), Height());
  } catch (const std::bad_alloc&) {
    result = ClipboardResult::kNoMemory;
  }
  ReportCopyFailure(result);
}

// A failed copy is told in a stop box and changes nothing else.
void MainForm::ReportCopyFailure(ClipboardResult result) {
  std::string_view text;
  switch (result) {
    case ClipboardResult::kOk: return;
    case ClipboardResult::kNoMemory: text = texts::kNotEnoughMemory; break;
    case ClipboardResult::kSystemFailure: text = texts::kSystemFailure; break;
    case ClipboardResult::kCannotOpen: text = texts::kCannotOpenClipboard; break;
  }
  MessageBoxRequest request;
  request.caption = BoxCaption();
  request.text = std::string(text);
  request.buttons = ButtonSet::kOk;
  request.icon = BoxIcon::kStop;
  request.owned_by_main_window = Exists();
  windows_.ShowMessageBox(request);
}

}  // namespace glidebox
