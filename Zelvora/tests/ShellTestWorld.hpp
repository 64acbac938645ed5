// What the shell's parts borrow in tests: a private folder for the data, the log and the bridge's
// socket, the desktop (the demo desktop, or the X11 desktop of a given display), the log file,
// in-memory settings and English texts.
// Made after the test's environment, and kept until the parts are gone; whoever made the parts
// releases the desktop after dropping them. Test thread only.
#pragma once

#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/UserDefaults.hpp"
#include "Zelvora/AppShellParts.hpp"
#include "Zelvora/tests/LogTestSupport.hpp"

namespace zelvora::testing {

struct ShellTestWorld {
  // Over the demo desktop, or over the X server of `display`.
  explicit ShellTestWorld(runtime::TestEnv& env, std::optional<std::string> display = std::nullopt)
      : env(env),
        desktop(DesktopChoice::choose(env, systemLog,
                                      {.demo = !display, .displayName = std::move(display), .ownPID = ::getpid()})) {}

  // The parts' borrowed objects: the data folder inside the private folder, an install location
  // that is not temporary, and version 1.2 (34).
  AppShellParts::Borrowed borrowed(ui::UiContext& ui) {
    const std::string data = (folder.path() / "data").string();
    EnvironmentLookup environment = [data](std::string_view name) -> std::optional<std::string> {
      if (name == "PIN_DATA_DIR") return data;
      return std::nullopt;
    };
    InstallLocationFacts facts{[] { return std::optional<std::string>("/opt/zelvora/bin"); },
                               [](const std::string&) { return false; }, [] { return std::string("/tmp"); }};
    return AppShellParts::Borrowed{
        env, ui, l10n, desktop, preferences, defaults, debugLog, systemLog, EngineLog(systemLog), environment,
        std::nullopt, facts, (folder.path() / "bridge.sock").string(), (folder.path() / "config").string(), "1.2", "34"};
  }

  runtime::TestEnv& env;
  TemporaryFolder folder;
  foundation::SystemLog systemLog{false, [](std::string_view) {}};
  DesktopChoice desktop;
  LogFile logFile{folder.path() / "logs", LogFile::standardMaxBytes, LogFile::standardMaxFiles, env};
  DebugLog debugLog{false, logFile, env};
  foundation::UserDefaults defaults = foundation::UserDefaults::inMemory();
  AppPreferences preferences{defaults};
  L10n l10n{std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr};
};

}  // namespace zelvora::testing
