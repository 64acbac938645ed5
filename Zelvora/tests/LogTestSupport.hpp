// Test helpers for the log file: wall times, running a task to its end, a private folder that is
// removed afterwards, and file reading.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Runtime/Clocks.hpp"
#include "Platform/Runtime/Task.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::testing {

inline runtime::WallTime wallTime(double secondsSince2001) {
  return runtime::WallTime(std::chrono::duration<double>(secondsSince2001));
}

// Runs `body` as a task on the main actor until it and everything it started are done.
inline void runTask(runtime::TestEnv& env, runtime::TaskBody body) {
  runtime::spawn(env, env.mainActor(), "test", std::move(body));
  env.runUntilIdle();
}

class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelvora-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The lines of the log file at `path`, each without its timestamp and tag (what follows "[pin] ").
inline std::vector<std::string> messageLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::istringstream file(readFile(path));
  for (std::string line; std::getline(file, line);) lines.push_back(line.substr(line.find("[pin] ") + 6));
  return lines;
}

}  // namespace zelvora::testing
