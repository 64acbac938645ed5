// Test helpers for the log file: a queue that runs its jobs when told, a private folder that is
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

#include "Zelvora/LogQueue.hpp"

namespace zelvora::testing {

class ManualLogQueue final : public LogQueue {
 public:
  void enqueue(std::function<void()> job) override { jobs_.push_back(std::move(job)); }

  // Runs jobs, including those queued meanwhile, until none is left.
  void runAll() {
    while (!jobs_.empty()) {
      auto job = std::move(jobs_.front());
      jobs_.erase(jobs_.begin());
      job();
    }
  }

  std::size_t pending() const { return jobs_.size(); }

 private:
  std::vector<std::function<void()>> jobs_;
};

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

}  // namespace zelvora::testing
