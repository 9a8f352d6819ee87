// The queue every backend keeps: oldest first, the keyboard-only look that
// leaves other messages waiting, and the window's end, which keeps only the
// quit message.
#include "screen/window_system/message_queue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glidebox {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

Message Key(MessageKind kind, VirtualKey key) { return Message{kind, key}; }
// Goes through the unsigned type, so a char with its top bit set keeps its byte value.
Message Char(char c) { return Message{MessageKind::kChar, VirtualKey::kNone, static_cast<std::uint8_t>(c)}; }
Message Of(MessageKind kind) { return Message{kind}; }

// Turns a message into text so that whole sequences can be compared and read in a failure. The
// switch has no default, which lets a compiler warn when a new kind is missing; the question mark
// is for values outside the list.
std::string Describe(const Message& m) {
  switch (m.kind) {
    case MessageKind::kKeyDown: return "down " + std::to_string(static_cast<int>(m.key));
    case MessageKind::kKeyUp: return "up " + std::to_string(static_cast<int>(m.key));
    case MessageKind::kChar: return std::string("char ") + static_cast<char>(m.character);
    case MessageKind::kClose: return "close";
    case MessageKind::kQueryEndSession: return "query";
    case MessageKind::kEndSession: return "end session";
    case MessageKind::kCopyText: return "copy text";
    case MessageKind::kCopyPicture: return "copy picture";
    case MessageKind::kQuit: return "quit";
  }
  return "?";
}
std::vector<std::string> Describe(const std::vector<Message>& messages) {
  std::vector<std::string> out;
  for (const Message& m : messages) out.push_back(Describe(m));
  return out;
}

// Starts every test with keyboard messages and others interleaved, and with the quit message in
// the middle, so that a wrong order or a wrong selection shows up in the result.
class MessageQueueTest : public ::testing::Test {
 protected:
  // close, down A, char a, copy text, quit, up A
  void SetUp() override {
    for (const Message& m :
         {Of(MessageKind::kClose), Key(MessageKind::kKeyDown, VirtualKey::kA), Char('a'), Of(MessageKind::kCopyText),
          Of(MessageKind::kQuit), Key(MessageKind::kKeyUp, VirtualKey::kA)}) {
      queue_.Post(m);
    }
  }
  // Takes until nothing suitable is left. With keyboard_only set the queue may still hold other
  // messages afterwards.
  std::vector<std::string> TakeAll(bool keyboard_only) {
    std::vector<std::string> out;
    while (const std::optional<Message> m = queue_.Take(keyboard_only)) out.push_back(Describe(*m));
    return out;
  }

  MessageQueue queue_;
  const std::string down_a_ = "down " + std::to_string(static_cast<int>(VirtualKey::kA));
  const std::string up_a_ = "up " + std::to_string(static_cast<int>(VirtualKey::kA));
};

TEST_F(MessageQueueTest, ALookLeavesTheOldestWhereItIsAndTakingGoesInOrder) {
  EXPECT_EQ(Describe(*queue_.Peek(false)), "close");
  EXPECT_EQ(Describe(*queue_.Peek(false)), "close");
  EXPECT_THAT(TakeAll(false), ElementsAre("close", down_a_, "char a", "copy text", "quit", up_a_));
  EXPECT_TRUE(queue_.Empty());
  EXPECT_FALSE(queue_.Peek(false));
  // An empty queue answers with an empty optional in both ways of reading.
  EXPECT_FALSE(queue_.Take(true));
}

TEST_F(MessageQueueTest, TheKeyboardOnlyLookPassesOverOtherMessagesAndLeavesThemInOrder) {
  // The close message is the oldest, yet the look has to reach past it to the first key message.
  EXPECT_EQ(Describe(*queue_.Peek(true)), down_a_);
  EXPECT_THAT(TakeAll(true), ElementsAre(down_a_, "char a", up_a_));
  EXPECT_FALSE(queue_.Peek(true));
  // Nothing left for the keyboard does not mean an empty queue: the other three messages still
  // wait, in the order they were posted.
  EXPECT_FALSE(queue_.Empty());
  EXPECT_THAT(TakeAll(false), ElementsAre("close", "copy text", "quit"));
}

TEST_F(MessageQueueTest, WhenTheWindowGoesOnlyTheQuitMessagesStayAndTheRestIsHandedBack) {
  // A second quit behind the key message, so the selection must go through the whole queue and not
  // stop at the first quit.
  queue_.Post(Of(MessageKind::kQuit));
  EXPECT_THAT(Describe(queue_.KeepOnlyQuit()), ElementsAre("close", down_a_, "char a", "copy text", up_a_));
  EXPECT_FALSE(queue_.Peek(true));
  EXPECT_THAT(TakeAll(false), ElementsAre("quit", "quit"));
  // The quits were taken just before, so this runs on an empty queue and hands back nothing.
  EXPECT_THAT(queue_.KeepOnlyQuit(), IsEmpty());
}

TEST_F(MessageQueueTest, OneKindCanBeWithdrawnAndEverythingCleared) {
  queue_.Post(Of(MessageKind::kQueryEndSession));
  // Now two copy messages wait, one in the middle and one at the end. Remove has to withdraw both,
  // as the list below has neither.
  queue_.Post(Of(MessageKind::kCopyText));
  queue_.Remove(MessageKind::kCopyText);
  queue_.Remove(MessageKind::kEndSession);  // none waits: nothing changes
  EXPECT_THAT(TakeAll(false), ElementsAre("close", down_a_, "char a", "quit", up_a_, "query"));
  // Clear takes even a quit message, unlike KeepOnlyQuit.
  queue_.Post(Of(MessageKind::kQuit));
  queue_.Clear();
  EXPECT_TRUE(queue_.Empty());
}

}  // namespace
}  // namespace glidebox
