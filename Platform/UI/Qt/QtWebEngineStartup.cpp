#include "Platform/UI/Qt/QtWebEngineStartup.hpp"

#include <QCoreApplication>
#include <cstdlib>
#include <sstream>
#include <unistd.h>

#include "Platform/Base/StandardError.hpp"

namespace zelvora::ui::qt {
namespace {

bool isDebuggingSwitch(const std::string& argument) {
  for (const char* name : {"--remote-debugging-port", "--remote-debugging-pipe", "--remote-debugging-address"}) {
    const std::string prefix = name;
    if (argument == prefix || argument.starts_with(prefix + "=")) return true;
  }
  return false;
}

bool isSandboxSwitch(const std::string& argument) { return argument == "--no-sandbox"; }

// The switches of a command line that may stay: debugging ones never do, the sandbox switch only
// as root. A debugging switch written without '=' takes the next word as its value.
std::vector<std::string> keptSwitches(const std::vector<std::string>& words, bool runningAsRoot) {
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (isDebuggingSwitch(word)) {
      if (word.find('=') == std::string::npos && word != "--remote-debugging-pipe" && i + 1 < words.size() &&
          !words[i + 1].starts_with("-")) {
        ++i;
      }
      continue;
    }
    if (!runningAsRoot && isSandboxSwitch(word)) continue;
    kept.push_back(word);
  }
  return kept;
}

std::vector<std::string> wordsOf(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

}  // namespace

WebEngineStartupPlan planWebEngineStartup(const WebEngineStartupInput& input) {
  WebEngineStartupPlan plan;
  plan.environment[kWebEngineDebuggingVariable] = std::nullopt;
  if (input.runningAsRoot) {
    plan.environment[kWebEngineSandboxVariable] = "1";
    plan.logLines.push_back("web engine: running as root, so the engine's sandbox is off");
  } else {
    plan.environment[kWebEngineSandboxVariable] = std::nullopt;
  }
  if (auto flags = input.environment.find(kWebEngineFlagsVariable); flags != input.environment.end()) {
    const auto kept = keptSwitches(wordsOf(flags->second), input.runningAsRoot);
    plan.environment[kWebEngineFlagsVariable] = kept.empty() ? std::nullopt : std::optional<std::string>(joined(kept));
  }
  if (!input.arguments.empty()) {
    plan.arguments.push_back(input.arguments.front());
    const std::vector<std::string> rest(input.arguments.begin() + 1, input.arguments.end());
    for (auto& argument : keptSwitches(rest, input.runningAsRoot)) plan.arguments.push_back(std::move(argument));
  }
  return plan;
}

void prepareWebEngineStartup(int& argc, char** argv) {
  WebEngineStartupInput input;
  input.runningAsRoot = geteuid() == 0;
  for (const char* name : {kWebEngineSandboxVariable, kWebEngineDebuggingVariable, kWebEngineFlagsVariable}) {
    if (const char* value = std::getenv(name)) input.environment[name] = value;
  }
  for (int i = 0; i < argc; ++i) input.arguments.emplace_back(argv[i]);
  const WebEngineStartupPlan plan = planWebEngineStartup(input);

  for (const auto& [name, value] : plan.environment) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  // argv keeps its own strings: the kept ones are moved to the front, in order.
  int kept = 0;
  std::size_t next = 0;
  for (int i = 0; i < argc && next < plan.arguments.size(); ++i) {
    if (plan.arguments[next] == argv[i]) {
      argv[kept++] = argv[i];
      ++next;
    }
  }
  for (int i = kept; i < argc; ++i) argv[i] = nullptr;
  argc = kept;
  for (const auto& line : plan.logLines) writeLineToStandardError(line);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace zelvora::ui::qt
