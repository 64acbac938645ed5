// RecordingBackend: a backend that writes down every change the model reports, as typed entries in
// order, so tests can compare a scenario with exactly what a real backend would have been told. It
// also notes any mention of a window after that window was closed (which must never happen).
// Main actor only.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "Platform/UI/Model/Alert.hpp"
#include "Platform/UI/Model/UiBackend.hpp"
#include "Platform/UI/Model/Window.hpp"

namespace zelvora::ui::testing {

struct WindowCreated {
  std::uint64_t window;
  WindowStyle style;
  friend bool operator==(const WindowCreated&, const WindowCreated&) = default;
};
struct FrameSet {
  std::uint64_t window;
  Rect frame;
  friend bool operator==(const FrameSet&, const FrameSet&) = default;
};
struct AnimationStarted {
  std::uint64_t window;
  friend bool operator==(const AnimationStarted&, const AnimationStarted&) = default;
};
struct AnimationEnded {
  std::uint64_t window;
  friend bool operator==(const AnimationEnded&, const AnimationEnded&) = default;
};
struct PropertyChanged {
  std::uint64_t window;
  WindowProperty property;
  friend bool operator==(const PropertyChanged&, const PropertyChanged&) = default;
};
struct ChildAdded {
  std::uint64_t parent;
  std::uint64_t child;
  friend bool operator==(const ChildAdded&, const ChildAdded&) = default;
};
struct ChildRemoved {
  std::uint64_t parent;
  std::uint64_t child;
  friend bool operator==(const ChildRemoved&, const ChildRemoved&) = default;
};
struct OrderChanged {
  std::vector<std::uint64_t> bottomToTop;
  friend bool operator==(const OrderChanged&, const OrderChanged&) = default;
};
struct KeyChanged {
  std::optional<std::uint64_t> key;
  bool appIsActive;
  friend bool operator==(const KeyChanged&, const KeyChanged&) = default;
};
struct WindowClosed {
  std::uint64_t window;
  friend bool operator==(const WindowClosed&, const WindowClosed&) = default;
};
struct CursorChanged {
  CursorKind cursor;
  friend bool operator==(const CursorChanged&, const CursorChanged&) = default;
};
struct MenuShown {
  std::vector<std::string> titles;  // the top level, separators as ""
  Point location;
  friend bool operator==(const MenuShown&, const MenuShown&) = default;
};
struct StatusItemChanged {
  std::string imageName;
  friend bool operator==(const StatusItemChanged&, const StatusItemChanged&) = default;
};
struct AlertShown {
  std::string message;
  friend bool operator==(const AlertShown&, const AlertShown&) = default;
};
struct SavePanelShown {
  std::string suggestedName;
  friend bool operator==(const SavePanelShown&, const SavePanelShown&) = default;
};

struct Beeped {
  friend bool operator==(const Beeped&, const Beeped&) = default;
};
struct HapticPerformed {
  HapticPattern pattern;
  friend bool operator==(const HapticPerformed&, const HapticPerformed&) = default;
};

using BackendEntry = std::variant<WindowCreated, FrameSet, AnimationStarted, AnimationEnded, PropertyChanged, ChildAdded,
                                  ChildRemoved, OrderChanged, KeyChanged, WindowClosed, CursorChanged, MenuShown,
                                  StatusItemChanged, AlertShown, SavePanelShown, Beeped, HapticPerformed>;

class RecordingBackend final : public UiBackend {
 public:
  const std::vector<BackendEntry>& entries() const { return entries_; }
  void clear() { entries_.clear(); }
  // Entries of one kind, in order.
  template <class Entry>
  std::vector<Entry> entriesOf() const {
    std::vector<Entry> found;
    for (const auto& entry : entries_) {
      if (const auto* typed = std::get_if<Entry>(&entry)) found.push_back(*typed);
    }
    return found;
  }
  // Mentions of windows after they were closed; must stay empty.
  const std::vector<std::string>& violations() const { return violations_; }
  // Repaint requests per window number (not entries: views ask for them all the time).
  std::size_t needsDisplayCount(std::uint64_t window) const;

  void windowCreated(const Window&) override;
  void windowFrameChanged(const Window&) override;
  void windowAnimationStarted(const Window&) override;
  void windowAnimationEnded(const Window&) override;
  void windowPropertyChanged(const Window&, WindowProperty) override;
  void windowChildAdded(const Window& parent, const Window& child) override;
  void windowChildRemoved(const Window& parent, const Window& child) override;
  void windowOrderChanged(const std::vector<const Window*>& bottomToTop) override;
  void keyWindowChanged(const Window* key, bool appIsActive) override;
  void windowClosed(const Window&) override;
  void windowNeedsDisplay(const Window&) override;
  void cursorChanged(CursorKind) override;
  void menuShown(const Menu&, Point location) override;
  void statusItemChanged(const StatusItem&) override;
  void alertShown(const AlertSpec&) override;
  void savePanelShown(const SavePanelSpec&) override;
  void beep() override;
  void performHapticFeedback(HapticPattern) override;

 private:
  std::uint64_t seen(const Window& window, const char* what);

  std::vector<BackendEntry> entries_;
  std::set<std::uint64_t> closed_;
  std::vector<std::string> violations_;
  std::vector<std::pair<std::uint64_t, std::size_t>> needsDisplay_;
};

}  // namespace zelvora::ui::testing
