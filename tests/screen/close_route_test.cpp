// The close request, the log-off query and the message box.

#include <gtest/gtest.h>

#include <vector>

#include "game/texts.h"
#include "tests/screen/form_fixture.h"

namespace glidebox::testing {
namespace {

using CloseRoute = FormTest;

// A close is either carried out at once or put to QueryClose first. Destroying the window, posting
// the quit and emptying the key queue go together: a case shows all three or none.
TEST_F(CloseRoute, WhenTheCloseIsAskedAndWhatFollows) {
  struct Case {
    const char* what;
    int close_flag;
    bool without_asking;
    // In the two cases that aren't asked this is -1, a refusal, so the window could not go if the
    // answer were consulted after all.
    short cancel;
    bool asked;
    bool destroyed;
  };
  const Case cases[] = {
      {"the frame's own close (flag 1)", 1, false, -1, false, true},
      {"while a key prompt waits or the program ends", 0, true, -1, false, true},
      {"answered no", 0, false, -1, true, false},
      {"cancel any nonzero value", 0, false, 1, true, false},
      {"answered yes", 0, false, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // These hide the fixture's members of the same names: a close that succeeds destroys the
    // window, so each case needs a form of its own.
    FakeWindowSystem windows;
    FakeHooks hooks;
    MainForm form(windows, font, hooks);
    ASSERT_TRUE(form.Open(ShowState::kNormal));
    hooks.close_without_asking = c.without_asking;
    hooks.cancel = c.cancel;
    // A waiting key shows afterwards whether the close threw the queue away.
    form.key_queue().Push('q');

    form.Dispatch(Kind(MessageKind::kClose, c.close_flag));

    // A close passes mode 0 to QueryClose; the log-off query below passes 2.
    EXPECT_EQ(hooks.close_modes, c.asked ? std::vector<short>{0} : std::vector<short>{});
    EXPECT_EQ(form.Exists(), !c.destroyed);
    EXPECT_EQ(windows.destroyed, c.destroyed ? 1 : 0);
    EXPECT_EQ(windows.quits_posted, c.destroyed ? 1 : 0);
    EXPECT_EQ(form.key_queue().Empty(), c.destroyed);  // a refused close keeps everything
  }
}

// A refusal leaves nothing behind that would answer the next close: QueryClose runs three times,
// and the third answer, 0, lets the window go.
TEST_F(CloseRoute, RefusedThenClosedAgainAsksEachTime) {
  hooks.cancel = -1;
  form.Dispatch(Kind(MessageKind::kClose));
  form.Dispatch(Kind(MessageKind::kClose));
  hooks.cancel = 0;
  form.Dispatch(Kind(MessageKind::kClose));
  EXPECT_EQ(hooks.close_modes, (std::vector<short>{0, 0, 0}));
  EXPECT_FALSE(form.Exists());
  // Another close for the window that is gone changes nothing.
  form.Dispatch(Kind(MessageKind::kClose, 1));
  // Flag 1 closes an open window without a question, so only the window's absence keeps these
  // counts at 1.
  EXPECT_EQ(windows.destroyed, 1);
  EXPECT_EQ(windows.quits_posted, 1);
}

TEST_F(CloseRoute, TheBeforeDestroyNoticeSeesTheWindowOnceMore) {
  int notices = 0;
  form.SetBeforeDestroy([&] {
    ++notices;
    // The fake clears this flag in DestroyMainWindow, so the notice has to run before that call.
    EXPECT_TRUE(windows.exists);
  });
  form.Dispatch(Kind(MessageKind::kClose, 1));
  // The window is already gone, so a second Destroy must not give the notice again.
  form.Destroy();
  EXPECT_EQ(notices, 1);
}

TEST_F(CloseRoute, LogOffQueryIsAnsweredAndNeverDestroys) {
  struct Case {
    const char* what;
    bool without_asking;
    short cancel;
    bool asked;
    bool agree;
  };
  const Case cases[] = {
      {"yes", false, 0, true, true},
      {"no", false, -1, true, false},
      {"while a key prompt waits", true, -1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture's form serves all the cases, as the query leaves its window open; the records
    // are emptied so that each case sees only its own entries.
    hooks.close_modes.clear();
    windows.end_session_answers.clear();
    hooks.close_without_asking = c.without_asking;
    hooks.cancel = c.cancel;
    form.Dispatch(Kind(MessageKind::kQueryEndSession));
    EXPECT_EQ(hooks.close_modes, c.asked ? std::vector<short>{2} : std::vector<short>{});
    // Agreement is the reverse of cancel: 0 gives true and -1 gives false. When no question is
    // asked the answer is true, even with cancel at -1.
    EXPECT_EQ(windows.end_session_answers, std::vector<bool>{c.agree});
    EXPECT_TRUE(form.Exists());
    EXPECT_EQ(windows.destroyed, 0);
  }
}

TEST_F(CloseRoute, TheSessionsEndDestroysWithoutAsking) {
  for (const bool without_asking : {false, true}) {
    SCOPED_TRACE(without_asking ? "while a key prompt waits" : "during play");
    FakeWindowSystem windows;
    FakeHooks hooks;
    MainForm form(windows, font, hooks);
    ASSERT_TRUE(form.Open(ShowState::kNormal));
    hooks.close_without_asking = without_asking;
    hooks.cancel = -1;  // a question, were one asked, would refuse

    form.Dispatch(Kind(MessageKind::kEndSession));
    EXPECT_TRUE(hooks.close_modes.empty());
    // Only the query is answered; the end of the session is a notice, so no answer may be sent for
    // it.
    EXPECT_TRUE(windows.end_session_answers.empty());
    EXPECT_FALSE(form.Exists());
    EXPECT_EQ(windows.destroyed, 1);
    EXPECT_EQ(windows.quits_posted, 1);
    // A second end for the window that is gone changes nothing.
    form.Dispatch(Kind(MessageKind::kEndSession));
    EXPECT_EQ(windows.quits_posted, 1);
  }
}

TEST_F(CloseRoute, ASentLogOffQueryGoesThroughTheWindowProcedure) {
  ASSERT_TRUE(windows.sent_handler);
  hooks.cancel = -1;
  // Calls the handler that the form registered, without putting the message in the queue. The
  // answer must therefore come from the handler itself, not from a later turn of the message loop.
  windows.sent_handler(Kind(MessageKind::kQueryEndSession));
  EXPECT_EQ(windows.end_session_answers, std::vector<bool>{false});
}

using MessageDialogTest = FormTest;

TEST_F(MessageDialogTest, ShowsTheBoxOverTheWindowAndAnswersByTheButton) {
  struct Case {
    // nullopt stands for a box that failed to open; it gives 0, the same number as kOk.
    std::optional<BoxAnswer> pressed;
    int answer;
  };
  const Case cases[] = {
      {BoxAnswer::kOk, 0},     {BoxAnswer::kCancel, 1}, {BoxAnswer::kAbort, 2}, {BoxAnswer::kRetry, 3},
      {BoxAnswer::kIgnore, 4}, {BoxAnswer::kYes, 5},    {BoxAnswer::kNo, 6},    {std::nullopt, 0},
  };
  for (const Case& c : cases) {
    windows.box_answers.push_back(c.pressed);
    EXPECT_EQ(form.MessageDialog(0, texts::kCloseCaption, texts::kCloseQuestion, 4, 0), c.answer);
  }
  ASSERT_EQ(windows.boxes.size(), std::size(cases));
  const MessageBoxRequest& box = windows.boxes[0];
  EXPECT_EQ(box.caption, texts::kCloseCaption);
  EXPECT_EQ(box.text, texts::kCloseQuestion);
  // Button code 4 and icon code 0 in the calls above arrive as kYesNo and kStop.
  EXPECT_EQ(box.buttons, ButtonSet::kYesNo);
  EXPECT_EQ(box.icon, BoxIcon::kStop);
  EXPECT_TRUE(box.owned_by_main_window);
}

// The codes are the enumerators' own values, 0 to 5 for buttons and 0 to 4 for icons. No answers
// are scripted, so the fake presses kOk each time.
TEST_F(MessageDialogTest, EveryButtonSetAndIconCode) {
  for (int buttons = 0; buttons <= 5; ++buttons) {
    for (int icon = 0; icon <= 4; ++icon) {
      form.MessageDialog(0, "c", "t", buttons, icon);
      EXPECT_EQ(static_cast<int>(windows.boxes.back().buttons), buttons);
      EXPECT_EQ(static_cast<int>(windows.boxes.back().icon), icon);
    }
  }
}

TEST_F(MessageDialogTest, Errors) {
  struct Case {
    int form, buttons, icon, error;
  };
  // A first argument other than 0 raises error 1002. A button code outside 0 to 5 or an icon code
  // outside 0 to 4 raises error 5; the values used lie just beyond each end.
  const Case cases[] = {{1, 4, 0, 1002}, {-1, 4, 0, 1002}, {0, 6, 0, 5}, {0, -1, 0, 5}, {0, 4, 5, 5}, {0, 4, -1, 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorRaisedBy([&] { form.MessageDialog(c.form, "c", "t", c.buttons, c.icon); }), c.error);
  }
  // The arguments are checked before the box is shown, so a bad call never reaches the window
  // system.
  EXPECT_TRUE(windows.boxes.empty());
  ErrorRecorder ignoring(ErrorRecorder::Mode::kIgnore);
  // When the error is ignored the call carries on, returns 0 and still shows no box.
  EXPECT_EQ(form.MessageDialog(0, "c", "t", 9, 0), 0);
  EXPECT_TRUE(windows.boxes.empty());

  // With the window gone, even a call with good arguments ends the program, which FakeHooks turns
  // into an exception.
  form.Destroy();
  EXPECT_THROW(form.MessageDialog(0, "c", "t", 4, 0), ProgramEnded);
}

}  // namespace
}  // namespace glidebox::testing
