// Starting the application when the extension asks for it and nobody listens. Called only from the
// host's single thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zelvora {

class AppLauncher {
public:
  virtual ~AppLauncher() = default;
  // Starts the application without waiting for it; a failure shows only as failed connections.
  virtual void launchHostApp() = 0;
};

// The application's executable stands beside the host's own: "zelvora" in the folder of the
// program path (made absolute against the current folder, "." and ".." removed, links kept).
std::filesystem::path hostAppExecutable(const std::string& programPath);

// Starts the application fully detached: in a session of its own, standard streams on /dev/null,
// no inherited descriptors, default signal handling, and not a child of the host (double fork), so
// it outlives the host and never becomes a zombie of it. When a running copy holds the instance
// lock at `instanceLock` it starts nothing: the host then waits for that copy's socket.
class DetachedAppLauncher final : public AppLauncher {
public:
  DetachedAppLauncher(std::filesystem::path executable, std::optional<std::string> instanceLock);
  void launchHostApp() override;

private:
  std::filesystem::path executable_;
  std::optional<std::string> instanceLock_;
};

}  // namespace zelvora
