// A live pin end to end on X11, as a user sees it: the program (zelvora, built beside this
// benchmark) on a private Xvfb with openbox shows saved live pins of 400 x 300 regions of 1280 x 800
// foreign windows, each window of a process of its own. Each iteration fills the pinned region of
// every source with a new colour and ends once every pin window shows its source's colour on the
// screen (a few points of it, read from the root and polled without sleeping).
//
// Reported beside the time of an iteration (the slowest pin of the round): the median, 95th
// percentile and worst latency from a source's fill to its colour on the screen; the program's CPU
// time per delivered frame (a frame is one pin showing one new colour), also as a ratio to a memcpy
// of the pinned region and of the whole source window measured in the same run; the X server's CPU
// time per frame; and, for the run of 10,000 frames of one pin, the program's resident memory after
// the first 100 frames and at the end.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Base/Result.hpp"
#include "Platform/Desktop/x11/testing/TestProcess.hpp"
#include "Platform/Desktop/x11/testing/X11ScreenPoints.hpp"
#include "Platform/Desktop/x11/testing/X11Session.hpp"
#include "Platform/Desktop/x11/testing/X11TestWindows.hpp"

namespace {

using namespace zelvora::desktop::x11::testing;
using Clock = std::chrono::steady_clock;  // layering: allowed (a benchmark times what a user waits for)
using namespace std::chrono_literals;

constexpr int kScreenWidth = 2560;
constexpr int kScreenHeight = 1440;
constexpr int kSourceWidth = 1280;
constexpr int kSourceHeight = 800;
constexpr int kRegionX = 200;
constexpr int kRegionY = 150;
constexpr int kRegionWidth = 400;
constexpr int kRegionHeight = 300;
constexpr std::uint32_t kFirstColour = 0x336699;
constexpr int kWarmUpRounds = 10;
constexpr auto kRoundTimeout = 10s;
constexpr auto kStartTimeout = 60s;

// The program's process: its CPU time (all threads, those ended too) and resident memory.
struct ProcessMeter {
  pid_t pid = -1;

  std::optional<std::chrono::nanoseconds> cpuTime() const {
    clockid_t clock;
    timespec now{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &now) != 0) return std::nullopt;
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
  }
  // VmRSS, in kilobytes.
  std::optional<long> residentKilobytes() const {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    }
    return std::nullopt;
  }
};

// A private folder for the program's data, settings, logs and runtime files, removed at the end.
class PrivateHome {
 public:
  PrivateHome() {
    char name[] = "/tmp/zelvora-live-pin-XXXXXX";
    if (mkdtemp(name) != nullptr) path_ = name;
  }
  ~PrivateHome() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  PrivateHome(const PrivateHome&) = delete;
  PrivateHome& operator=(const PrivateHome&) = delete;

  bool exists() const { return !path_.empty(); }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Where pin `index` stands on the screen: in rows of six along the bottom, below the sources.
struct PinPlace {
  int left = 0;
  int top = 0;
};

PinPlace pinPlace(int index) {
  return {10 + 425 * (index % 6), 830 + 305 * (index / 6)};
}

// The points of a pin window that must all show a colour: its middle and four points around it.
std::vector<ScreenPoint> samplePoints(const PinPlace& place) {
  std::vector<ScreenPoint> points;
  for (const auto& [fx, fy] : {std::pair{0.5, 0.5}, {0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}}) {
    points.push_back({place.left + static_cast<int>(kRegionWidth * fx), place.top + static_cast<int>(kRegionHeight * fy)});
  }
  return points;
}

// A colour for each round and pin that differs from the same pin's previous one in every channel.
std::uint32_t colourFor(int round, int pin) {
  const auto channel = [](int step, int offset) { return static_cast<std::uint32_t>((step + offset) % 200 + 30); };
  return channel(37 * round, 80 * pin) << 16 | channel(101 * round, 13 * pin) << 8 | channel(59 * round, 7 * pin);
}

std::string pinID(int index) {
  char id[40];
  std::snprintf(id, sizeof id, "6A068BEB-8196-4153-8CCC-ED3B53F680%02X", index);
  return id;
}

// The saved live pins of the region of each source window, as the program's data folder keeps them.
// A pin's stored origin is its top-left corner with y counted up from the bottom of the screen.
std::string pinsDocument(const std::vector<std::uint32_t>& windows) {
  std::ostringstream json;
  json << "[";
  for (std::size_t index = 0; index < windows.size(); ++index) {
    const auto place = pinPlace(static_cast<int>(index));
    json << (index == 0 ? "" : ",") << R"({"content": {"capture": {"alert": {"off": {}}, "autoHideSource": false,)"
         << R"("followsContent": false, "refresh": "live", "source": {"appName": "zelvora-x11-tes", "windowTitle": "Live source )"
         << index << R"(", "windowSize": [)" << kSourceWidth << ", " << kSourceHeight << R"(], "lastWindowID": )"
         << windows[index] << R"(}, "target": {"fixedRegion": {"_0": [[)" << kRegionX << ", " << kRegionY << "], ["
         << kRegionWidth << ", " << kRegionHeight << R"(]]}}}, "kind": "capture"}, "createdAt": 0.0,)"
         << R"("display": {"clickThrough": false, "keepOnTop": true, "opacity": 1.0, "origin": [)" << place.left << ", "
         << kScreenHeight - place.top << R"(], "zoom": 1.0}, "id": {"rawValue": ")" << pinID(static_cast<int>(index))
         << R"("}, "title": "Live )" << index << R"(", "version": 2})";
  }
  json << "]";
  return json.str();
}

double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// The value below which `share` of the sorted samples lie (nearest rank).
double percentile(std::vector<double> samples, double share) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const auto rank = static_cast<std::size_t>(std::max(0.0, std::ceil(share * static_cast<double>(samples.size())) - 1));
  return samples[std::min(rank, samples.size() - 1)];
}

// The median time of a memcpy of `bytes` into a new buffer, as a frame's pixels land in one.
std::chrono::nanoseconds copyTime(std::size_t bytes) {
  std::vector<std::uint8_t> source(bytes, 0x5A);
  std::vector<double> times;
  for (int repeat = 0; repeat < 200; ++repeat) {
    const auto start = Clock::now();
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes]);
    std::memcpy(copy.get(), source.data(), bytes);
    benchmark::DoNotOptimize(copy.get());
    times.push_back(static_cast<double>((Clock::now() - start).count()));
  }
  return std::chrono::nanoseconds(static_cast<std::int64_t>(percentile(std::move(times), 0.5)));
}

// The X server, the source windows (one process each) and the program showing their pins.
class LivePinSession {
 public:
  // Everything started and every pin showing its source; or why not.
  static zelvora::Result<std::unique_ptr<LivePinSession>, std::string> start(int pins) {
    const auto failure = [](std::string why) { return tl::unexpected(std::move(why)); };
    ::signal(SIGPIPE, SIG_IGN);
    std::unique_ptr<LivePinSession> made(new LivePinSession());
    if (!made->home.exists()) return failure("no private folder");
    auto session = X11Session::start({.width = kScreenWidth, .height = kScreenHeight});
    if (!session) return failure(session.error());
    made->session = std::move(*session);
    auto screen = X11ScreenPoints::open(made->session->displayName());
    if (!screen) return failure("no connection to read the screen");
    made->screen.emplace(std::move(*screen));
    // The pointer stays off the pins, which would show their toolbars.
    made->screen->movePointer(kScreenWidth - 5, 5);

    std::vector<std::uint32_t> windows;
    for (int index = 0; index < pins; ++index) {
      auto source = X11TestWindows::start(*made->session);
      const auto window = source ? source->open({.x = 40 * index, .y = 30 * index, .width = kSourceWidth,
                                                 .height = kSourceHeight, .color = kFirstColour,
                                                 .title = "Live source " + std::to_string(index)})
                                 : std::nullopt;
      if (!window) return failure("a source window did not open");
      made->sources.push_back(Source{std::move(*source), *window, samplePoints(pinPlace(index)), kFirstColour});
      windows.push_back(*window);
    }
    if (!made->startProgram(windows)) return failure("the program did not start");
    const bool shown = made->session->waitUntil(
        [&] {
          return std::all_of(made->sources.begin(), made->sources.end(),
                             [&](const Source& source) { return made->screen->allShow(source.points, kFirstColour); });
        },
        std::chrono::duration_cast<std::chrono::milliseconds>(kStartTimeout), 50ms);
    if (!shown) return failure("the pins did not show their sources (" + made->shownColours() + "):\n" + made->logTail());
    return made;
  }

  ~LivePinSession() {
    if (program) program->terminate(5s);
  }

  // Fills every source's region with its colour of `round` and waits until every pin shows it:
  // each pin's latency in milliseconds, or nothing when some pin did not show it in time.
  std::optional<std::vector<double>> round(int round) {
    std::vector<Clock::time_point> filledAt;
    for (std::size_t index = 0; index < sources.size(); ++index) {
      auto& source = sources[index];
      source.colour = colourFor(round, static_cast<int>(index));
      filledAt.push_back(Clock::now());
      if (!source.client.fill(source.window, kRegionX, kRegionY, kRegionWidth, kRegionHeight, source.colour)) {
        return std::nullopt;
      }
    }
    std::vector<double> latencies(sources.size(), -1);
    std::size_t left = sources.size();
    std::vector<ScreenPoint> points;
    while (left > 0) {
      points.clear();
      std::vector<std::size_t> watched;
      for (std::size_t index = 0; index < sources.size(); ++index) {
        if (latencies[index] >= 0) continue;
        watched.push_back(index);
        points.insert(points.end(), sources[index].points.begin(), sources[index].points.end());
      }
      const auto shown = screen->colours(points);
      const auto now = Clock::now();
      if (!shown) return std::nullopt;
      for (std::size_t at = 0; at < watched.size(); ++at) {
        const auto& source = sources[watched[at]];
        const auto first = shown->begin() + static_cast<std::ptrdiff_t>(at * source.points.size());
        const bool showsColour = std::all_of(first, first + static_cast<std::ptrdiff_t>(source.points.size()),
                                             [&](std::uint32_t value) { return coloursMatch(value, source.colour, 2); });
        if (!showsColour) continue;
        latencies[watched[at]] = milliseconds(now - filledAt[watched[at]]);
        --left;
      }
      if (left > 0 && now - filledAt.front() > kRoundTimeout) return std::nullopt;
    }
    return latencies;
  }

  std::size_t pinCount() const { return sources.size(); }
  ProcessMeter programMeter() const { return {program ? program->pid() : -1}; }
  ProcessMeter serverMeter() const { return {session->serverPID()}; }

  // What each pin's points show, for a report of what went wrong.
  std::string shownColours() {
    std::string text;
    for (const auto& source : sources) {
      const auto shown = screen->colours(source.points);
      if (!shown) return text + " unreadable";
      for (const auto value : *shown) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%06x", value);
        text += std::string(hex) + " ";
      }
      text += "/ ";
    }
    return text;
  }

  std::string logTail() const {
    std::ifstream log(home / "stderr.txt");
    std::ostringstream text;
    text << log.rdbuf();
    const std::string all = text.str();
    return all.size() > 4000 ? all.substr(all.size() - 4000) : all;
  }

 private:
  struct Source {
    X11TestWindows client;
    std::uint32_t window;
    std::vector<ScreenPoint> points;
    std::uint32_t colour;
  };

  LivePinSession() = default;

  bool startProgram(const std::vector<std::uint32_t>& windows) {
    std::error_code error;
    for (const char* folder : {"data", "config", "state", "share", "tmp"}) std::filesystem::create_directories(home / folder, error);
    std::filesystem::create_directories(home / "runtime", error);
    std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all, error);
    std::ofstream(home / "data/pins.json") << pinsDocument(windows);
    // Through a shell that gives its place to the program, so that its standard error lands in a file.
    program = TestProcess::start(
        {"/bin/sh", "-c", "exec \"$0\" 2>>\"$1\"", ZELVORA_PROGRAM, (home / "stderr.txt").string()},
        {.environment = {session->displayVariable(), "PIN_DATA_DIR=" + (home / "data").string(),
                         "XDG_CONFIG_HOME=" + (home / "config").string(), "XDG_STATE_HOME=" + (home / "state").string(),
                         "XDG_DATA_HOME=" + (home / "share").string(), "XDG_RUNTIME_DIR=" + (home / "runtime").string(),
                         "TMPDIR=" + (home / "tmp").string(), "QT_QPA_PLATFORM=xcb"}});
    return program.has_value();
  }

  PrivateHome home;
  std::unique_ptr<X11Session> session;
  std::optional<X11ScreenPoints> screen;
  std::vector<Source> sources;
  std::optional<TestProcess> program;
};

void reportCopyRatios(benchmark::State& state, double cpuPerFrameNanoseconds) {
  const auto regionCopy = copyTime(std::size_t{kRegionWidth} * kRegionHeight * 4);
  const auto windowCopy = copyTime(std::size_t{kSourceWidth} * kSourceHeight * 4);
  state.counters["memcpy_region_us"] = static_cast<double>(regionCopy.count()) / 1e3;
  state.counters["memcpy_window_us"] = static_cast<double>(windowCopy.count()) / 1e3;
  state.counters["cpu_x_region_copy"] = cpuPerFrameNanoseconds / static_cast<double>(std::max<std::int64_t>(1, regionCopy.count()));
  state.counters["cpu_x_window_copy"] = cpuPerFrameNanoseconds / static_cast<double>(std::max<std::int64_t>(1, windowCopy.count()));
}

// `pins` live pins; with `memoryMarks`, the resident memory after the first 100 rounds and at the end.
void livePins(benchmark::State& state, int pins, bool memoryMarks) {
  auto started = LivePinSession::start(pins);
  if (!started) {
    state.SkipWithError(started.error().c_str());
    return;
  }
  auto& session = *started;
  int round = 0;
  for (; round < kWarmUpRounds; ++round) {
    if (!session->round(round)) {
      state.SkipWithError(("a warm-up round did not reach the screen:\n" + session->logTail()).c_str());
      return;
    }
  }
  const auto program = session->programMeter();
  const auto server = session->serverMeter();
  const auto programBefore = program.cpuTime();
  const auto serverBefore = server.cpuTime();
  std::vector<double> latencies;
  std::optional<long> residentAfter100;
  std::int64_t rounds = 0;
  for (auto _ : state) {
    const auto roundLatencies = session->round(round++);
    if (!roundLatencies) {
      state.SkipWithError(("a colour did not reach the screen in time:\n" + session->logTail()).c_str());
      return;
    }
    latencies.insert(latencies.end(), roundLatencies->begin(), roundLatencies->end());
    state.SetIterationTime(*std::max_element(roundLatencies->begin(), roundLatencies->end()) / 1e3);
    if (memoryMarks && ++rounds == 100) residentAfter100 = program.residentKilobytes();
  }
  const auto programAfter = program.cpuTime();
  const auto serverAfter = server.cpuTime();
  const double frames = static_cast<double>(latencies.size());

  state.counters["p50_ms"] = percentile(latencies, 0.5);
  state.counters["p95_ms"] = percentile(latencies, 0.95);
  state.counters["max_ms"] = percentile(latencies, 1.0);
  if (programBefore && programAfter && frames > 0) {
    const double perFrame = static_cast<double>((*programAfter - *programBefore).count()) / frames;
    state.counters["cpu_us_per_frame"] = perFrame / 1e3;
    reportCopyRatios(state, perFrame);
  }
  if (serverBefore && serverAfter && frames > 0) {
    state.counters["xserver_cpu_us_per_frame"] = static_cast<double>((*serverAfter - *serverBefore).count()) / frames / 1e3;
  }
  if (memoryMarks) {
    const auto residentAtEnd = program.residentKilobytes();
    if (residentAfter100 && residentAtEnd) {
      state.counters["rss_after_100_MB"] = static_cast<double>(*residentAfter100) / 1024;
      state.counters["rss_at_end_MB"] = static_cast<double>(*residentAtEnd) / 1024;
      state.counters["rss_growth_MB"] = static_cast<double>(*residentAtEnd - *residentAfter100) / 1024;
    }
  }
}

void BM_OnePinFromRedrawToScreen(benchmark::State& state) { livePins(state, 1, false); }
BENCHMARK(BM_OnePinFromRedrawToScreen)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EightPinsFromRedrawToScreen(benchmark::State& state) { livePins(state, 8, false); }
BENCHMARK(BM_EightPinsFromRedrawToScreen)->Iterations(150)->UseManualTime()->Unit(benchmark::kMillisecond);

// Nothing grows with time: the program's resident memory over 10,000 frames of one pin.
void BM_OnePinResidentMemoryOver10000Frames(benchmark::State& state) { livePins(state, 1, true); }
BENCHMARK(BM_OnePinResidentMemoryOver10000Frames)->Iterations(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
