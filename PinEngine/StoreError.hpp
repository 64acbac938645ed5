// StoreError: why an engine store (pins, decks, frozen images, hidden windows) could not read or
// write its files, and WallClock, the time source stores stamp copies and markers with. Any thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Platform/Foundation/AtomicFile.hpp"
#include "Platform/Runtime/Clocks.hpp"

namespace zelvora {

enum class StoreErrorKind {
  fileSystem,     // reading, writing, copying or removing a file failed; `file` says which and why
  encodeFailed,   // a value could not be turned into its stored form (a number JSON cannot hold,
                  // an image the PNG encoder refused)
  entryUnusable,  // a preserved entry could no longer be written back
};

struct StoreError {
  StoreErrorKind kind;
  std::string description;
  std::optional<foundation::FileError> file;

  static StoreError fromFile(foundation::FileError error) {
    std::string text = error.description();
    return StoreError{StoreErrorKind::fileSystem, std::move(text), std::move(error)};
  }

  friend bool operator==(const StoreError&, const StoreError&) = default;
};

// The current wall-clock time, from the injected runtime environment (tests: its manual clock).
using WallClock = std::function<runtime::WallTime()>;

}  // namespace zelvora
