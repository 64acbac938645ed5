// Pasteboard: the general pasteboard of the model: typed items written whole, read back whole.
// With a system pasteboard (the backend's clipboard) writes go through to it and reads come from
// it, so other applications see what we copy and we see what they copy; without one (tests) the
// pasteboard keeps its items itself. Main actor only.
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

// The system's clipboard as the pasteboard uses it; supplied by a backend. Main actor only.
class SystemPasteboard {
 public:
  virtual ~SystemPasteboard() = default;
  // Replaces what the clipboard holds (nothing, for an empty list).
  virtual void write(const std::vector<PasteboardItem>& items) = 0;
  virtual std::vector<PasteboardItem> read() const = 0;
  // Grows at every change of the clipboard, ours or another application's.
  virtual std::int64_t changeCount() const = 0;
};

class Pasteboard {
 public:
  // `system` (may be null) outlives the pasteboard.
  explicit Pasteboard(SystemPasteboard* system = nullptr) : system_(system) {}

  // Empties the pasteboard; returns the new change count.
  std::int64_t clearContents();
  // Adds items; false (and nothing written) when the list is empty.
  bool writeItems(std::vector<PasteboardItem> items);
  // What the pasteboard holds now (read from the system clipboard when there is one).
  const std::vector<PasteboardItem>& items() const;
  // The first item of a type, as text (for string and fileURL items).
  std::string string(PasteboardType type = PasteboardType::string) const;
  std::int64_t changeCount() const;
  // The backend listens here to mirror the pasteboard.
  std::function<void(const Pasteboard&)> onChange;

 private:
  void changed();

  SystemPasteboard* system_;
  // A copy of the system's items while there is a system pasteboard.
  mutable std::vector<PasteboardItem> items_;
  std::int64_t changeCount_ = 0;
};

}  // namespace zelvora::ui
