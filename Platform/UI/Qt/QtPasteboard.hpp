// QtPasteboard: the system clipboard (QClipboard) as the model's pasteboard sees it: strings are
// text, file URLs a URI list, PNG and TIFF pictures their own MIME types (a picture of another
// kind that another application copied reads as PNG). Its change count grows with every change
// Qt reports, ours or another application's. GUI thread (the main actor) only.
#pragma once

#include <QObject>

#include "Platform/UI/Model/Pasteboard.hpp"

namespace zelvora::ui::qt {

class QtPasteboard final : public SystemPasteboard {
 public:
  QtPasteboard();
  ~QtPasteboard() override;
  QtPasteboard(const QtPasteboard&) = delete;
  QtPasteboard& operator=(const QtPasteboard&) = delete;

  void write(const std::vector<PasteboardItem>& items) override;
  std::vector<PasteboardItem> read() const override;
  std::int64_t changeCount() const override { return changeCount_; }

 private:
  QObject watcher_;
  std::int64_t changeCount_ = 0;
};

}  // namespace zelvora::ui::qt
