// WorkspaceEvent: one event of the workspace observation stream (activations, hides, window
// minimising, Dock-icon clicks, terminations). Plain value, any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

namespace zelvora {

struct WorkspaceEvent {
  struct AppActivated {
    std::int32_t pid = 0;
    bool isOwnApp = false;
    friend bool operator==(const AppActivated&, const AppActivated&) = default;
  };
  struct AppHidden {
    std::int32_t pid = 0;
    friend bool operator==(const AppHidden&, const AppHidden&) = default;
  };
  struct WindowMinimized {
    std::int32_t pid = 0;
    // Absent when the window's number could not be read; absent differs from every number.
    std::optional<std::uint32_t> windowID;
    friend bool operator==(const WindowMinimized&, const WindowMinimized&) = default;
  };
  struct DockIconClicked {
    std::int32_t pid = 0;
    friend bool operator==(const DockIconClicked&, const DockIconClicked&) = default;
  };
  struct AppTerminated {
    std::int32_t pid = 0;
    friend bool operator==(const AppTerminated&, const AppTerminated&) = default;
  };

  std::variant<AppActivated, AppHidden, WindowMinimized, DockIconClicked, AppTerminated> value;

  friend bool operator==(const WorkspaceEvent&, const WorkspaceEvent&) = default;
};

}  // namespace zelvora
