#include "Platform/UI/Model/Pasteboard.hpp"

namespace zelvora::ui {

PasteboardItem PasteboardItem::text(const std::string& text) {
  return {PasteboardType::string, std::vector<std::uint8_t>(text.begin(), text.end())};
}

std::int64_t Pasteboard::clearContents() {
  items_.clear();
  ++changeCount_;
  if (onChange) onChange(*this);
  return changeCount_;
}

bool Pasteboard::writeItems(std::vector<PasteboardItem> items) {
  if (items.empty()) return false;
  items_.insert(items_.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  ++changeCount_;
  if (onChange) onChange(*this);
  return true;
}

std::string Pasteboard::string(PasteboardType type) const {
  for (const auto& item : items_) {
    if (item.type == type) return std::string(item.bytes.begin(), item.bytes.end());
  }
  return {};
}

}  // namespace zelvora::ui
