#include "Zelvora/LogFile.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

#include "Platform/Foundation/LogText.hpp"
#include "Platform/Base/SystemCalls.hpp"
#include "Platform/Foundation/SystemLogger.hpp"
#include "Platform/Runtime/CallOn.hpp"
#include "Platform/Runtime/Task.hpp"
#include "Zelvora/LogTimestampFormatter.hpp"
#include "Platform/Base/StandardError.hpp"

namespace zelvora {
namespace fs = std::filesystem;

// Everything the queue's jobs touch. Jobs share it, so a job still queued when the LogFile goes
// away finds its state alive; the handle closes when the last job is done.
struct LogFile::State {
  fs::path directory;
  std::uint64_t maxBytes;
  int maxFiles;
  StandardErrorSink standardError;
  std::string timeZoneID;

  // Jobs in the order they were handed in. The runtime does not promise that separately
  // spawned tasks and hops reach a serial executor in the order they were started, so the log
  // keeps its own order: whatever runs on the queue (a drain task, a flush, a snapshot) first
  // runs every job waiting before it.
  std::mutex jobsMutex;
  std::deque<runtime::UniqueFunction<void()>> jobs;
  bool drainScheduled = false;

  // Touched only on the queue.
  int fileHandle = -1;
  std::uint64_t currentSize = 0;
  std::unique_ptr<LogTimestampFormatter> timestampFormatter;

  ~State() { closeHandle(); }

  // Adds a job; true when no drain is scheduled yet, so the caller must schedule one.
  bool push(runtime::UniqueFunction<void()> job) {
    const std::lock_guard lock(jobsMutex);
    jobs.push_back(std::move(job));
    return !std::exchange(drainScheduled, true);
  }

  // On the queue: runs the waiting jobs in order. The scheduled drain task ends its turn by
  // clearing the flag once it finds nothing left, so the next push schedules a new one.
  void runWaitingJobs(bool endsDrain) {
    for (;;) {
      runtime::UniqueFunction<void()> job;
      {
        const std::lock_guard lock(jobsMutex);
        if (jobs.empty()) {
          if (endsDrain) drainScheduled = false;
          return;
        }
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      job();
    }
  }

  fs::path fileURL(int index) const { return directory / fileName(index); }

  void writeLine(const std::string& text, runtime::WallTime timestamp, bool alsoWriteStderr) {
    if (alsoWriteStderr) writeStderrLine(text);
    if (!timestampFormatter) {
      timestampFormatter = std::make_unique<LogTimestampFormatter>(timestampPattern, timeZoneID);
    }
    std::string line = timestampFormatter->format(timestamp);
    line.reserve(line.size() + text.size() + 8);
    line.append(" [pin] ").append(text).push_back('\n');
    writeToDisk(line);
  }

  void writeStderrLine(const std::string& text) const {
    std::string line = "[pin] ";
    line.append(text);
    standardError(line);
  }

  void writeToDisk(const std::string& bytes) {
    std::error_code ec;
    // Someone deleted or moved the active file: writing on would feed a file nobody sees.
    if (fileHandle >= 0 && !fs::exists(fileURL(0), ec)) closeHandle();
    if (fileHandle < 0) openActiveFile();
    if (fileHandle < 0) return;

    const std::uint64_t n = bytes.size();
    if (currentSize > 0 && currentSize + n > maxBytes) {
      rotate();
      if (fileHandle < 0) return;
    }
    if (!writeAll(bytes)) {
      closeHandle();  // the line is lost; the next one opens the file again
      return;
    }
    currentSize += n;
  }

  bool writeAll(const std::string& bytes) const {
    return zelvora::writeAll(fileHandle, bytes);
  }

  void openActiveFile() {
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) {
      closeHandle();
      return;
    }
    const fs::path active = fileURL(0);
    const int handle = ::open(active.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (handle < 0) {
      closeHandle();
      return;
    }
    const off_t end = ::lseek(handle, 0, SEEK_END);
    if (end < 0) {
      ::close(handle);
      closeHandle();
      return;
    }
    fileHandle = handle;
    currentSize = static_cast<std::uint64_t>(end);
  }

  void closeHandle() {
    if (fileHandle >= 0) ::close(fileHandle);
    fileHandle = -1;
    currentSize = 0;
  }

  void rotate() {
    closeHandle();
    std::error_code ignored;
    if (maxFiles == 1) {
      fs::remove(fileURL(0), ignored);
    } else {
      fs::remove(fileURL(maxFiles - 1), ignored);
      for (int i = maxFiles - 2; i >= 0; --i) {
        if (!fs::exists(fileURL(i), ignored)) continue;
        fs::remove(fileURL(i + 1), ignored);
        fs::rename(fileURL(i), fileURL(i + 1), ignored);
      }
    }
    // A fresh pin.log, or the old one again when moving it failed; the pending line goes there.
    openActiveFile();
  }

  void synchronise() const {
    if (fileHandle >= 0) ::fsync(fileHandle);  // a failure only means the data is not on disk yet
  }

  Result<void, SnapshotError> copyLogs(const fs::path& into) {
    synchronise();
    std::error_code ec;
    fs::create_directories(into, ec);
    if (ec) return make_unexpected(SnapshotError{SnapshotErrorKind::createFolder, ec, {}});
    bool copiedAny = false;
    for (int index = 0; index < maxFiles; ++index) {
      const fs::path source = fileURL(index);
      if (!fs::exists(source, ec)) continue;
      fs::copy_file(source, into / fileName(index), fs::copy_options::overwrite_existing, ec);
      if (ec) return make_unexpected(SnapshotError{SnapshotErrorKind::copyFile, ec, fileName(index)});
      copiedAny = true;
    }
    if (!copiedAny) {
      const int handle = ::open((into / fileName(0)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (handle >= 0) ::close(handle);
    }
    return {};
  }
};

LogFile::LogFile(fs::path directory, std::uint64_t maxBytes, int maxFiles, runtime::Env& env, Options options)
    : state_(std::make_shared<State>()), env_(env), queue_(env.makeSerial(queueLabel)) {
  state_->directory = std::move(directory);
  state_->maxBytes = std::max(maxBytes, smallestMaxBytes);
  state_->maxFiles = std::max(maxFiles, 1);
  state_->standardError =
      options.standardError ? std::move(options.standardError) : StandardErrorSink(writeLineToStandardError);
  state_->timeZoneID = std::move(options.timeZoneID);
}

fs::path LogFile::logsDirectory(const char* xdgStateHome, const fs::path& home) {
  if (xdgStateHome != nullptr && fs::path(xdgStateHome).is_absolute()) return fs::path(xdgStateHome) / "Zelvora";
  return home / ".local" / "state" / "Zelvora";
}

fs::path LogFile::defaultDirectory() {
  fs::path home = "/";
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
    home = found->pw_dir;
  }
  return logsDirectory(std::getenv("XDG_STATE_HOME"), home);
}

void LogFile::enqueue(runtime::UniqueFunction<void()> job) {
  if (!state_->push(std::move(job))) return;  // the drain already scheduled will run it
  runtime::TaskBody drain = [state = state_]() -> runtime::Async<void> {
    state->runWaitingJobs(/*endsDrain=*/true);
    co_return;
  };
  runtime::spawn(env_, queue_, "logfile.write", std::move(drain));
}

void LogFile::append(std::string_view message, runtime::WallTime timestamp, bool alsoWriteStderr) {
  enqueue([state = state_, text = foundation::foldLineBreaks(message), timestamp, alsoWriteStderr] {
    state->writeLine(text, timestamp, alsoWriteStderr);
  });
}

void LogFile::appendStderrOnly(std::string_view message) {
  enqueue([state = state_, text = foundation::foldLineBreaks(message)] { state->writeStderrLine(text); });
}

runtime::Async<void> LogFile::flush() {
  auto synchronise = [state = state_] {
    state->runWaitingJobs(/*endsDrain=*/false);
    state->synchronise();
  };
  auto hop = runtime::callOn(queue_, std::move(synchronise));
  co_await std::move(hop);
}

runtime::Async<Result<void, SnapshotError>> LogFile::snapshotLogs(fs::path into) {
  auto copy = [state = state_, into] {
    state->runWaitingJobs(/*endsDrain=*/false);
    return state->copyLogs(into);
  };
  auto hop = runtime::callOn(queue_, std::move(copy));
  co_return co_await std::move(hop);
}

fs::path LogFile::fileURL(int index) const { return state_->fileURL(index); }

std::string LogFile::fileName(int index) {
  return index == 0 ? std::string("pin.log") : "pin." + std::to_string(index) + ".log";
}

const fs::path& LogFile::directory() const { return state_->directory; }
std::uint64_t LogFile::maxBytes() const { return state_->maxBytes; }
int LogFile::maxFiles() const { return state_->maxFiles; }

}  // namespace zelvora
