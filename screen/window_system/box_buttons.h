#pragma once
// The buttons of each set a message box may show, as the answers they give:
// what a backend that draws its own box (the browser's page), one that maps them
// to its toolkit's buttons (Qt) and one that answers for a script (headless)
// all go by.

#include <algorithm>
#include <span>

#include "screen/window_system/window_system.h"

namespace glidebox {

// The answers of `buttons`, left to right; the first is the default button.
std::span<const BoxAnswer> BoxButtons(ButtonSet buttons);

inline bool Offers(ButtonSet buttons, BoxAnswer answer) {
  const std::span<const BoxAnswer> answers = BoxButtons(buttons);
  return std::find(answers.begin(), answers.end(), answer) != answers.end();
}

}  // namespace glidebox
