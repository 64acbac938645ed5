// The same-application exposure check and the live capture's one-pass tick inspection.
#include <vector>

#include "PinSystem/CoverageGrid.hpp"
#include "PinSystem/WindowListReading.hpp"
#include "PinSystem/WindowOcclusion.hpp"
#include "PinSystem/WindowServerDirectory.hpp"

namespace zelvora {

namespace {

using desktop::WindowListEntry;
using namespace desktop::WindowListOption;

// What one entry of the source's process says about exposure; nothing when it says nothing (not a
// sibling, invisible, off screen or empty), so that the walk goes on.
std::optional<SameProcessExposure> siblingVerdict(const WindowListEntry& entry, std::uint32_t number,
                                                  std::uint32_t windowID, std::int32_t sourcePID) {
  if (!entry.ownerPID || *entry.ownerPID != sourcePID || number == windowID) return std::nullopt;
  if (!entry.layer || *entry.layer < 0) return std::nullopt;
  if (!detail::isVisiblyOpaque(entry) || detail::isMarkedOffScreen(entry)) return std::nullopt;
  if (!entry.bounds) return SameProcessExposure::uncertain;
  if (entry.bounds->isEmpty()) return std::nullopt;
  return SameProcessExposure::siblingVisible;
}

bool coveredBy(const Rect& frame, const std::vector<Rect>& occluders) {
  if (frame.isNull()) return false;
  std::vector<Rect> meeting;
  for (const auto& bounds : occluders) {
    if (!bounds.intersects(frame)) continue;
    if (bounds.contains(frame)) return true;
    meeting.push_back(bounds);
  }
  return detail::gridCovered(frame, meeting);
}

}  // namespace

SameProcessExposure WindowOcclusion::sameProcessDisplayExposure(std::uint32_t windowID, std::int32_t sourcePID,
                                                                const Rect& captureScreenRect) const {
  if (captureScreenRect.isEmpty()) return SameProcessExposure::uncertain;
  const auto entries = windowServer_.copyWindowList(onScreenOnly | excludeDesktopElements, 0);
  if (!entries) return SameProcessExposure::uncertain;
  for (const auto& entry : *entries) {
    const auto number = detail::readableNumber(entry);
    if (!number) continue;
    if (auto verdict = siblingVerdict(entry, *number, windowID, sourcePID)) return *verdict;
  }
  return SameProcessExposure::clear;
}

std::optional<LiveTickInspection> WindowOcclusion::inspectLiveTick(const WindowServerDirectory& directory,
                                                                   std::uint32_t windowID, std::int32_t sourcePID,
                                                                   const Rect& requestedRegion) const {
  const auto entries = windowServer_.copyWindowList(onScreenOnly | excludeDesktopElements, 0);
  if (!entries) return std::nullopt;

  const WindowListEntry* target = nullptr;
  std::vector<Rect> occluders;
  auto sibling = SameProcessExposure::clear;
  for (const auto& entry : *entries) {
    const auto number = detail::readableNumber(entry);
    if (!number) continue;
    if (*number == windowID) {
      if (target == nullptr) target = &entry;
      continue;
    }
    if (target == nullptr && detail::isVisibleOccluder(entry)) occluders.push_back(*entry.bounds);
    if (sibling == SameProcessExposure::clear) {
      if (auto verdict = siblingVerdict(entry, *number, windowID, sourcePID)) sibling = *verdict;
    }
  }

  if (target == nullptr) {
    std::optional<AppWindow> info;
    for (auto& window : directory.list(includingWindow, windowID)) {
      if (window.id == windowID) {
        info = std::move(window);
        break;
      }
    }
    return LiveTickInspection{std::move(info), false, SameProcessExposure::clear};
  }

  auto info = directory.parseWindow(*target, directory.ownPID());
  if (!info) return LiveTickInspection{std::nullopt, false, SameProcessExposure::clear};
  const bool covered = coveredBy(info->frame, occluders);
  if (!info->isOnScreen) return LiveTickInspection{std::move(info), covered, SameProcessExposure::clear};

  const Rect visiblePart = requestedRegion.intersection(Rect(0, 0, info->frame.width(), info->frame.height()));
  const auto exposure = visiblePart.isEmpty() ? SameProcessExposure::uncertain : sibling;
  return LiveTickInspection{std::move(info), covered, exposure};
}

}  // namespace zelvora
