#include "Platform/UI/Model/RectRegion.hpp"

#include <algorithm>

namespace zelvora::ui {

RectRegion::RectRegion(const Rect& rect) {
  if (!rect.isEmpty()) pieces_.push_back(rect.standardized());
}

void RectRegion::intersect(const Rect& rect) {
  std::vector<Rect> kept;
  for (const auto& piece : pieces_) {
    const auto shared = piece.intersection(rect);
    if (!shared.isEmpty()) kept.push_back(shared);
  }
  pieces_ = std::move(kept);
}

void RectRegion::add(const Rect& rect) {
  RectRegion fresh(rect);
  for (const auto& piece : pieces_) fresh.subtract(piece);
  pieces_.insert(pieces_.end(), fresh.pieces_.begin(), fresh.pieces_.end());
}

void RectRegion::subtract(const Rect& rect) {
  std::vector<Rect> kept;
  for (const auto& piece : pieces_) {
    const auto cut = piece.intersection(rect);
    if (cut.isEmpty()) {
      kept.push_back(piece);
      continue;
    }
    // Up to four strips around the cut: below, above, left and right of it.
    const Rect strips[] = {
        {piece.minX(), piece.minY(), piece.width(), cut.minY() - piece.minY()},
        {piece.minX(), cut.maxY(), piece.width(), piece.maxY() - cut.maxY()},
        {piece.minX(), cut.minY(), cut.minX() - piece.minX(), cut.height()},
        {cut.maxX(), cut.minY(), piece.maxX() - cut.maxX(), cut.height()},
    };
    for (const auto& strip : strips) {
      if (strip.size.width > 0 && strip.size.height > 0) kept.push_back(strip);
    }
  }
  pieces_ = std::move(kept);
}

}  // namespace zelvora::ui
