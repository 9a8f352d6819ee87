// The browser's window system against a stand-in for its page (fake_page.js):
// the page's events as messages and the window's end.
#include "screen/window_system/web/web_window_system.h"

#include <emscripten.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// clang-format off
EM_JS(void, reset_page, (), {
  glideboxPage.events = [];
  glideboxPage.calls = [];
});
EM_JS(void, queue_page_event, (const char* event), { glideboxPage.events.push(UTF8ToString(event)); });
// clang-format on

}  // namespace

namespace glidebox {
namespace {

using ::testing::ElementsAre;

constexpr int kWidth = 64;
constexpr int kHeight = 32;

class Picture : public PictureSource {
 public:
  int Width() const override { return kWidth; }
  int Height() const override { return kHeight; }
  const std::uint32_t* Pixels() override { return pixels_.data(); }
  void Fill(const PixelRect& box, std::uint32_t rgb) {
    for (int y = box.y; y < box.y + box.height; ++y) {
      for (int x = box.x; x < box.x + box.width; ++x) pixels_[static_cast<std::size_t>(y) * kWidth + x] = rgb;
    }
  }

 private:
  std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(kWidth * kHeight, 0xFF000000u);
};

class WebWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowSpec spec;
    spec.title = "glidebox";
    spec.client_width = kWidth;
    spec.client_height = kHeight;
    reset_page();
    picture_.Fill({2, 3, 4, 5}, 0xFF00FF00u);
    ASSERT_TRUE(windows_.CreateMainWindow(spec, picture_));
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

  Picture picture_;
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

}  // namespace
}  // namespace glidebox
