// Zelvora: reads its options, leaves when another copy runs for this user and display, starts the
// runtime on Qt's main loop (on the X display when one answers, else offscreen), runs on the
// desktop it chose (the X11 desktop, or the simulated one for --demo and when no X display
// answers) and says which in one line, and ends cleanly on SIGINT or SIGTERM.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "PinBridge/InstanceLock.hpp"
#include "Platform/DBus/FreedesktopNotifications.hpp"
#include "Platform/Foundation/SystemLogger.hpp"
#include "Platform/Runtime/ProductionEnv.hpp"
#include "Platform/Runtime/QuitSignals.hpp"
#include "Platform/Runtime/ShutdownSequence.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Qt/DesktopEntryIcons.hpp"
#include "Platform/UI/Qt/QtApplication.hpp"
#if !defined(ZELVORA_WITHOUT_WEB_ENGINE)
#include "Platform/UI/Qt/QtSetCookieParser.hpp"
#include "Platform/UI/Qt/QtWebEngine.hpp"
#endif
#include "PinBridge/BridgeSocketPath.hpp"
#include "PinSystem/AppPreferences.hpp"
#include "PinUI/LanguageInputs.hpp"
#include "PinUI/ResourceBundle.hpp"
#include "PinUI/UserDefaultsLanguagePreference.hpp"
#include "Platform/Foundation/DefaultsFile.hpp"
#include "Zelvora/AppDelegate.hpp"
#include "Zelvora/AppShellParts.hpp"
#include "Zelvora/CommandLine.hpp"
#include "Zelvora/DiagnosticLines.hpp"
#include "Zelvora/DebugLog.hpp"
#include "Zelvora/DesktopChoice.hpp"
#include "Zelvora/SingleInstance.hpp"
#include "Zelvora/WebEngineSource.hpp"
#include "Platform/Base/StandardError.hpp"

namespace {

std::optional<std::string> environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

std::optional<std::string> lookUp(std::string_view name) { return environmentValue(std::string(name).c_str()); }

// The engine that shows web pages, made when the first web pin needs it. The engine does not run
// under AddressSanitizer (it stops on a mismatch inside its own library), so such a build leaves it
// out and its web pins show nothing.
zelvora::WebEngineSource webEngineSource(zelvora::ui::UiContext& ui, zelvora::ui::qt::QtApplication& application) {
#if defined(ZELVORA_WITHOUT_WEB_ENGINE)
  static_cast<void>(ui);
  static_cast<void>(application);
  return {};
#else
  return zelvora::WebEngineSource([&ui, &application](const std::filesystem::path& dataFolder) {
    return zelvora::WebEngineKit{
        std::make_unique<zelvora::ui::qt::QtWebEngine>(ui.queue(), dataFolder, &application.backend()),
        std::make_unique<zelvora::ui::qt::QtSetCookieParser>()};
  });
#endif
}

zelvora::runtime::Async<void> shutDownShell(std::shared_ptr<zelvora::AppDelegate> delegate) {
  if (delegate) co_await delegate->applicationShouldTerminate();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zelvora;
  // Under a file-size limit, a write past it must fail with EFBIG, so that the store's failure path
  // removes its temporary file and reports; by default SIGXFSZ would end the program mid-save.
  std::signal(SIGXFSZ, SIG_IGN);
  // xcb writes to its socket without MSG_NOSIGNAL: an X server that goes away must be a lost
  // connection the desktop reports, not the end of the program.
  std::signal(SIGPIPE, SIG_IGN);
  // How long the main actor may take to wind down before the application ends regardless.
  constexpr auto kShutdownWatchdog = std::chrono::seconds(5);

  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const auto options = parseCommandLine(arguments);
  if (!options) {
    writeLineToStandardError(describe(options.error()));
    std::fputs(usageText().c_str(), stderr);
    return kUsageErrorExitStatus;
  }
  if (options->help) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  // Once per user and display: a second start says so and leaves, before anything else starts.
  const SingleInstance instance = SingleInstance::claim(InstanceLock::currentLockPath());
  if (instance.report()) writeLineToStandardError(*instance.report());
  if (instance.anotherCopyRuns()) return 0;

  // Read before the toolkit starts, which names a platform of its own choosing.
  const std::optional<std::string> namedPlatform = environmentValue("QT_QPA_PLATFORM");
  // Qt sees only the program's name: every argument was ours.
  int toolkitArgc = argc > 0 ? 1 : 0;
  // Declared first: the interface's toolkit outlives everything that uses it.
  ui::qt::QtApplication application(toolkitArgc, argv, ZELVORA_SYMBOLS_DIR);
  runtime::ProductionEnv env(application.mainLoop());
  ui::UiContext ui(env, application.services());
  application.attach(ui);
  const foundation::SystemLog log(DebugLog::isVerboseValue(std::getenv("PIN_DEBUG")));

  DesktopChoice desktop = DesktopChoice::choose(
      env, log, DesktopRequest{.demo = options->demo, .displayName = environmentValue("DISPLAY"), .ownPID = getpid()});

  LogFile logFile(LogFile::defaultDirectory(), LogFile::standardMaxBytes, LogFile::standardMaxFiles, env);
  DebugLog debugLog(DebugLog::isVerboseValue(std::getenv("PIN_DEBUG")), logFile, env);
  const EngineLog engineLog(log, [&debugLog](foundation::LogLevel, std::string_view category, std::string_view line) {
    debugLog.log(std::string(category) + ": " + std::string(line));
  });
  auto defaults = foundation::UserDefaults::persistent(foundation::applicationDefaultsFile(lookUp));
  AppPreferences preferences(defaults);
  UserDefaultsLanguagePreference languagePreference(defaults);
  L10n l10n(locateResourceBundle(), [&] { return gatherLanguageInputs(lookUp, languagePreference); });

  // Before the delegate: every web view goes with the pin windows, before the engine.
  WebEngineSource webEngines = webEngineSource(ui, application);
  std::shared_ptr<AppDelegate> delegate;
  runtime::TaskBody shutdownWork = [&delegate] { return shutDownShell(delegate); };
  runtime::ShutdownSequence shutdown(env, env, kShutdownWatchdog, std::move(shutdownWork));
  auto onQuit = [&shutdown](int) { shutdown.requestQuit(); };
  runtime::QuitSignals quitSignals(env.io(), std::move(onQuit));
  application.onSessionEnd([&shutdown] { shutdown.requestQuit(); });
  application.onLocaleChange([&ui] { ui.applicationEvents().report(ui::ApplicationEvents::Kind::localeChange); });
  application.onApplicationActive([&ui] { ui.applicationEvents().report(ui::ApplicationEvents::Kind::activation); });

  const InterfaceScreen screen = interfaceScreen(application.hasDisplay(), namedPlatform);
  const auto desktopLine = describeDesktop(desktop.chosen(), screen);
  writeLineToStandardError(desktopLine);
  debugLog.log(desktopLine);
  // The applications' icons as the desktop entries name them, under either desktop: the toolkit
  // draws the interface in both.
  const ui::qt::DesktopEntryIcons fileIcons(ui::qt::DesktopEntryIcons::dataDirectoriesFromEnvironment());
  // The build's version and build number, read here once: the settings' version text
  // (AppVersion) and the launch line's version both come from these.
  const std::optional<std::string> shortVersion = ZELVORA_VERSION;
  const std::optional<std::string> buildNumber = ZELVORA_BUILD_NUMBER;
  AppShellParts::Borrowed borrowed{
      env, ui, l10n, desktop, preferences, defaults, debugLog, log, engineLog, lookUp,
      argc > 0 ? std::optional<std::string>(argv[0]) : std::nullopt, InstallLocationFacts::ofThisProcess(),
      BridgeSocketPath::defaultSocketPath(), std::nullopt, shortVersion, buildNumber};
  borrowed.fileIcons = &fileIcons;
  // Pins' activity goes to the desktop's notification service, when the session bus has one.
  const auto notifications = dbus::FreedesktopNotifications::onSessionBus();
  borrowed.notifications = notifications.get();
  auto parts = std::make_shared<AppShellParts>(std::move(borrowed));
  parts->setWebEngines(&webEngines);
  delegate = AppDelegate::make(env, parts, {appVersion(shortVersion, buildNumber), [&shutdown] {
                                              shutdown.requestQuit();
                                            }});
  parts.reset();
  // Launching finishes at the first turn of the loop.
  runtime::TaskBody launch = [weak = std::weak_ptr<AppDelegate>(delegate)]() -> runtime::Async<void> {
    if (auto self = weak.lock()) self->applicationDidFinishLaunching();
    co_return;
  };
  runtime::spawn(env, env.mainActor(), "launch", std::move(launch));
  writeLineToStandardError("Zelvora: started");
  env.runMainLoop();
  // Everything holding desktop references goes before the desktop; the tasks its end cancelled
  // finish while the desktop still exists.
  delegate.reset();
  application.runQueuedWork();
  // The desktop goes while the pool still runs: the X11 backend's tasks end there.
  desktop.release();
  shutdown.finish();
  // What the backend's end queued goes while the runtime that owns its tasks still exists.
  application.discardQueuedWork();
  return 0;
}
