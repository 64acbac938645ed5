// Under Xvfb and openbox, with a real Chromium window (not headless, on a fresh profile): the
// extension install guide's card sits 12 points under the browser's front window, found by the
// browser's pid in the X11 desktop's window list, and follows the window within one poll when the
// window manager moves it.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "PinUI/ExtensionGuideController.hpp"
#include "PinUI/SymbolSet.hpp"
#include "Platform/Desktop/x11/X11Desktop.hpp"
#include "Platform/Foundation/SystemLogger.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"
#include "Platform/UI/Qt/testing/X11Probe.hpp"
#include "Platform/UI/Qt/testing/X11TestSession.hpp"
#include "Platform/UI/Qt/testing/X11TestViews.hpp"

extern char** environ;

namespace zelvora::ui::qt {
namespace {

using testing::QtTestUi;
using testing::waitUntil;
using testing::xid;
using testing::X11Probe;
using testing::X11TestSession;

constexpr const char* kChromium = "/usr/bin/chromium";

// Chromium with a window on the test's display, in a process group of its own that goes as a whole
// when the object ends.
class ChromiumWindow {
 public:
  ChromiumWindow(const std::string& display, const std::filesystem::path& profile) {
    std::vector<std::string> arguments = {kChromium,
                                          "--user-data-dir=" + profile.string(),
                                          "--no-first-run",
                                          "--no-default-browser-check",
                                          "--disable-gpu",
                                          "--disable-background-networking",
                                          "--disable-component-update",
                                          "--disable-sync",
                                          "--window-position=120,80",
                                          "--window-size=700,400",
                                          "about:blank"};
    // Its sandbox cannot start for the superuser.
    if (::geteuid() == 0) arguments.insert(arguments.begin() + 1, "--no-sandbox");
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (std::string(*entry).rfind("DISPLAY=", 0) != 0) environment.emplace_back(*entry);
    }
    environment.push_back("DISPLAY=" + display);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    if (::posix_spawn(&pid_, kChromium, &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ChromiumWindow() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  ChromiumWindow(const ChromiumWindow&) = delete;
  ChromiumWindow& operator=(const ChromiumWindow&) = delete;

  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// The browser's front window as the X11 desktop lists it: its client area from the top left, and
// its number.
struct ListedWindow {
  Rect bounds;
  std::int64_t number = 0;
};

std::optional<ListedWindow> frontWindowOf(desktop::x11::X11Desktop& desktop, pid_t pid) {
  using namespace desktop::WindowListOption;
  const auto windows = desktop.copyWindowList(onScreenOnly | excludeDesktopElements, 0);
  if (!windows) return std::nullopt;
  for (const auto& entry : *windows) {
    if (entry.ownerPID != pid || entry.layer != 0 || !entry.bounds || !entry.number) continue;
    if (entry.bounds->width() <= 100 || entry.bounds->height() <= 100) continue;
    return ListedWindow{*entry.bounds, *entry.number};
  }
  return std::nullopt;
}

// The window manager moves the window, as a user dragging its title bar would have it moved.
bool moveWindow(const std::string& display, std::int64_t window, int x, int y) {
  const std::string command = "DISPLAY=" + display + " xdotool windowmove " + std::to_string(window) + " " +
                              std::to_string(x) + " " + std::to_string(y);
  return std::system(command.c_str()) == 0;
}

class X11ExtensionGuide : public ::testing::Test {
 protected:
  X11ExtensionGuide() { ui.symbols.add(pinSymbolNames()); }
  ~X11ExtensionGuide() override {
    if (guide) guide->stop();
    guide.reset();
    std::filesystem::remove_all(profile);
  }

  // The card's X window, from the top left of the root.
  QRect cardOnScreen() { return x.geometry(xid(ui, *guide->panelIfMade())); }
  // Whether the card sits centred 12 points under the window's client area.
  static bool isUnder(const QRect& card, const Rect& window) {
    return card.top() == static_cast<int>(window.maxY()) + 12 &&
           std::abs(card.center().x() - static_cast<int>(window.midX())) <= 1;
  }

  QtTestUi ui;
  L10n l10n{std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr};
  X11Probe x{X11TestSession::get().display()};
  std::filesystem::path profile =
      std::filesystem::temp_directory_path() / ("zelvora-guide-chromium-" + std::to_string(::getpid()));
  std::shared_ptr<ExtensionGuideController> guide;
};

TEST_F(X11ExtensionGuide, TheCardSitsUnderARealChromiumWindowAndFollowsItWhenItMoves) {
  const std::string display = X11TestSession::get().display();
  foundation::SystemLog log{false};
  auto opened = desktop::x11::openX11Desktop(ui.env, log, display);
  ASSERT_TRUE(opened) << "the X11 desktop could not open";
  auto& desktop = **opened;
  std::filesystem::create_directories(profile);
  ChromiumWindow chromium(display, profile);
  ASSERT_GT(chromium.pid(), 0) << "Chromium did not start";
  ASSERT_TRUE(waitUntil([&] { return frontWindowOf(desktop, chromium.pid()).has_value(); }, 60000))
      << "no Chromium window listed for its pid";

  const double screenHeight = desktop.screens().front().frame.height();
  ExtensionGuideController::Environment environment{
      .chromeWindowFrame = [&desktop, &chromium, screenHeight]() -> std::optional<Rect> {
        const auto front = frontWindowOf(desktop, chromium.pid());
        if (!front) return std::nullopt;
        const Rect& b = front->bounds;
        return Rect{b.minX(), screenHeight - b.maxY(), b.width(), b.height()};
      },
      .isChromeRunning = [] { return true; },
      .startPickingHotkey = [] { return std::optional<Hotkey>(Hotkey::startPicking); },
  };
  guide = ExtensionGuideController::make(*ui.context, l10n, std::move(environment));
  guide->start();
  ui.env.runUntilIdle();
  ASSERT_TRUE(guide->panelIfMade());
  const auto first = frontWindowOf(desktop, chromium.pid());
  ASSERT_TRUE(first);
  ASSERT_TRUE(waitUntil([&] { return x.isViewable(xid(ui, *guide->panelIfMade())); }));
  EXPECT_TRUE(waitUntil([&] { return isUnder(cardOnScreen(), first->bounds); }))
      << "card at y " << cardOnScreen().top() << ", window bottom at " << first->bounds.maxY();

  ASSERT_TRUE(moveWindow(display, first->number, 360, 160));
  ASSERT_TRUE(waitUntil([&] {
    const auto moved = frontWindowOf(desktop, chromium.pid());
    return moved && moved->bounds.minX() != first->bounds.minX();
  })) << "the window manager did not move the window";
  const auto moved = frontWindowOf(desktop, chromium.pid());
  ASSERT_TRUE(moved);
  ui.env.advance(ExtensionGuideController::pollInterval);
  ui.env.runUntilIdle();
  EXPECT_TRUE(waitUntil([&] { return isUnder(cardOnScreen(), moved->bounds); }))
      << "card at x " << cardOnScreen().center().x() << ", window centre at " << moved->bounds.midX();
  guide->stop();
}

}  // namespace
}  // namespace zelvora::ui::qt
