#include "Platform/UI/Model/Pasteboard.hpp"

namespace zelvora::ui {

PasteboardItem PasteboardItem::text(const std::string& text) {
  return {PasteboardType::string, std::vector<std::uint8_t>(text.begin(), text.end())};
}

std::int64_t Pasteboard::clearContents() {
  items_.clear();
  changed();
  return changeCount();
}

bool Pasteboard::writeItems(std::vector<PasteboardItem> items) {
  if (items.empty()) return false;
  // Items add to what the pasteboard holds, which another application may have put there.
  if (system_) items_ = system_->read();
  items_.insert(items_.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  changed();
  return true;
}

void Pasteboard::changed() {
  if (system_) system_->write(items_);
  ++changeCount_;
  if (onChange) onChange(*this);
}

const std::vector<PasteboardItem>& Pasteboard::items() const {
  if (system_) items_ = system_->read();
  return items_;
}

std::string Pasteboard::string(PasteboardType type) const {
  for (const auto& item : items()) {
    if (item.type == type) return std::string(item.bytes.begin(), item.bytes.end());
  }
  return {};
}

std::int64_t Pasteboard::changeCount() const { return system_ ? system_->changeCount() : changeCount_; }

}  // namespace zelvora::ui
