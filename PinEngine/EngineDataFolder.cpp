#include "PinEngine/EngineDataFolder.hpp"

#include <pwd.h>
#include <unistd.h>

#include <system_error>
#include <vector>

namespace zelvora {
namespace {

std::optional<std::string> nonEmpty(std::optional<std::string> value) {
  if (value && value->empty()) return std::nullopt;
  return value;
}

std::filesystem::path homeFromPasswordDatabase(const EnvironmentLookup& environment) {
  long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  for (;;) {
    const int result = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
    if (result == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    break;
  }
  if (found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] != '\0') return found->pw_dir;
  // A user missing from the password database (some containers) still has a home in "HOME".
  if (auto home = nonEmpty(environment("HOME"))) return *home;
  return "/";
}

std::string executableName() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : executable.filename().string();
}

}  // namespace

DataFolderInputs DataFolderInputs::fromProcess(const EnvironmentLookup& environment) {
  DataFolderInputs inputs;
  inputs.pinDataDir = environment("PIN_DATA_DIR");
  inputs.xdgDataHome = environment("XDG_DATA_HOME");
  inputs.home = homeFromPasswordDatabase(environment);
  const std::optional<std::string> temporary = nonEmpty(environment("TMPDIR"));
  inputs.temporaryFolder = temporary && std::filesystem::path(*temporary).is_absolute() ? *temporary : "/tmp";
  inputs.processName = executableName();
  inputs.processID = static_cast<long>(::getpid());
  return inputs;
}

bool EngineDataFolder::isTestRunner(std::string_view processName) {
  constexpr std::string_view suffix = "Tests";
  return processName == "ctest" ||
         (processName.size() > suffix.size() && processName.substr(processName.size() - suffix.size()) == suffix);
}

EngineDataFolder EngineDataFolder::decide(const DataFolderInputs& inputs) {
  if (auto moved = nonEmpty(inputs.pinDataDir)) return {*moved};
  if (isTestRunner(inputs.processName)) {
    return {inputs.temporaryFolder / ("ZelvoraTests-" + std::to_string(inputs.processID))};
  }
  // The XDG rule: a relative value is invalid and ignored.
  const std::optional<std::string> dataHome = nonEmpty(inputs.xdgDataHome);
  const std::filesystem::path applicationSupport =
      dataHome && std::filesystem::path(*dataHome).is_absolute() ? std::filesystem::path(*dataHome)
                                                                  : inputs.home / ".local" / "share";
  return {applicationSupport / "Zelvora"};
}

}  // namespace zelvora
