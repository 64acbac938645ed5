// Pasteboard: the general pasteboard of the model: typed items written whole, read back whole. The
// backend maps them to the system clipboard. Main actor only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zelvora::ui {

enum class PasteboardType { png, tiff, string, fileURL };

struct PasteboardItem {
  PasteboardType type = PasteboardType::string;
  std::vector<std::uint8_t> bytes;
  friend bool operator==(const PasteboardItem&, const PasteboardItem&) = default;

  static PasteboardItem text(const std::string& text);
};

class Pasteboard {
 public:
  // Empties the pasteboard; returns the new change count.
  std::int64_t clearContents();
  // Adds items; false (and nothing written) when the list is empty.
  bool writeItems(std::vector<PasteboardItem> items);
  const std::vector<PasteboardItem>& items() const { return items_; }
  // The first item of a type, as text (for string and fileURL items).
  std::string string(PasteboardType type = PasteboardType::string) const;
  std::int64_t changeCount() const { return changeCount_; }
  // The backend listens here to mirror the pasteboard.
  std::function<void(const Pasteboard&)> onChange;

 private:
  std::vector<PasteboardItem> items_;
  std::int64_t changeCount_ = 0;
};

}  // namespace zelvora::ui
