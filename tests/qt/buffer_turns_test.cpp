// Buffers taking turns: a buffer written for a frame gets what it lacks of
// every frame shown since it was last written, and nothing more.
#include "screen/window_system/qt/buffer_turns.h"

#include <gtest/gtest.h>

namespace glidebox {
namespace {

constexpr QSize kSize(64, 32);

TEST(BufferTurns, ANewBufferIsWrittenWhole) {
  BufferTurns turns(kSize);
  const int first = turns.Add();
  EXPECT_EQ(turns.Write(first, QRegion(2, 2, 3, 3)), QRegion(0, 0, 64, 32));
  EXPECT_TRUE(turns.behind(first).isEmpty());
  // One added later, after frames were shown, is written whole all the same.
  const int second = turns.Add();
  EXPECT_EQ(turns.Write(second, QRegion(5, 5, 1, 1)), QRegion(0, 0, 64, 32));
}

TEST(BufferTurns, EachBufferCatchesUpWithTheFramesItMissed) {
  BufferTurns turns(kSize);
  const int a = turns.Add();
  const int b = turns.Add();
  turns.Write(a, QRegion(0, 0, 64, 32));
  turns.Write(b, QRegion());  // both up to date
  // Two pillar edges move: a gets this frame's edges and the last frame's.
  const QRegion first_edges = QRegion(10, 0, 2, 32) + QRegion(40, 0, 2, 32);
  const QRegion second_edges = QRegion(9, 0, 2, 32) + QRegion(39, 0, 2, 32);
  turns.Write(b, first_edges);
  EXPECT_EQ(turns.behind(a), first_edges);
  EXPECT_EQ(turns.Write(a, second_edges), first_edges + second_edges);
  EXPECT_EQ(turns.behind(b), second_edges);
  EXPECT_TRUE(turns.behind(a).isEmpty());
  // A buffer that sat out several frames (the compositor held it) gets them all.
  const int c = turns.Add();
  turns.Write(c, QRegion(1, 1, 1, 1));
  turns.Write(c, QRegion(2, 2, 1, 1));
  EXPECT_EQ(turns.Write(a, QRegion(3, 3, 1, 1)), QRegion(1, 1, 1, 1) + QRegion(2, 2, 1, 1) + QRegion(3, 3, 1, 1));
  EXPECT_EQ(turns.behind(b), second_edges + QRegion(1, 1, 1, 1) + QRegion(2, 2, 1, 1) + QRegion(3, 3, 1, 1));
}

TEST(BufferTurns, ChangesBeyondTheBuffersAreLeftOut) {
  BufferTurns turns(kSize);
  const int a = turns.Add();
  const int b = turns.Add();
  turns.Write(a, QRegion());
  turns.Write(b, QRegion());
  turns.Write(a, QRegion(60, 30, 10, 10) + QRegion(-5, -5, 6, 6));
  EXPECT_EQ(turns.behind(b), QRegion(60, 30, 4, 2) + QRegion(0, 0, 1, 1));
}

}  // namespace
}  // namespace glidebox
