// The X11 presenter against a real X server: Xvfb of the test's own, with
// MIT-SHM (a shared image) and without it (as a remote display is: image
// requests), on a screen large enough for a frame that takes several requests.

#include "screen/window_system/qt/xcb_picture_presenter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QRegion>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace glidebox::testing {
namespace {

// Large enough that the whole image goes through shared memory where there
// is some, where small boxes go in image requests.
constexpr int kImageWidth = 200;
constexpr int kImageHeight = 120;
constexpr int kWindowWidth = 216;  // wider and taller than the image: room for what lies beyond
constexpr int kWindowHeight = 128;
// The top byte is zero so that this compares equal to what WindowPixels returns, which has that
// byte masked off.
constexpr std::uint32_t kBackground = 0xABCDEFu;

// What the X server offers.
enum class Server { kSharedMemory, kNoSharedMemory, kNoSharedMemoryLargeScreen };

// Xvfb on a display it picks itself; empty name() when it cannot be started.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(Server server) {
    int ends[2];
    if (pipe(ends) != 0) return;
    server_ = fork();
    if (server_ == 0) {
      close(ends[0]);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 1);
      dup2(quiet, 2);
      const std::string fd = std::to_string(ends[1]);
      const char* size = server == Server::kNoSharedMemoryLargeScreen ? "2200x2100x24" : "320x200x24";
      std::vector<const char*> command = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size, "-nolisten", "tcp"};
      if (server != Server::kSharedMemory) command.insert(command.end(), {"-extension", "MIT-SHM"});
      command.push_back(nullptr);
      execvp("Xvfb", const_cast<char* const*>(command.data()));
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

struct PutCase {
  const char* name;
  QPoint origin;     // the picture pixel at the window's top-left corner
  QRegion region;    // picture pixels put
  QRegion beyond;    // window pixels painted black
  QRegion inverted;  // window pixels inverted afterwards
};

class XcbPicturePresenterTest : public ::testing::Test {
 protected:
  void Open(Server server, int image_width = kImageWidth, int image_height = kImageHeight) {
    image_width_ = image_width;
    image_height_ = image_height;
    window_width_ = image_width + (kWindowWidth - kImageWidth);
    window_height_ = image_height + (kWindowHeight - kImageHeight);
    display_ = std::make_unique<VirtualDisplay>(server);
    if (display_->name().empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
    connection_ = xcb_connect(display_->name().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection_), 0);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    const std::uint32_t values[] = {kBackground, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0,
                      static_cast<std::uint16_t>(window_width_), static_cast<std::uint16_t>(window_height_), 0,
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
    presenter_ = XcbPicturePresenter::Create(connection_, window_, image_width_, image_height_);
    ASSERT_NE(presenter_, nullptr);
    image_.resize(static_cast<std::size_t>(image_width_) * image_height_);
    for (int y = 0; y < image_height_; ++y) {
      for (int x = 0; x < image_width_; ++x) image_[static_cast<std::size_t>(y) * image_width_ + x] = Pattern(x, y);
    }
    // With shared memory the picture lives in the shared image.
    if (presenter_->shares_memory()) std::copy(image_.begin(), image_.end(), presenter_->pixels());
  }
  const std::uint32_t* Image() { return presenter_->shares_memory() ? presenter_->pixels() : image_.data(); }

  // The window's pixels, 0x00RRGGBB, once the server has done every put.
  std::vector<std::uint32_t> WindowPixels() {
    presenter_->WaitUntilRead();
    std::vector<std::uint32_t> pixels;
    // A row at a time: a reply of the whole window may pass the request limits too.
    for (int y = 0; y < window_height_; ++y) {
      xcb_get_image_reply_t* image = xcb_get_image_reply(
          connection_,
          xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, 0, static_cast<std::int16_t>(y),
                        static_cast<std::uint16_t>(window_width_), 1, 0xFFFFFFFFu),
          nullptr);
      if (image == nullptr) return {};
      const auto* words = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
      for (int x = 0; x < window_width_; ++x) pixels.push_back(words[x] & 0xFFFFFFu);
      std::free(image);
    }
    return pixels;
  }

  // Puts as `c` says on a window cleared to the background; expects exactly
  // the image where the origin puts it, black and inverted where asked.
  void ExpectPut(const PutCase& c);

  std::unique_ptr<VirtualDisplay> display_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t window_ = 0;
  std::unique_ptr<XcbPicturePresenter> presenter_;
  std::vector<std::uint32_t> image_;
  int image_width_ = kImageWidth;
  int image_height_ = kImageHeight;
  int window_width_ = kWindowWidth;
  int window_height_ = kWindowHeight;
};

void XcbPicturePresenterTest::ExpectPut(const PutCase& c) {
  ASSERT_NO_FATAL_FAILURE(StartPresenter());
  xcb_clear_area(connection_, 0, window_, 0, 0, 0, 0);  // back to the background everywhere
  presenter_->Put(Image(), c.region, c.origin, c.beyond, c.inverted);
  const std::vector<std::uint32_t> shown = WindowPixels();
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(window_width_) * window_height_);
  int wrong = 0;
  for (int y = 0; y < window_height_; ++y) {
    for (int x = 0; x < window_width_; ++x) {
      const QPoint picture(x + c.origin.x(), y + c.origin.y());
      std::uint32_t expected = c.region.contains(picture) ? Pattern(picture.x(), picture.y()) & 0xFFFFFFu : kBackground;
      if (c.beyond.contains(QPoint(x, y))) expected = 0;
      if (c.inverted.contains(QPoint(x, y))) expected ^= 0xFFFFFFu;
      const std::uint32_t got = shown[static_cast<std::size_t>(y) * window_width_ + x];
      if (got != expected && ++wrong <= 3) {
        ADD_FAILURE() << "window pixel (" << x << ", " << y << "): " << std::hex << got << ", expected " << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

class XcbPicturePresenterOnServer : public XcbPicturePresenterTest, public ::testing::WithParamInterface<Server> {};

TEST_P(XcbPicturePresenterOnServer, PutsShowExactlyTheImageWhereTheOriginPutsIt) {
  const QRegion whole(0, 0, kImageWidth, kImageHeight);
  const PutCase cases[] = {
      {"the whole image", {0, 0}, whole, {}, {}},
      {"two boxes apart", {0, 0}, QRegion(2, 3, 5, 4) + QRegion(40, 10, 3, 30), {}, {}},
      {"pillar edges: two columns, all rows", {0, 0}, QRegion(20, 0, 2, kImageHeight) + QRegion(31, 0, 2, 40), {}, {}},
      {"scrolled by whole cells", {8, 16}, QRegion(8, 16, kImageWidth - 8, kImageHeight - 16), {}, {}},
      {"beyond the image black",
       {0, 0},
       whole,
       QRegion(kImageWidth, 0, kWindowWidth - kImageWidth, kWindowHeight) +
           QRegion(0, kImageHeight, kImageWidth, kWindowHeight - kImageHeight),
       {}},
      {"a cursor bar inverted", {0, 0}, whole, {}, QRegion(16, 30, 8, 2)},
  };
  Open(GetParam());
  EXPECT_EQ(XcbPicturePresenter::Create(connection_, window_, kImageWidth, kImageHeight)->shares_memory(),
            GetParam() == Server::kSharedMemory);
  for (const PutCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPut(c);
  }
}

INSTANTIATE_TEST_SUITE_P(SharedMemoryAndImageRequests, XcbPicturePresenterOnServer,
                         ::testing::Values(Server::kSharedMemory, Server::kNoSharedMemory),
                         [](const ::testing::TestParamInfo<Server>& info) {
                           return info.param == Server::kSharedMemory ? "SharedImage" : "ImageRequests";
                         });

TEST_F(XcbPicturePresenterTest, AFrameLargerThanOneRequestGoesInSeveral) {
  // A request holds at most 16 MiB (with big requests; 256 KiB without): this
  // image is larger.
  constexpr int kWidth = 2100;
  constexpr int kHeight = 2050;
  Open(Server::kNoSharedMemoryLargeScreen, kWidth, kHeight);
  ASSERT_LT(xcb_get_maximum_request_length(connection_), static_cast<std::uint32_t>(kWidth) * kHeight);
  ExpectPut({"the whole image", {0, 0}, QRegion(0, 0, kWidth, kHeight), {}, {}});
  ExpectPut({"a box not as wide", {0, 0}, QRegion(1, 2, 2090, 2040), {}, {}});
}

TEST_F(XcbPicturePresenterTest, ImagesOfNoSizeOrBeyondTheProtocolsSizesAreRefused) {
  Open(Server::kSharedMemory);
  EXPECT_EQ(XcbPicturePresenter::Create(connection_, window_, 0, kImageHeight), nullptr);
  EXPECT_EQ(XcbPicturePresenter::Create(connection_, window_, kImageWidth, -1), nullptr);
  EXPECT_EQ(XcbPicturePresenter::Create(connection_, window_, 40000, kImageHeight), nullptr);
  EXPECT_EQ(XcbPicturePresenter::Create(connection_, 0, kImageWidth, kImageHeight), nullptr);
}

}  // namespace
}  // namespace glidebox::testing
