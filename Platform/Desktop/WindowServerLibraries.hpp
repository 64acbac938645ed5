// WindowServerLibraries: loads the window server's private functions by library path and symbol
// name at run time, as the system's dynamic loader does (libraries opened with immediate binding
// and never closed). Only the functions this program uses have a typed lookup. A desktop that has
// no such libraries answers nothing for every path. Any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace zelvora::desktop {

// A loaded library; it stays loaded for the life of the process.
using LibraryHandle = std::uint64_t;

// The program's connection to the window server.
using MainConnectionFunction = std::function<std::int32_t()>;
// (connection, window number, enabled, flags) to a status; 0 is success.
using OcclusionEnableFunction = std::function<std::int32_t(std::int32_t, std::uint32_t, bool, std::int64_t)>;

class WindowServerLibraries {
 public:
  virtual ~WindowServerLibraries() = default;

  // Nothing when the library cannot be loaded.
  virtual std::optional<LibraryHandle> open(std::string_view path) = 0;
  // Nothing when the library does not export the symbol.
  virtual std::optional<MainConnectionFunction> mainConnectionFunction(LibraryHandle library, std::string_view symbol) = 0;
  virtual std::optional<OcclusionEnableFunction> occlusionEnableFunction(LibraryHandle library,
                                                                         std::string_view symbol) = 0;
};

// What a Linux desktop answers: the window server's private libraries do not exist.
class AbsentWindowServerLibraries final : public WindowServerLibraries {
 public:
  std::optional<LibraryHandle> open(std::string_view) override { return std::nullopt; }
  std::optional<MainConnectionFunction> mainConnectionFunction(LibraryHandle, std::string_view) override {
    return std::nullopt;
  }
  std::optional<OcclusionEnableFunction> occlusionEnableFunction(LibraryHandle, std::string_view) override {
    return std::nullopt;
  }
};

}  // namespace zelvora::desktop
