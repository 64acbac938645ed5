// ScreenList: the displays as the interface sees them, in global coordinates with the origin at the
// bottom left of the primary display and y upwards; the primary display comes first and its height
// is the H of every flip. The list may be empty. Backends (or tests) replace it; observers hear of
// each change on the main actor. Main actor only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "Platform/Geometry/Rect.hpp"
#include "Platform/UI/Model/Registration.hpp"

namespace zelvora::ui {

struct Screen {
  Rect frame;
  Rect visibleFrame;  // without the menu bar and the panel strips
  std::optional<std::uint32_t> displayNumber;
  double backingScale = 1;

  friend bool operator==(const Screen&, const Screen&) = default;
};

class ScreenList {
 public:
  const std::vector<Screen>& screens() const { return screens_; }
  // The first screen, or none when there is no display.
  std::optional<Screen> primary() const;
  // The height of the primary screen, 0 without one.
  double primaryHeight() const;
  // The first screen whose frame contains the point (bottom and left edges inside).
  std::optional<Screen> screenContaining(Point point) const;
  // The screen sharing the largest area with the rectangle; none when it meets no screen.
  std::optional<Screen> screenMostOverlapping(const Rect& rect) const;

  // Replaces the list; observers run when it differs from the one before.
  void setScreens(std::vector<Screen> screens);
  [[nodiscard]] Registration observe(std::function<void()> onChange);

 private:
  std::vector<Screen> screens_;
  std::map<std::uint64_t, std::function<void()>> observers_;
  std::uint64_t nextObserver_ = 1;
};

}  // namespace zelvora::ui
