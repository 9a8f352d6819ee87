// The start of the desktop game to its first title frame, beside the start of
// a Qt 6 Widgets hello world of the same size, on the X display in DISPLAY.
// Run it through benchmarks/start_up.py, which starts an X server and a window
// manager of its own and builds nothing: both programs come from the build.
//
//   start_up_benchmark --game PROGRAM --reference PROGRAM [--pairs N] [--size W H]
//
// Each pair starts both programs one after the other (which one first
// alternates from pair to pair), each alone on the display. A program's first
// frame is the moment the screen first shows the game's magenta (the title
// screen's walls; the hello world's background) in a column across the
// window: the X server tells of every change on the screen (DAMAGE), and the
// benchmark looks at that column after each. Its processor time is what all
// its threads used until then. The program is then killed. Prints a table of
// every run and the medians; exits 0, or 1 when a program showed nothing.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr std::uint32_t kMagenta = 0xFF00FF;

// The screen of the display, watched for changes.
class Screen {
 public:
  Screen() {
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_)) throw std::runtime_error("cannot connect to the X display");
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    root_ = screen->root;
    height_ = screen->height_in_pixels;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (damage == nullptr || !damage->present) throw std::runtime_error("the X server has no DAMAGE extension");
    std::free(xcb_damage_query_version_reply(
        connection_, xcb_damage_query_version(connection_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    damage_first_event_ = damage->first_event;
    damage_ = xcb_generate_id(connection_);
    xcb_damage_create(connection_, damage_, root_, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(connection_);
  }
  ~Screen() { xcb_disconnect(connection_); }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Whether the column at x shows magenta anywhere.
  bool ShowsMagenta(int x) {
    const xcb_get_image_cookie_t cookie =
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(x), 0, 1, height_, ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(connection_, cookie, nullptr), &std::free);
    if (!image) return false;
    const int length = xcb_get_image_data_length(image.get());
    const std::uint8_t* data = xcb_get_image_data(image.get());
    for (int i = 0; i + 4 <= length; i += 4) {
      std::uint32_t pixel = 0;
      std::memcpy(&pixel, data + i, sizeof pixel);
      if ((pixel & 0xFFFFFFu) == kMagenta) return true;
    }
    return false;
  }

  // Waits until the screen has changed since the last call, or the deadline;
  // false at the deadline.
  bool WaitForChange(Clock::time_point deadline) {
    for (;;) {
      bool changed = false;
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        if ((event->response_type & 0x7F) == damage_first_event_ + XCB_DAMAGE_NOTIFY) changed = true;
        std::free(event);
      }
      if (changed) {
        // Changes from now on give the next notice.
        xcb_damage_subtract(connection_, damage_, XCB_NONE, XCB_NONE);
        xcb_flush(connection_);
        return true;
      }
      if (xcb_connection_has_error(connection_)) throw std::runtime_error("the X display went away");
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(std::min<long long>(left, 50)));
    }
  }

 private:
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  std::uint16_t height_ = 0;
  xcb_damage_damage_t damage_ = 0;
  std::uint8_t damage_first_event_ = 0;
};

// The processor time of every thread of a running process, in milliseconds.
double ProcessCpuMs(pid_t pid) {
  double ns = 0;
  std::error_code error;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream in(task.path() / "schedstat");
    double on_cpu = 0;
    if (in >> on_cpu) ns += on_cpu;
  }
  return ns / 1e6;
}

pid_t Start(const std::vector<std::string>& command) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + command[0] + ": " + std::strerror(failed));
  return pid;
}

struct Run {
  double first_frame_ms = 0;
  double cpu_ms = 0;
};

constexpr int kColumn = 320;  // across both windows, which open at the screen's top-left corner

// Starts `command` and times it to its first frame; nothing when it showed
// none within 20 s or ended first.
std::optional<Run> TimeStart(Screen& screen, const std::vector<std::string>& command) {
  // The previous program's window is gone from the screen first.
  const Clock::time_point clear_by = Clock::now() + std::chrono::seconds(10);
  while (screen.ShowsMagenta(kColumn) && Clock::now() < clear_by) screen.WaitForChange(clear_by);
  while (screen.WaitForChange(Clock::now())) {
  }
  const Clock::time_point start = Clock::now();
  const pid_t pid = Start(command);
  const Clock::time_point deadline = start + std::chrono::seconds(20);
  std::optional<Run> run;
  while (screen.WaitForChange(deadline)) {
    if (screen.ShowsMagenta(kColumn)) {
      run = Run{Ms(Clock::now() - start), ProcessCpuMs(pid)};
      break;
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return std::nullopt;
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return run;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s --game PROGRAM --reference PROGRAM [--pairs N] [--size W H]\n", program);
  return 2;
}

int Main(int argc, char** argv) {
  std::string game, reference;
  int pairs = 20;
  std::string width = "640", height = "384";
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--game" && i + 1 < argc) {
      game = argv[++i];
    } else if (option == "--reference" && i + 1 < argc) {
      reference = argv[++i];
    } else if (option == "--pairs" && i + 1 < argc) {
      pairs = std::max(1, std::atoi(argv[++i]));
    } else if (option == "--size" && i + 2 < argc) {
      width = argv[++i];
      height = argv[++i];
    } else {
      return Usage(argv[0]);
    }
  }
  if (game.empty() || reference.empty()) return Usage(argv[0]);

  Screen screen;
  const std::vector<std::string> commands[] = {{game}, {reference, width, height}};
  std::vector<double> frames[2], cpus[2], frame_ratios, cpu_ratios;
  std::printf("start to the first frame, %d pairs, alternated: the game (%s) and a Qt hello world of %sx%s\n\n", pairs,
              game.c_str(), width.c_str(), height.c_str());
  std::printf("%5s %14s %14s %8s %14s %14s %8s\n", "pair", "game ms", "hello ms", "ratio", "game CPU ms",
              "hello CPU ms", "ratio");
  for (int pair = 0; pair < pairs; ++pair) {
    Run runs[2];
    for (int k = 0; k < 2; ++k) {
      const int which = pair % 2 == 0 ? k : 1 - k;
      const std::optional<Run> run = TimeStart(screen, commands[which]);
      if (!run) {
        std::fprintf(stderr, "%s showed no frame\n", commands[which][0].c_str());
        return 1;
      }
      runs[which] = *run;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    for (int which = 0; which < 2; ++which) {
      frames[which].push_back(runs[which].first_frame_ms);
      cpus[which].push_back(runs[which].cpu_ms);
    }
    frame_ratios.push_back(runs[0].first_frame_ms / runs[1].first_frame_ms);
    cpu_ratios.push_back(runs[0].cpu_ms / runs[1].cpu_ms);
    std::printf("%5d %14.1f %14.1f %8.2f %14.1f %14.1f %8.2f\n", pair + 1, runs[0].first_frame_ms,
                runs[1].first_frame_ms, frame_ratios.back(), runs[0].cpu_ms, runs[1].cpu_ms, cpu_ratios.back());
  }
  std::printf("%5s %14.1f %14.1f %8.2f %14.1f %14.1f %8.2f\n", "med", Median(frames[0]), Median(frames[1]),
              Median(frame_ratios), Median(cpus[0]), Median(cpus[1]), Median(cpu_ratios));
  const auto [low, high] = std::minmax_element(frame_ratios.begin(), frame_ratios.end());
  std::printf(
      "\nfirst frame: the game takes %.2fx the hello world's time (median of the pairs' ratios; %.2f to %.2f)\n",
      Median(frame_ratios), *low, *high);
  std::printf("processor time to it: %.2fx\n", Median(cpu_ratios));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "start_up_benchmark: %s\n", error.what());
    return 1;
  }
}
