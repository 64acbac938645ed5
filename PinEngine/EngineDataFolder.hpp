// EngineDataFolder: the one folder that holds the engine's files (the pin and deck archives, the
// frozen images, the hidden-window records). The application shell decides it once at launch from
// what it hands in about the process and passes it to every store; deciding creates nothing,
// every writer creates the folder right before it writes. Plain value; any thread.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zelvora {

// Looks up one environment variable; nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// What the choice of the folder depends on, gathered from the process by fromProcess or made up
// by a test.
struct DataFolderInputs {
  std::optional<std::string> pinDataDir;   // "PIN_DATA_DIR"
  std::optional<std::string> xdgDataHome;  // "XDG_DATA_HOME"
  std::filesystem::path home;              // the user's home folder from the password database
  std::filesystem::path temporaryFolder;   // "TMPDIR" when set and absolute, else /tmp
  std::string processName;                 // the file name of the running executable
  long processID = 0;

  // Reads the environment through `environment`, the home folder through getpwuid_r (falling back
  // to "HOME"), the executable's name from /proc/self/exe and the process identifier.
  static DataFolderInputs fromProcess(const EnvironmentLookup& environment);
};

struct EngineDataFolder {
  std::filesystem::path path;

  // The first rule that applies:
  //  1. "PIN_DATA_DIR" set and not empty: that path.
  //  2. inside a test runner: "ZelvoraTests-<pid>" in the temporary folder, so that tests never
  //     touch the user's pins;
  //  3. otherwise "Zelvora" in the user's data folder: "XDG_DATA_HOME" when set and absolute,
  //     else <home>/.local/share.
  static EngineDataFolder decide(const DataFolderInputs& inputs);

  // Test programs are the ones named "<Module>Tests" (every test executable of this project), and
  // ctest itself.
  static bool isTestRunner(std::string_view processName);
};

}  // namespace zelvora
