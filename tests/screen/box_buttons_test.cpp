// The buttons of each message-box set, as the backends that draw or map them
// read them.
#include "screen/window_system/box_buttons.h"

#include <gtest/gtest.h>

#include <vector>

namespace glidebox {
namespace {

// BoxButtons gives the answers in order and Offers tells whether one belongs to a set; the two are
// checked against the same table so that they can't drift apart.
TEST(BoxButtons, EachSetGivesItsAnswersLeftToRightTheDefaultFirst) {
  using A = BoxAnswer;
  struct Case {
    ButtonSet buttons;
    std::vector<BoxAnswer> answers;
  };
  const Case cases[] = {
      {ButtonSet::kOk, {A::kOk}},
      {ButtonSet::kOkCancel, {A::kOk, A::kCancel}},
      {ButtonSet::kAbortRetryIgnore, {A::kAbort, A::kRetry, A::kIgnore}},
      {ButtonSet::kYesNoCancel, {A::kYes, A::kNo, A::kCancel}},
      {ButtonSet::kYesNo, {A::kYes, A::kNo}},
      {ButtonSet::kRetryCancel, {A::kRetry, A::kCancel}},
  };
  for (const Case& c : cases) {
    const auto answers = BoxButtons(c.buttons);
    // Copied into a vector so that one comparison covers both the number of answers and their
    // order.
    EXPECT_EQ(std::vector<BoxAnswer>(answers.begin(), answers.end()), c.answers) << static_cast<int>(c.buttons);
    // Runs through the answer values up to kNo, so that Offers must also refuse those that a set
    // doesn't list.
    for (int a = 0; a <= static_cast<int>(A::kNo); ++a) {
      const auto answer = static_cast<BoxAnswer>(a);
      const bool offered = std::find(c.answers.begin(), c.answers.end(), answer) != c.answers.end();
      EXPECT_EQ(Offers(c.buttons, answer), offered) << static_cast<int>(c.buttons) << " " << a;
    }
  }
}

}  // namespace
}  // namespace glidebox
