#include "Platform/Desktop/testing/SimServiceFaults.hpp"

#include "Platform/Desktop/sim/SimModel.hpp"

namespace zelvora::desktop {

template <class Work>
auto SimServiceFaults::withState(Work work) const {
  std::unique_lock<std::mutex> lock(sim_.mutex_);
  return work(sim_.state_->services);
}

void SimServiceFaults::setScreenRecordingAllowed(bool allowed) {
  withState([&](detail::SimServicesState& state) { state.permissions.screenRecording = allowed; });
}

std::vector<SimPermissionRequest> SimServiceFaults::permissionRequests() const {
  return withState([](detail::SimServicesState& state) { return state.permissions.requests; });
}

void SimServiceFaults::addLibrary(const std::string& path, std::vector<std::string> symbols) {
  withState([&](detail::SimServicesState& state) {
    state.libraries.libraries.insert(path);
    state.libraries.symbols[path].insert(symbols.begin(), symbols.end());
  });
}

void SimServiceFaults::setConnection(std::int32_t connection) {
  withState([&](detail::SimServicesState& state) { state.libraries.connection = connection; });
}

void SimServiceFaults::setOcclusionAnswer(std::int32_t status) {
  withState([&](detail::SimServicesState& state) { state.libraries.enableAnswer = status; });
}

std::vector<std::string> SimServiceFaults::openedLibraries() const {
  return withState([](detail::SimServicesState& state) { return state.libraries.openedPaths; });
}

std::size_t SimServiceFaults::connectionRequests() const {
  return withState([](detail::SimServicesState& state) { return state.libraries.connectionRequests; });
}

std::vector<SimOcclusionCall> SimServiceFaults::occlusionCalls() const {
  return withState([](detail::SimServicesState& state) { return state.libraries.occlusionCalls; });
}

std::vector<SimDesktopRequest> SimServiceFaults::raisingRequests() const {
  return withState([](detail::SimServicesState& state) { return state.requests; });
}

}  // namespace zelvora::desktop
