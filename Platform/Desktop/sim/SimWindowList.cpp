// The simulated desktop's window list.
#include <algorithm>

#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimModel.hpp"

namespace zelvora::desktop {

namespace {

using detail::SimEntryField;

WindowListEntry entryFor(const detail::SimState& state, const detail::SimWindow& window) {
  WindowListEntry entry;
  const auto keep = [&](SimEntryField field) { return !window.omittedFields.contains(field); };
  if (keep(SimEntryField::ownerPID)) entry.ownerPID = window.owner;
  if (keep(SimEntryField::layer)) entry.layer = window.layer;
  if (keep(SimEntryField::alpha)) entry.alpha = window.alpha;
  if (keep(SimEntryField::number)) entry.number = window.listedNumber.value_or(window.number);
  if (keep(SimEntryField::bounds)) entry.bounds = window.bounds;
  if (keep(SimEntryField::name)) entry.name = window.title;
  if (keep(SimEntryField::ownerName)) {
    if (auto owner = state.apps.find(window.owner); owner != state.apps.end()) entry.ownerName = owner->second.info.localizedName;
  }
  // The server only marks windows that are on screen.
  if (keep(SimEntryField::isOnscreen) && window.onscreenNumber) {
    entry.isOnscreenNumber = window.onscreenNumber;
  } else if (keep(SimEntryField::isOnscreen) && state.isOnScreen(window)) {
    entry.isOnscreen = true;
  }
  return entry;
}

// Every window, front to back: higher layers in front, then the order of raising.
std::vector<const detail::SimWindow*> frontToBack(const detail::SimState& state) {
  std::vector<const detail::SimWindow*> ordered;
  for (const auto& window : state.windows) ordered.push_back(&window);
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) { return a->layer > b->layer; });
  return ordered;
}

}  // namespace

std::optional<std::vector<WindowListEntry>> Sim::copyWindowList(std::uint32_t options, WindowNumber relativeTo) {
  Lock lock(mutex_);
  if (state_->windowListFails) return std::nullopt;
  const bool onScreenOnly = options & WindowListOption::onScreenOnly;
  const bool above = options & WindowListOption::onScreenAboveWindow;
  const bool below = options & WindowListOption::onScreenBelowWindow;
  const bool including = options & WindowListOption::includingWindow;
  const bool withoutDesktop = options & WindowListOption::excludeDesktopElements;

  const auto ordered = frontToBack(*state_);
  const bool relative = (above || below || including) && relativeTo != 0;
  std::ptrdiff_t anchor = -1;
  if (relative) {
    auto found = std::find_if(ordered.begin(), ordered.end(), [&](const auto* w) { return w->number == relativeTo; });
    if (found == ordered.end()) return std::vector<WindowListEntry>{};
    anchor = found - ordered.begin();
  }

  std::vector<WindowListEntry> entries;
  for (std::ptrdiff_t index = 0; index < static_cast<std::ptrdiff_t>(ordered.size()); ++index) {
    const auto& window = *ordered[index];
    const bool onScreen = state_->isOnScreen(window);
    if (relative) {
      // An ordered-out window has left the list, also as the window a query refers to.
      const bool selected = (including && index == anchor && !window.isOrderedOut) ||
                            (above && index < anchor && onScreen) || (below && index > anchor && onScreen);
      if (!selected) continue;
    }
    if (onScreenOnly && !onScreen) continue;
    if (withoutDesktop && window.isDesktopElement) continue;
    entries.push_back(entryFor(*state_, window));
  }
  return entries;
}

std::optional<std::vector<WindowListEntry>> Sim::describeWindows(std::span<const WindowNumber> numbers) {
  Lock lock(mutex_);
  if (state_->windowListFails) return std::nullopt;
  std::vector<WindowListEntry> entries;
  for (const auto number : numbers) {
    if (const auto* window = state_->window(number)) entries.push_back(entryFor(*state_, *window));
  }
  return entries;
}

}  // namespace zelvora::desktop
