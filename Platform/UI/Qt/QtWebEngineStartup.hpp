// What the process does before its QApplication so that the web engine starts safely: the engine
// shares its OpenGL context with Qt's, its sandbox stays on unless the process runs as root (where
// the engine does not start with it), and no remote-debugging port or pipe is ever opened,
// whatever the environment or the command line asks. The plan is a pure function of its input;
// prepareWebEngineStartup applies it to this process. Main thread, before any QApplication.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zelvora::ui::qt {

struct WebEngineStartupInput {
  bool runningAsRoot = false;
  std::map<std::string, std::string> environment;  // the variables the plan reads, as inherited
  std::vector<std::string> arguments;              // argv, the program first
};

struct WebEngineStartupPlan {
  // Variables to set (a value) or to remove (none).
  std::map<std::string, std::optional<std::string>> environment;
  std::vector<std::string> arguments;
  std::vector<std::string> logLines;
};

inline constexpr const char* kWebEngineSandboxVariable = "QTWEBENGINE_DISABLE_SANDBOX";
inline constexpr const char* kWebEngineDebuggingVariable = "QTWEBENGINE_REMOTE_DEBUGGING";
inline constexpr const char* kWebEngineFlagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";

WebEngineStartupPlan planWebEngineStartup(const WebEngineStartupInput& input);

// Plans from this process (its effective user, environment and argv), then sets the variables,
// rewrites argv in place (argc shrinks; removed entries leave no gap), writes the plan's log lines
// to standard error and shares OpenGL contexts.
void prepareWebEngineStartup(int& argc, char** argv);

}  // namespace zelvora::ui::qt
