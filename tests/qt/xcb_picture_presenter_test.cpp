// The shared image presenter against a real X server: Xvfb of the test's own,
// with MIT-SHM and without it (as a remote display is for shared memory).

#include "screen/window_system/qt/xcb_picture_presenter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/shm.h>

#include <QRegion>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace glidebox::testing {
namespace {

constexpr int kImageWidth = 64;
constexpr int kImageHeight = 48;
constexpr int kWindowWidth = 80;  // wider and taller than the image: room for what lies beyond
constexpr int kWindowHeight = 56;
constexpr std::uint32_t kBackground = 0xABCDEFu;

// Xvfb on a display it picks itself; empty name() when it cannot be started.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(bool shared_memory) {
    int ends[2];
    if (pipe(ends) != 0) return;
    server_ = fork();
    if (server_ == 0) {
      close(ends[0]);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 1);
      dup2(quiet, 2);
      const std::string fd = std::to_string(ends[1]);
      if (shared_memory) {
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x200x24", "-nolisten", "tcp", nullptr);
      } else {
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x200x24", "-nolisten", "tcp", "-extension",
               "MIT-SHM", nullptr);
      }
      _exit(127);
    }
    close(ends[1]);
    std::string number;
    pollfd readable{ends[0], POLLIN, 0};
    char c = 0;
    while (server_ > 0 && poll(&readable, 1, 20000) == 1 && read(ends[0], &c, 1) == 1 && c != '\n') number += c;
    close(ends[0]);
    if (c == '\n' && !number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  const std::string& name() const { return name_; }

 private:
  pid_t server_ = -1;
  std::string name_;
};

// A pattern whose every pixel differs from its neighbours, with the top byte
// set as the program's pictures have it (the server must ignore it).
std::uint32_t Pattern(int x, int y) { return 0xFF000000u | ((x * 0x0701u + y * 0x1F0503u) & 0xFFFFFFu); }

class XcbPicturePresenterTest : public ::testing::Test {
 protected:
  void Open(bool shared_memory) {
    display_ = std::make_unique<VirtualDisplay>(shared_memory);
    if (display_->name().empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
    connection_ = xcb_connect(display_->name().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection_), 0);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    const std::uint32_t values[] = {kBackground, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, kWindowWidth, kWindowHeight, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      values);
    xcb_map_window(connection_, window_);
    xcb_flush(connection_);
    // Puts reach only a window that is on the screen.
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
      const bool exposed = (event->response_type & 0x7F) == XCB_EXPOSE;
      std::free(event);
      if (exposed) break;
    }
  }
  void TearDown() override {
    presenter_.reset();
    if (connection_ != nullptr) xcb_disconnect(connection_);
  }

  void StartPresenter() {
    presenter_ = XcbPicturePresenter::Create(connection_, window_, kImageWidth, kImageHeight);
    ASSERT_NE(presenter_, nullptr);
    for (int y = 0; y < kImageHeight; ++y) {
      for (int x = 0; x < kImageWidth; ++x) presenter_->pixels()[y * kImageWidth + x] = Pattern(x, y);
    }
  }

  // The window's pixels, 0x00RRGGBB, once the server has done every put.
  std::vector<std::uint32_t> WindowPixels() {
    presenter_->WaitUntilRead();
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, 0, 0, kWindowWidth, kWindowHeight, 0xFFFFFFFFu),
        nullptr);
    std::vector<std::uint32_t> pixels;
    if (image == nullptr) return pixels;
    const auto* words = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
    for (int i = 0; i < kWindowWidth * kWindowHeight; ++i) pixels.push_back(words[i] & 0xFFFFFFu);
    std::free(image);
    return pixels;
  }

  std::unique_ptr<VirtualDisplay> display_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t window_ = 0;
  std::unique_ptr<XcbPicturePresenter> presenter_;
};

struct PutCase {
  const char* name;
  QPoint origin;     // the picture pixel at the window's top-left corner
  QRegion region;    // picture pixels put
  QRegion beyond;    // window pixels painted black
  QRegion inverted;  // window pixels inverted afterwards
};

TEST_F(XcbPicturePresenterTest, PutsShowExactlyTheImageWhereTheOriginPutsIt) {
  const QRegion whole(0, 0, kImageWidth, kImageHeight);
  const PutCase cases[] = {
      {"the whole image", {0, 0}, whole, {}, {}},
      {"two boxes apart", {0, 0}, QRegion(2, 3, 5, 4) + QRegion(40, 10, 3, 30), {}, {}},
      {"scrolled by whole cells", {8, 16}, QRegion(8, 16, kImageWidth - 8, kImageHeight - 16), {}, {}},
      {"beyond the image black",
       {0, 0},
       whole,
       QRegion(kImageWidth, 0, kWindowWidth - kImageWidth, kWindowHeight) +
           QRegion(0, kImageHeight, kImageWidth, kWindowHeight - kImageHeight),
       {}},
      {"a cursor bar inverted", {0, 0}, whole, {}, QRegion(16, 30, 8, 2)},
  };
  Open(true);
  for (const PutCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(StartPresenter());
    xcb_clear_area(connection_, 0, window_, 0, 0, 0, 0);  // back to the background everywhere
    presenter_->Put(c.region, c.origin, c.beyond, c.inverted);
    const std::vector<std::uint32_t> shown = WindowPixels();
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(kWindowWidth * kWindowHeight));
    int wrong = 0;
    for (int y = 0; y < kWindowHeight; ++y) {
      for (int x = 0; x < kWindowWidth; ++x) {
        const QPoint picture(x + c.origin.x(), y + c.origin.y());
        std::uint32_t expected =
            c.region.contains(picture) ? Pattern(picture.x(), picture.y()) & 0xFFFFFFu : kBackground;
        if (c.beyond.contains(QPoint(x, y))) expected = 0;
        if (c.inverted.contains(QPoint(x, y))) expected ^= 0xFFFFFFu;
        if (shown[y * kWindowWidth + x] != expected && ++wrong <= 3) {
          ADD_FAILURE() << "window pixel (" << x << ", " << y << "): " << std::hex << shown[y * kWindowWidth + x]
                        << ", expected " << expected;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(XcbPicturePresenterTest, ImagesOfNoSizeOrBeyondTheProtocolsSizesAreRefused) {
  Open(true);
  EXPECT_EQ(XcbPicturePresenter::Create(connection_, window_, 0, kImageHeight), nullptr);
  EXPECT_EQ(XcbPicturePresenter::Create(connection_, window_, kImageWidth, -1), nullptr);
  EXPECT_EQ(XcbPicturePresenter::Create(connection_, window_, 40000, kImageHeight), nullptr);
  EXPECT_EQ(XcbPicturePresenter::Create(connection_, 0, kImageWidth, kImageHeight), nullptr);
}

TEST_F(XcbPicturePresenterTest, WithoutSharedMemoryThereIsNoPresenter) {
  Open(false);
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection_, &xcb_shm_id);
  ASSERT_TRUE(shm == nullptr || !shm->present) << "this server was started without MIT-SHM";
  EXPECT_EQ(XcbPicturePresenter::Create(connection_, window_, kImageWidth, kImageHeight), nullptr);
}

}  // namespace
}  // namespace glidebox::testing
