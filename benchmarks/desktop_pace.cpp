// The desktop game's pace, measured on the real Qt window: the long steered
// round of the replay cases played on the desktop, each step timestamped, beside
// a plain sleep loop running at the same time. Run it through
// benchmarks/desktop_pace.py, which starts its own X server; it prints one
// table and exits 0, or 1 when the round did not play as recorded.
//
//   desktop_pace_benchmark [--server-pid PID]
//
// PID is the display server's (the X server, or the Wayland compositor), whose
// processor time is printed beside the program's.
//
// The keys are the ones the round's steps took when it was recorded headless;
// each is typed (as Qt key events sent to the window) right after the step
// before it ends, so it waits in the queue for exactly its own step.

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QRegion>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "benchmarks/long_round.h"
#include "game/run_glidebox.h"
#include "recording/forwarding_window_system.h"
#include "screen/text/freetype_text_rasteriser.h"
#include "screen/window_system/qt/qt_main_window.h"
#include "screen/window_system/qt/qt_picture_view.h"
#include "screen/window_system/qt/qt_window_system.h"

namespace glidebox::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// utime + stime of another process, in seconds (0 when it cannot be read).
double ProcessCpuSeconds(long pid, const std::string& folder = "/proc/") {
  if (pid <= 0) return 0;
  std::ifstream in(folder + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The game's three paces, by step number within the round.
enum Phase : int { k20Ms = 0, k10Ms = 1, kNoPause = 2, kPhases = 3 };
Phase PhaseOf(int step) { return step < 500 ? k20Ms : step < 1500 ? k10Ms : kNoPause; }
const char* const kPhaseNames[] = {"20 ms phase (steps 1-499)", "10 ms phase (steps 500-1499)",
                                   "pause-free phase (from 1500)"};

void Type(QWidget* window, const std::string& key) {
  if (window == nullptr || key.empty()) return;
  const char c = key[0];
  const int qt_key = c == ' ' ? Qt::Key_Space : (c >= '0' && c <= '9') ? Qt::Key_0 + (c - '0') : Qt::Key_unknown;
  const QString text = QString::fromLatin1(&c, 1);
  // Sent, not posted: the key is in the backend's queue at once, whenever Qt
  // next gets to process its events.
  QKeyEvent press(QEvent::KeyPress, qt_key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(window, &press);
  QKeyEvent release(QEvent::KeyRelease, qt_key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(window, &release);
}

// Counts what reached the window's view (painted by Qt or sent straight to
// the display) and the pixels it covered, by the game's phase.
struct ShownTally {
  explicit ShownTally(const std::atomic<int>& phase) : phase_(phase) {}
  std::optional<Clock::time_point> first;
  bool counting = false;
  long paints[kPhases] = {};
  double pixels[kPhases] = {};

  void Shown(const QRegion& region) {
    if (!first) first = Clock::now();
    if (!counting) return;
    const int p = std::min(phase_.load(), static_cast<int>(kNoPause));
    ++paints[p];
    for (const QRect& r : region) pixels[p] += r.width() * r.height();
  }

 private:
  const std::atomic<int>& phase_;
};

// The Qt window system as the program sees it, with the time spent sleeping
// counted and the title screen's key wait watched.
class MeasuredWindowSystem final : public ForwardingWindowSystem {
 public:
  explicit MeasuredWindowSystem(QtWindowSystem& qt) : ForwardingWindowSystem(qt), qt_(qt) {}

  Clock::duration slept{};
  std::function<void()> on_title;  // the first key wait, once the title is on the screen

  void WaitMessage() override {
    if (on_title) std::exchange(on_title, nullptr)();
    qt_.WaitMessage();
  }
  void Sleep(int milliseconds) override {
    const Clock::time_point start = Clock::now();
    qt_.Sleep(milliseconds);
    slept += Clock::now() - start;
  }

 private:
  QtWindowSystem& qt_;
};

// What one phase of the round cost.
struct PhaseFigures {
  std::vector<double> periods_ms;  // from the end of one step to the end of the next
  std::vector<double> work_ms;     // the same, less the time asleep
  double cpu_start = 0, cpu_end = 0;
  double server_start = 0, server_end = 0;
  double sleeper_cpu_start = 0, sleeper_cpu_end = 0;
  Clock::time_point start, end;
  bool started = false;
};

// A plain sleep loop beside the game: 20 ms sleeps while the game is in its
// 20 ms phase, 10 ms sleeps in its 10 ms phase.
class SleepLoop {
 public:
  std::atomic<int> phase{k20Ms};
  std::atomic<double> thread_cpu{0};
  std::vector<double> periods_ms[kPhases];

  void Start() {
    thread_ = std::thread([this] {
      Clock::time_point last = Clock::now();
      for (;;) {
        const int now_phase = phase.load();
        if (now_phase >= kNoPause) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(now_phase == k20Ms ? 20 : 10));
        const Clock::time_point now = Clock::now();
        if (phase.load() == now_phase) periods_ms[now_phase].push_back(Ms(now - last));
        last = now;
        thread_cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
      }
    });
  }
  void Stop() {
    phase = kNoPause;
    if (thread_.joinable()) thread_.join();
  }
  ~SleepLoop() { Stop(); }

 private:
  std::thread thread_;
};

class PaceObserver : public GameObserver {
 public:
  PaceObserver(const LongRound& round, MeasuredWindowSystem& windows, QtWindowSystem& qt, SleepLoop& loop,
               long server_pid)
      : round_(round), windows_(windows), qt_(qt), loop_(loop), server_pid_(server_pid) {}

  PhaseFigures phases[kPhases];
  std::string presentation = "not shown";
  int steps = 0;
  float score = -1;

  void OnPlayStep(const GameState& state) override {
    const Clock::time_point now = Clock::now();
    ++steps;
    const Phase phase = PhaseOf(steps);
    PhaseFigures& figures = phases[phase];
    if (!figures.started) {
      if (phase > k20Ms) Close(phases[phase - 1], now);
      figures.started = true;
      figures.start = now;
      figures.cpu_start = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
      figures.server_start = ProcessCpuSeconds(server_pid_);
      figures.sleeper_cpu_start = loop_.thread_cpu;
      loop_.phase = phase;
    } else {
      figures.periods_ms.push_back(Ms(now - last_));
      figures.work_ms.push_back(Ms(now - last_ - windows_.slept));
    }
    windows_.slept = {};
    last_ = now;
    score = state.Score.value();
    // The key the next step takes.
    if (static_cast<std::size_t>(steps) < round_.steps.size()) {
      Type(qt_.main_window(), round_.steps[static_cast<std::size_t>(steps)].key);
    }
  }
  void OnGameOver(const GameState&) override {
    Close(phases[PhaseOf(steps)], Clock::now());
    // How the view reached the screen through the round (on Wayland the
    // presenter comes with the view's first frame).
    if (qt_.main_window() != nullptr) presentation = qt_.main_window()->view()->PresentationName();
    throw RoundOver();
  }

 private:
  void Close(PhaseFigures& figures, Clock::time_point now) {
    figures.end = now;
    figures.cpu_end = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    figures.server_end = ProcessCpuSeconds(server_pid_);
    figures.sleeper_cpu_end = loop_.thread_cpu;
  }

  const LongRound& round_;
  MeasuredWindowSystem& windows_;
  QtWindowSystem& qt_;
  SleepLoop& loop_;
  long server_pid_;
  Clock::time_point last_;
};

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

// The processor seconds of this process's threads, by name ("Thread (pooled)"
// would be Qt's raster helpers).
std::map<std::string, double> ThreadTimes() {
  std::map<std::string, double> names;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream in(task.path() / "comm");
    std::string name;
    std::getline(in, name);
    names[name] += ProcessCpuSeconds(std::stol(task.path().filename().string()), "/proc/self/task/");
  }
  return names;
}

// The process's resident memory, and the GL libraries it has mapped (a
// client buffer integration of Qt's loads them).
struct Memory {
  double resident_mb = 0;
  double peak_mb = 0;
  std::string gl;
};
Memory ReadMemory() {
  Memory memory;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    const auto kb = [&line] { return std::strtod(line.c_str() + line.find(':') + 1, nullptr) / 1024; };
    if (line.rfind("VmRSS:", 0) == 0) memory.resident_mb = kb();
    if (line.rfind("VmHWM:", 0) == 0) memory.peak_mb = kb();
  }
  std::ifstream maps("/proc/self/maps");
  std::set<std::string> gl;
  for (std::string line; std::getline(maps, line);) {
    const std::string name = line.substr(line.rfind('/') + 1);
    for (const char* part : {"EGL_mesa", "_dri.so", "LLVM", "gbm", "wayland-egl"}) {
      if (line.find('/') != std::string::npos && name.find(part) != std::string::npos) gl.insert(name);
    }
  }
  for (const std::string& name : gl) memory.gl += (memory.gl.empty() ? "" : " ") + name;
  return memory;
}

int Run(int argc, char** argv, Clock::time_point started) {
  long server_pid = 0;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--server-pid") server_pid = std::strtol(argv[i + 1], nullptr, 10);
  }
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  QApplication application(qt_argc, qt_argv);

  QtWindowSystem qt;
  MeasuredWindowSystem windows(qt);
  FreeTypeTextRasteriser text;
  LongRound round;
  SleepLoop loop;
  PaceObserver observer(round, windows, qt, loop, server_pid);
  ShownTally tally(loop.phase);
  Clock::time_point title_drawn;
  windows.on_title = [&] {
    title_drawn = Clock::now();
    qt.main_window()->view()->SetShownNotice([&tally](const QRegion& region) { tally.Shown(region); });
    // The key wait would present the title: do as it does until it is shown.
    while (!tally.first && Clock::now() - title_drawn < std::chrono::seconds(10)) {
      qt.Sleep(0);
      qt.PeekMessage(false);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    round = RecordLongRound();
    tally.counting = true;
    loop.Start();
    Type(qt.main_window(), " ");
    if (!round.steps.empty()) Type(qt.main_window(), round.steps[0].key);
  };

  GameState state;
  ProgramOptions options;
  options.executable_path = "glidebox";
  options.state_dir = QDir::tempPath().toStdString() + "/glidebox-pace-state";
  try {
    RunGlidebox(windows, text, options, state, &observer);
  } catch (const RoundOver&) {
  }
  loop.Stop();
  const std::map<std::string, double> threads = ThreadTimes();
  std::filesystem::remove_all(*options.state_dir);

  const std::string platform = QGuiApplication::platformName().toStdString();
  std::printf("glidebox desktop pace (%s, display server pid %ld; the view: %s)\n", platform.c_str(), server_pid,
              observer.presentation.c_str());
  if (tally.first) {
    std::printf("start to first title frame: %.1f ms (title drawn at %.1f ms)\n", Ms(*tally.first - started),
                Ms(title_drawn - started));
  }
  std::printf("round: %d steps, %.0f survived (recorded headless: %zu steps)\n\n", observer.steps, observer.score,
              round.steps.size());
  std::printf("%-30s %12s %12s %14s %14s %12s %12s %10s\n", "phase", "period med", "period p95", "sleep loop med",
              "sleep loop p95", "step med", "step p95", "steps/s");
  for (int p = 0; p < kPhases; ++p) {
    const PhaseFigures& f = observer.phases[p];
    const double wall = std::chrono::duration<double>(f.end - f.start).count();
    const double steps_per_second = wall > 0 ? static_cast<double>(f.periods_ms.size()) / wall : 0;
    const bool paused = p < kNoPause;
    std::printf("%-30s %9.3f ms %9.3f ms %11.3f ms %11.3f ms %9.3f ms %9.3f ms %10.0f\n", kPhaseNames[p],
                Percentile(f.periods_ms, 0.5), Percentile(f.periods_ms, 0.95),
                paused ? Percentile(loop.periods_ms[p], 0.5) : 0.0, paused ? Percentile(loop.periods_ms[p], 0.95) : 0.0,
                Percentile(f.work_ms, 0.5), Percentile(f.work_ms, 0.95), steps_per_second);
  }
  std::printf("\n%-30s %16s %16s %16s %16s %16s\n", "phase", "glidebox CPU", "glidebox/step", "server CPU",
              "server/step", "sleep loop CPU");
  for (int p = 0; p < kPhases; ++p) {
    const PhaseFigures& f = observer.phases[p];
    const double wall = std::chrono::duration<double>(f.end - f.start).count();
    const double own = (f.cpu_end - f.cpu_start) - (f.sleeper_cpu_end - f.sleeper_cpu_start);
    const double server = f.server_end - f.server_start;
    const double n = std::max<double>(static_cast<double>(f.periods_ms.size()), 1);
    const double sleeper = f.sleeper_cpu_end - f.sleeper_cpu_start;
    std::printf("%-30s %13.2f %% %13.3f ms %13.2f %% %13.3f ms %13.2f %%\n", kPhaseNames[p],
                wall > 0 ? 100 * own / wall : 0, 1000 * own / n, wall > 0 ? 100 * server / wall : 0, 1000 * server / n,
                wall > 0 ? 100 * sleeper / wall : 0);
  }
  std::printf("\n%-30s %16s %16s\n", "phase", "frames/s", "pixels/frame");
  for (int p = 0; p < kPhases; ++p) {
    const PhaseFigures& f = observer.phases[p];
    const double wall = std::chrono::duration<double>(f.end - f.start).count();
    std::printf("%-30s %16.1f %16.0f\n", kPhaseNames[p], wall > 0 ? tally.paints[p] / wall : 0,
                tally.paints[p] > 0 ? tally.pixels[p] / tally.paints[p] : 0);
  }
  std::printf("\nprocessor time of the threads over the whole run:");
  for (const auto& [name, seconds] : threads) std::printf(" %s %.0f ms;", name.c_str(), seconds * 1000);
  std::printf("\n");
  const Memory memory = ReadMemory();
  std::printf("resident memory: %.1f MB now, %.1f MB at the most; GL libraries mapped: %s\n", memory.resident_mb,
              memory.peak_mb, memory.gl.empty() ? "none" : memory.gl.c_str());
  // One line for benchmarks/desktop_pace.py to gather.
  const PhaseFigures& f20 = observer.phases[k20Ms];
  const double wall20 = std::chrono::duration<double>(f20.end - f20.start).count();
  std::string view = observer.presentation;
  std::replace(view.begin(), view.end(), ' ', '_');
  const double own20 = (f20.cpu_end - f20.cpu_start) - (f20.sleeper_cpu_end - f20.sleeper_cpu_start);
  std::printf(
      "summary: platform=%s view=%s cpu20=%.4f sleeper20=%.4f server20=%.4f period20=%.3f p95_20=%.3f "
      "loop20=%.3f loop_p95_20=%.3f rss=%.1f peak=%.1f\n",
      platform.c_str(), view.c_str(), wall20 > 0 ? 100 * own20 / wall20 : 0,
      wall20 > 0 ? 100 * (f20.sleeper_cpu_end - f20.sleeper_cpu_start) / wall20 : 0,
      wall20 > 0 ? 100 * (f20.server_end - f20.server_start) / wall20 : 0, Percentile(f20.periods_ms, 0.5),
      Percentile(f20.periods_ms, 0.95), Percentile(loop.periods_ms[k20Ms], 0.5),
      Percentile(loop.periods_ms[k20Ms], 0.95), memory.resident_mb, memory.peak_mb);
  const bool as_recorded = observer.steps == static_cast<int>(round.steps.size());
  if (!as_recorded) std::printf("the round did not play as recorded\n");
  return as_recorded ? 0 : 1;
}

}  // namespace
}  // namespace glidebox::bench

int main(int argc, char** argv) {
  const auto started = glidebox::bench::Clock::now();
  try {
    return glidebox::bench::Run(argc, argv, started);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "desktop_pace_benchmark: %s\n", error.what());
    return 1;
  }
}
