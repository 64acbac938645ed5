#include "Platform/UI/testing/RecordingBackend.hpp"

#include "Platform/UI/Model/Menu.hpp"
#include "Platform/UI/Model/StatusItem.hpp"

namespace zelvora::ui::testing {

std::uint64_t RecordingBackend::seen(const Window& window, const char* what) {
  const auto number = window.windowNumber();
  if (closed_.contains(number)) violations_.push_back(std::string(what) + " of closed window " + std::to_string(number));
  return number;
}

void RecordingBackend::windowCreated(const Window& window) {
  entries_.push_back(WindowCreated{seen(window, "creation"), window.style()});
}
void RecordingBackend::windowFrameChanged(const Window& window) {
  entries_.push_back(FrameSet{seen(window, "frame"), window.frame()});
}
void RecordingBackend::windowAnimationStarted(const Window& window) {
  entries_.push_back(AnimationStarted{seen(window, "animation start")});
}
void RecordingBackend::windowAnimationEnded(const Window& window) {
  entries_.push_back(AnimationEnded{seen(window, "animation end")});
}
void RecordingBackend::windowPropertyChanged(const Window& window, WindowProperty property) {
  entries_.push_back(PropertyChanged{seen(window, "property"), property});
}
void RecordingBackend::windowChildAdded(const Window& parent, const Window& child) {
  entries_.push_back(ChildAdded{seen(parent, "child added to"), seen(child, "child added")});
}
void RecordingBackend::windowChildRemoved(const Window& parent, const Window& child) {
  entries_.push_back(ChildRemoved{seen(parent, "child removed from"), seen(child, "child removed")});
}
void RecordingBackend::windowOrderChanged(const std::vector<const Window*>& bottomToTop) {
  OrderChanged entry;
  for (const auto* window : bottomToTop) entry.bottomToTop.push_back(seen(*window, "order"));
  entries_.push_back(std::move(entry));
}
void RecordingBackend::keyWindowChanged(const Window* key, bool appIsActive) {
  entries_.push_back(KeyChanged{key ? std::optional(seen(*key, "key")) : std::nullopt, appIsActive});
}
void RecordingBackend::windowClosed(const Window& window) {
  entries_.push_back(WindowClosed{seen(window, "close")});
  closed_.insert(window.windowNumber());
}
void RecordingBackend::windowNeedsDisplay(const Window& window) {
  const auto number = seen(window, "display");
  for (auto& [known, count] : needsDisplay_) {
    if (known == number) {
      ++count;
      return;
    }
  }
  needsDisplay_.emplace_back(number, 1);
}
std::size_t RecordingBackend::needsDisplayCount(std::uint64_t window) const {
  for (const auto& [known, count] : needsDisplay_) {
    if (known == window) return count;
  }
  return 0;
}
void RecordingBackend::cursorChanged(CursorKind cursor) { entries_.push_back(CursorChanged{cursor}); }
void RecordingBackend::menuShown(const Menu& menu, Point location) {
  MenuShown entry{{}, location};
  for (const auto& item : menu.items()) entry.titles.push_back(item->title);
  entries_.push_back(std::move(entry));
}
void RecordingBackend::statusItemChanged(const StatusItem& item) { entries_.push_back(StatusItemChanged{item.imageName()}); }
void RecordingBackend::alertShown(const AlertSpec& spec) { entries_.push_back(AlertShown{spec.message}); }
void RecordingBackend::savePanelShown(const SavePanelSpec& spec) { entries_.push_back(SavePanelShown{spec.suggestedName}); }
void RecordingBackend::beep() { entries_.push_back(Beeped{}); }
void RecordingBackend::performHapticFeedback(HapticPattern pattern) { entries_.push_back(HapticPerformed{pattern}); }

}  // namespace zelvora::ui::testing
