#include "Platform/UI/Model/Screen.hpp"

namespace zelvora::ui {

std::optional<Screen> ScreenList::primary() const {
  if (screens_.empty()) return std::nullopt;
  return screens_.front();
}

double ScreenList::primaryHeight() const { return screens_.empty() ? 0 : screens_.front().frame.height(); }

std::optional<Screen> ScreenList::screenContaining(Point point) const {
  for (const auto& screen : screens_) {
    if (screen.frame.contains(point)) return screen;
  }
  return std::nullopt;
}

std::optional<Screen> ScreenList::screenMostOverlapping(const Rect& rect) const {
  std::optional<Screen> best;
  double bestArea = 0;
  for (const auto& screen : screens_) {
    const auto shared = screen.frame.intersection(rect);
    if (shared.isNull()) continue;
    const double area = shared.width() * shared.height();
    if (!best || area > bestArea) {
      best = screen;
      bestArea = area;
    }
  }
  return best;
}

void ScreenList::setScreens(std::vector<Screen> screens) {
  if (screens == screens_) return;
  screens_ = std::move(screens);
  // An observer may cancel itself (or another) while the list is told: walk a copy of the keys.
  std::vector<std::uint64_t> keys;
  for (const auto& [key, observer] : observers_) keys.push_back(key);
  for (auto key : keys) {
    auto found = observers_.find(key);
    if (found == observers_.end()) continue;
    auto observer = found->second;
    observer();
  }
}

Registration ScreenList::observe(std::function<void()> onChange) {
  const auto key = nextObserver_++;
  observers_.emplace(key, std::move(onChange));
  return Registration([this, key] { observers_.erase(key); });
}

}  // namespace zelvora::ui
