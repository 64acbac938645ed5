// QtStatusArea: where the status item shows: a tray icon when a tray host runs (the system hosts
// the item), else a 28 x 28 non-activating button panel at the top right of the primary screen.
// Either opens the item's menu through the model (its will-open hook rebuilds it each time). The
// status item must outlive the area's use of it. GUI thread (the main actor) only.
#pragma once

#include <QIcon>
#include <memory>

class QSystemTrayIcon;
class QToolButton;

namespace zelvora::ui {
class StatusItem;
class SymbolCatalog;
}  // namespace zelvora::ui

namespace zelvora::ui::qt {

class QtStatusArea {
 public:
  static constexpr int fallbackSize = 28;
  enum class Presentation { none, trayIcon, fallbackButton };

  explicit QtStatusArea(const SymbolCatalog& symbols);
  ~QtStatusArea();
  QtStatusArea(const QtStatusArea&) = delete;
  QtStatusArea& operator=(const QtStatusArea&) = delete;

  void show(const StatusItem& item);
  Presentation presentation() const;
  QToolButton* fallbackButton() const { return button_.get(); }
  QSystemTrayIcon* trayIcon() const { return tray_.get(); }

 private:
  QIcon iconFor(const StatusItem& item) const;
  void open();

  const SymbolCatalog& symbols_;
  StatusItem* item_ = nullptr;
  std::unique_ptr<QSystemTrayIcon> tray_;
  std::unique_ptr<QToolButton> button_;
};

}  // namespace zelvora::ui::qt
