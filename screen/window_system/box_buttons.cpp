/*
 * Maps each button set to a fixed list of answers in display order.
 */
#include "screen/window_system/box_buttons.h"

namespace glidebox {
namespace {

using A = BoxAnswer;
constexpr BoxAnswer kOkAnswers[] = {A::kOk};
constexpr BoxAnswer kOkCancelAnswers[] = {A::kOk, A::kCancel};
constexpr BoxAnswer kAbortRetryIgnoreAnswers[] = {A::kAbort, A::kRetry, A::kIgnore};
constexpr BoxAnswer kYesNoCancelAnswers[] = {A::kYes, A::kNo, A::kCancel};
constexpr BoxAnswer kYesNoAnswers[] = {A::kYes, A::kNo};
constexpr BoxAnswer kRetryCancelAnswers[] = {A::kRetry, A::kCancel};

}  // namespace

// The spans view constant arrays that live as long as the program, so callers may keep them.
std::span<const BoxAnswer> BoxButtons(ButtonSet buttons) {
  switch (buttons) {
    case ButtonSet::kOk: return kOkAnswers;
    case ButtonSet::kOkCancel: return kOkCancelAnswers;
    case ButtonSet::kAbortRetryIgnore: return kAbortRetryIgnoreAnswers;
    case ButtonSet::kYesNoCancel: return kYesNoCancelAnswers;
    case ButtonSet::kYesNo: return kYesNoAnswers;
    case ButtonSet::kRetryCancel: return kRetryCancelAnswers;
  }
  // Reached for a value outside the enumeration; the span is never empty, so taking its front() is
  // valid.
  return kOkAnswers;
}

}  // namespace glidebox
