// What the store tests share: a fresh folder per test, file helpers, a captured system log, a
// manual wall clock, and an independent JSON reader (Python's json module) for stored files.
#pragma once

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PinEngine/StoreError.hpp"
#include "Platform/Foundation/SystemLogger.hpp"

namespace zelvora::testing {

namespace fs = std::filesystem;

// A folder of its own for each test, removed afterwards.
class StoreFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("PinEngineStores-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  const fs::path& folder() const { return folder_; }

 private:
  fs::path folder_;
};

inline void writeFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// The names in a folder, sorted, hidden ones included.
inline std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

inline std::vector<std::string> namesStartingWith(const fs::path& folder, const std::string& prefix) {
  std::vector<std::string> names = namesIn(folder);
  std::erase_if(names, [&](const std::string& name) { return !name.starts_with(prefix); });
  return names;
}

// `levels` arrays, each the only element of the one around it: "[[[]]]" for 3.
inline std::string nestedArrays(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// `levels` objects, each the value of the key "a" of the one around it.
inline std::string nestedObjects(std::size_t levels) {
  std::string text;
  text.reserve(levels * 6);
  for (std::size_t level = 1; level < levels; ++level) text += "{\"a\":";
  text += "{}";
  text.append(levels - 1, '}');
  return text;
}

// While it lives, no file of this process can grow past `bytes`: writes beyond it fail (EFBIG)
// instead of raising SIGXFSZ. Reading and small writes go on working, so it makes exactly the
// writes of large content fail, as a full disk would. The test program is single-threaded.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

// Collects the lines of a verbose system log.
struct CapturedLog {
  std::shared_ptr<std::vector<std::string>> lines = std::make_shared<std::vector<std::string>>();
  foundation::SystemLog log{true, [lines = lines](std::string_view line) { lines->emplace_back(line); }};

  foundation::Logger logger(const std::string& category) const { return log.logger(category); }
};

// A wall clock the test sets by hand, in seconds since 1970.
struct ManualWallClock {
  std::shared_ptr<double> unixSeconds = std::make_shared<double>(1'700'000'000.25);

  void set(double seconds) { *unixSeconds = seconds; }
  WallClock clock() const {
    return [seconds = unixSeconds] {
      return runtime::WallTime(std::chrono::duration<double>(*seconds - runtime::kUnixSecondsAtWallEpoch));
    };
  }
};

// Runs a shell command and answers its exit status and standard output.
struct CommandResult {
  int status;
  std::string output;
};
inline CommandResult runCommand(const std::string& command) {
  CommandResult result{-1, {}};
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, count);
  result.status = ::pclose(pipe);
  return result;
}

// Empty when the file is JSON to Python's reader and written pretty-printed with sorted keys
// (it equals Python's own pretty form with sorted keys); otherwise what is wrong with it.
inline std::string storedJsonProblems(const fs::path& path) {
  const std::string script =
      "import json, sys\n"
      "text = open(sys.argv[1], encoding='utf-8').read()\n"
      "value = json.loads(text)\n"
      "expected = json.dumps(value, indent=2, sort_keys=True, ensure_ascii=False)\n"
      "if text.rstrip('\\n') != expected:\n"
      "    sys.exit('not pretty-printed with sorted keys:\\n' + text)\n";
  const fs::path scriptFile = fs::temp_directory_path() / ("check-stored-json-" + std::to_string(::getpid()) + ".py");
  writeFile(scriptFile, script);
  const CommandResult result = runCommand("python3 '" + scriptFile.string() + "' '" + path.string() + "'");
  fs::remove(scriptFile);
  return result.status == 0 ? std::string() : result.output;
}

}  // namespace zelvora::testing
