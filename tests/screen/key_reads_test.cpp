// Taking codes out of the key queue (WaitKeys, PollKey) and the pause.

#include <gtest/gtest.h>

#include <string>

#include "tests/screen/form_fixture.h"

namespace glidebox::testing {
namespace {

using KeyReads = FormTest;

TEST_F(KeyReads, CodesBecomeCharactersWithDeleteAs127) {
  struct Case {
    std::uint8_t code;
    std::string wait_keys;  // what WaitKeys(1) returns
    std::string poll_key;   // what PollKey returns
  };
  const Case cases[] = {
      {'a', "a", "a"},      {'8', "8", "8"},        {4, "\x7f", "\x7f"},           {30, "\x1e", "\x1e"},
      {28, "\x1c", "\x1c"}, {0xff, "\xff", "\xff"}, {0, std::string(1, '\0'), ""},  // PollKey answers a code 0 with the
                                                                                    // empty text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    form.key_queue().Push(c.code);
    EXPECT_EQ(form.WaitKeys(1), c.wait_keys);
    form.key_queue().Push(c.code);
    EXPECT_EQ(form.PollKey(), c.poll_key);
    EXPECT_TRUE(form.key_queue().Empty());  // taken out either way
  }
  EXPECT_EQ(windows.waits, 0);
}

TEST_F(KeyReads, CodeThreeTakesTheInterrupt) {
  form.key_queue().Push(3);
  EXPECT_THROW(form.WaitKeys(1), InterruptTaken);
  form.key_queue().Push(3);
  EXPECT_THROW(form.PollKey(), InterruptTaken);
}

TEST_F(KeyReads, PollKeyNeverWaitsAndHandlesNoMessages) {
  EXPECT_EQ(form.PollKey(), "");
  windows.Post(Char('6'));
  EXPECT_EQ(form.PollKey(), "");
  EXPECT_EQ(windows.queue.size(), 1u);
  EXPECT_EQ(windows.waits, 0);

  form.key_queue().Push('4');
  form.key_queue().Push('6');
  EXPECT_EQ(form.PollKey(), "4");  // one code per call, oldest first
  EXPECT_EQ(form.PollKey(), "6");
  EXPECT_EQ(form.PollKey(), "");
}

TEST_F(KeyReads, WaitKeysHandlesMessagesUntilEnoughCodesCame) {
  windows.Post(KeyDown(VirtualKey::kShift));
  windows.Post(KeyDown(VirtualKey::kF1));
  windows.Post(KeyUp(VirtualKey::kShift));
  windows.Post(KeyDown(VirtualKey::kUp));
  windows.Post(Char('x'));
  windows.Post(Char('y'));
  EXPECT_EQ(form.WaitKeys(2), "\x1ex");
  // The wait stopped as soon as it had its codes: the rest still waits.
  ASSERT_EQ(windows.queue.size(), 1u);
  EXPECT_EQ(form.WaitKeys(1), "y");
}

TEST_F(KeyReads, WaitKeysWaitsForMessagesWhenNoneIsThere) {
  EXPECT_THROW(form.WaitKeys(1), NothingToWaitFor);
  EXPECT_EQ(windows.waits, 1);
}

TEST_F(KeyReads, WaitKeysCount) {
  windows.Post(Char('z'));
  EXPECT_EQ(form.WaitKeys(0), "");
  EXPECT_EQ(windows.queue.size(), 1u);  // nothing handled for a count of 0

  for (std::int64_t bad : {std::int64_t{-1}, std::int64_t{2147483648}, std::int64_t{-2147483649}}) {
    EXPECT_EQ(ErrorRaisedBy([&] { form.WaitKeys(bad); }), 5) << bad;
  }
  ErrorRecorder ignoring(ErrorRecorder::Mode::kIgnore);
  EXPECT_EQ(form.WaitKeys(-1), "");
  EXPECT_EQ(windows.queue.size(), 1u);
}

TEST_F(KeyReads, AConfirmedCloseDuringTheWaitEndsTheProgram) {
  hooks.cancel = 0;
  windows.Post(Kind(MessageKind::kClose));
  windows.Post(Char('k'));  // dropped with the window
  EXPECT_THROW(form.WaitKeys(1), ProgramEnded);
  EXPECT_EQ(hooks.close_modes, std::vector<short>{0});
  EXPECT_FALSE(form.Exists());
}

TEST_F(KeyReads, ARefusedCloseLeavesTheWaitRunning) {
  hooks.cancel = -1;
  windows.Post(Kind(MessageKind::kClose));
  windows.Post(Char('k'));
  EXPECT_EQ(form.WaitKeys(1), "k");
  EXPECT_TRUE(form.Exists());
}

TEST_F(KeyReads, TheQuitMessageDuringTheWaitEndsTheProgram) {
  windows.PostQuit();
  windows.Post(Char('k'));
  EXPECT_THROW(form.WaitKeys(1), ProgramEnded);
}

TEST_F(KeyReads, ReadsAfterTheWindowWentAwayEndTheProgram) {
  form.key_queue().Push('a');
  form.Destroy();
  EXPECT_TRUE(form.key_queue().Empty());  // the queue went with the window
  EXPECT_THROW(form.PollKey(), ProgramEnded);
  EXPECT_THROW(form.WaitKeys(1), ProgramEnded);
  EXPECT_FALSE(form.WaitForKeyCode());
}

using PauseTest = FormTest;

TEST_F(PauseTest, SleepsTenMillisecondsPerUnit) {
  form.Pause(2);
  form.Pause(0);
  form.Pause(1);
  form.Pause(65535);
  // No length at all is still a moment of rest for the window system.
  EXPECT_EQ(windows.sleeps, (std::vector<int>{20, 0, 10, 655350}));
}

TEST_F(PauseTest, OutsideZeroTo65535IsError5WithoutWaiting) {
  for (std::int64_t bad : {std::int64_t{-1}, std::int64_t{65536}, std::int64_t{-65536}}) {
    EXPECT_EQ(ErrorRaisedBy([&] { form.Pause(bad); }), 5) << bad;
  }
  ErrorRecorder ignoring(ErrorRecorder::Mode::kIgnore);
  form.Pause(-1);
  EXPECT_TRUE(windows.sleeps.empty());
  // No message is handled during a pause.
  windows.Post(Char('a'));
  form.Pause(2);
  EXPECT_EQ(windows.queue.size(), 1u);
}

}  // namespace
}  // namespace glidebox::testing
