// The simulated desktop's permissions and the window server's private libraries.
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimModel.hpp"

namespace zelvora::desktop {

bool Sim::preflightScreenCaptureAccess() {
  Lock lock(mutex_);
  return state_->services.permissions.screenRecording;
}

bool Sim::requestScreenCaptureAccess() {
  Lock lock(mutex_);
  auto& permissions = state_->services.permissions;
  permissions.requests.push_back({SimPermissionRequestKind::screenRecording});
  return permissions.screenRecording;
}

bool Sim::isProcessTrustedWithOptions(bool prompt) {
  Lock lock(mutex_);
  state_->services.permissions.requests.push_back(
      {prompt ? SimPermissionRequestKind::accessibilityWithPrompt : SimPermissionRequestKind::accessibilityWithoutPrompt});
  return state_->trusted;
}

// A library's handle is its place in the list of paths opened, from 1.
std::optional<LibraryHandle> Sim::open(std::string_view path) {
  Lock lock(mutex_);
  auto& libraries = state_->services.libraries;
  libraries.openedPaths.emplace_back(path);
  if (!libraries.libraries.contains(std::string(path))) return std::nullopt;
  return libraries.openedPaths.size();
}

bool Sim::exportsSymbol(LibraryHandle library, std::string_view symbol) {
  Lock lock(mutex_);
  const auto& libraries = state_->services.libraries;
  if (library == 0 || library > libraries.openedPaths.size()) return false;
  auto exported = libraries.symbols.find(libraries.openedPaths[library - 1]);
  return exported != libraries.symbols.end() && exported->second.contains(std::string(symbol));
}

std::optional<MainConnectionFunction> Sim::mainConnectionFunction(LibraryHandle library, std::string_view symbol) {
  if (!exportsSymbol(library, symbol)) return std::nullopt;
  return MainConnectionFunction([this] {
    Lock lock(mutex_);
    auto& libraries = state_->services.libraries;
    ++libraries.connectionRequests;
    return libraries.connection;
  });
}

std::optional<OcclusionEnableFunction> Sim::occlusionEnableFunction(LibraryHandle library, std::string_view symbol) {
  if (!exportsSymbol(library, symbol)) return std::nullopt;
  return OcclusionEnableFunction([this](std::int32_t connection, std::uint32_t window, bool enabled, std::int64_t flags) {
    Lock lock(mutex_);
    auto& libraries = state_->services.libraries;
    libraries.occlusionCalls.push_back({connection, window, enabled, flags});
    return libraries.enableAnswer;
  });
}

}  // namespace zelvora::desktop
