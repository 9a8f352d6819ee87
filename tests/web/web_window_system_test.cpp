// The browser's window system against a stand-in for its page (fake_page.js):
// the page's events as messages, the window's end, and what the page is handed
// to put on its canvas.
#include "screen/window_system/web/web_window_system.h"

#include <emscripten.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/pixel_picture.h"

namespace {

// clang-format off
EM_JS(void, reset_page, (), {
  glideboxPage.events = [];
  glideboxPage.calls = [];
});
EM_JS(void, queue_page_event, (const char* event), { glideboxPage.events.push(UTF8ToString(event)); });
// The page's calls since the last look, one a line.
EM_JS(char*, take_page_calls, (), {
  const text = glideboxPage.calls.join("\n");
  glideboxPage.calls = [];
  const size = lengthBytesUTF8(text) + 1;
  const buffer = _malloc(size);
  stringToUTF8(text, buffer, size);
  return buffer;
});
EM_JS(int, canvas_pixel, (int x, int y), { return glideboxPage.pixel(x, y); });
EM_JS(void, open_menu, (), { glideboxPage.menuIsOpen = true; });
// clang-format on

}  // namespace

namespace glidebox {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kWidth = 64;
constexpr int kHeight = 32;

std::vector<std::string> PageCalls() {
  char* raw = take_page_calls();
  const std::string text(raw);
  std::free(raw);
  std::vector<std::string> calls;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    calls.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return calls;
}

class WebWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowSpec window_spec;
    window_spec.title = "glidebox";
    window_spec.client_width = kWidth;
    window_spec.client_height = kHeight;
    reset_page();
    picture_.Fill({2, 3, 4, 5}, 0xFF00FF00u);
    ASSERT_TRUE(windows_.CreateMainWindow(window_spec, picture_));
  }
  // The kinds of the waiting messages, taken: "key down", "char", "close", "quit" or "other".
  std::vector<std::string> TakeAll() {
    std::vector<std::string> kinds;
    while (const std::optional<Message> m = windows_.TakeMessage(false)) {
      switch (m->kind) {
        case MessageKind::kKeyDown: kinds.push_back("key down"); break;
        case MessageKind::kChar: kinds.push_back("char"); break;
        case MessageKind::kClose: kinds.push_back("close"); break;
        case MessageKind::kQuit: kinds.push_back("quit"); break;
        default: kinds.push_back("other"); break;
      }
    }
    return kinds;
  }

  testing::PixelPicture picture_{kWidth, kHeight};
  WebWindowSystem windows_;
};

TEST_F(WebWindowTest, DestroyingTheWindowDropsItsMessagesButNotTheQuit) {
  queue_page_event("down\tKeyA\ta\t");
  ASSERT_TRUE(windows_.PeekMessage(false));  // taken from the page: the key and its character
  windows_.PostQuit();
  queue_page_event("close");  // still in the page when the window goes
  windows_.DestroyMainWindow();
  EXPECT_FALSE(windows_.MainWindowExists());
  EXPECT_THAT(TakeAll(), ElementsAre("quit"));
}

TEST_F(WebWindowTest, AnOpenCopyMenuHoldsEveryLookAtTheMessagesUntilItCloses) {
  // (The copy menu's own loop on the desktop: the program stands still.)
  PageCalls();
  open_menu();
  queue_page_event("copy-text");  // the menu's command, which closes it
  EXPECT_TRUE(windows_.PeekMessage(false));
  EXPECT_THAT(PageCalls(), ElementsAre("menu wait"));
  open_menu();
  EXPECT_TRUE(windows_.TakeMessage(false));
  EXPECT_THAT(PageCalls(), ElementsAre("menu wait"));
  open_menu();
  queue_page_event("close");
  windows_.WaitMessage();
  EXPECT_THAT(PageCalls(), ElementsAre("menu wait"));
  // A closed menu holds nothing.
  EXPECT_TRUE(windows_.PeekMessage(false));
  EXPECT_THAT(PageCalls(), IsEmpty());
}

TEST_F(WebWindowTest, TheCanvasStartsWholeAndGetsOnlyTheBoxesThatDifferAtEachRest) {
  EXPECT_THAT(PageCalls(), ElementsAre("create", "present 0 0 64 32"));
  EXPECT_EQ(canvas_pixel(3, 4), 0x00FF00);

  // Drawn and told, but the program is half-way through a step: nothing goes.
  picture_.Fill({10, 10, 2, 2}, 0xFFFF0000u);
  picture_.Fill({40, 20, 1, 1}, 0xFF0000FFu);
  windows_.Invalidate({0, 0, kWidth, 16});
  windows_.Invalidate({40, 20, 1, 1});
  windows_.PeekMessage(false);
  EXPECT_THAT(PageCalls(), IsEmpty());
  // At the rest between two steps, one hand-over of the boxes that differ.
  windows_.Sleep(0);
  EXPECT_THAT(PageCalls(), ElementsAre("present 10 10 2 2, 40 20 1 1"));
  EXPECT_EQ(canvas_pixel(11, 11), 0xFF0000);
  EXPECT_EQ(canvas_pixel(40, 20), 0x0000FF);
  // Pixels drawn again in their own colours hand nothing over.
  windows_.Invalidate({0, 0, kWidth, kHeight});
  windows_.Sleep(0);
  EXPECT_THAT(PageCalls(), IsEmpty());

  // A pause hands over first, every time (the page keeps the display's pace).
  picture_.Fill({0, 0, 1, 1}, 0xFFFFFFFFu);
  windows_.Invalidate({0, 0, 1, 1});
  windows_.Sleep(5);
  const std::vector<std::string> calls = PageCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], "present 0 0 1 1");
  EXPECT_EQ(calls[1].substr(0, 6), "sleep ");

  // Before a box and before the window goes, whatever waits.
  picture_.Fill({1, 0, 1, 1}, 0xFFFFFFFFu);
  windows_.Invalidate({1, 0, 1, 1});
  windows_.ShowMessageBox(MessageBoxRequest{});
  picture_.Fill({2, 0, 1, 1}, 0xFFFFFFFFu);
  windows_.Invalidate({2, 0, 1, 1});
  windows_.DestroyMainWindow();
  EXPECT_THAT(PageCalls(), ElementsAre("present 1 0 1 1", "box", "present 2 0 1 1", "destroy"));
  EXPECT_EQ(canvas_pixel(2, 0), 0xFFFFFF);
}

}  // namespace
}  // namespace glidebox
