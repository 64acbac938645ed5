#include "Platform/UI/Qt/testing/PopupMenuProbe.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QObject>
#include <QTimer>

namespace zelvora::ui::qt::testing {
namespace {

constexpr int kSafetyMs = 10000;

QMenu* openPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

std::vector<ShownMenuAction> shownActions(const QMenu& menu) {
  std::vector<ShownMenuAction> shown;
  for (const QAction* action : menu.actions()) {
    ShownMenuAction entry;
    entry.text = action->text().toStdString();
    entry.isSeparator = action->isSeparator();
    entry.isCheckable = action->isCheckable();
    entry.isChecked = action->isChecked();
    entry.isEnabled = action->isEnabled();
    entry.toolTip = action->toolTip().toStdString();
    if (const QMenu* submenu = action->menu()) {
      entry.hasSubmenu = true;
      entry.submenu = shownActions(*submenu);
    }
    shown.push_back(std::move(entry));
  }
  return shown;
}

void press(QWidget& widget, Qt::Key key) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(&widget, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(&widget, &up);
}

}  // namespace

PopupMenuProbe::PopupMenuProbe(std::optional<std::string> choice)
    : choice_(std::move(choice)), timers_(std::make_unique<QObject>()) {
  QTimer::singleShot(0, timers_.get(), [this] { inspectOpenMenu(); });
  QTimer::singleShot(kSafetyMs, timers_.get(), [] {
    if (QMenu* popup = openPopup()) popup->close();
  });
}

PopupMenuProbe::~PopupMenuProbe() = default;

void PopupMenuProbe::inspectOpenMenu() {
  QMenu* popup = openPopup();
  if (popup == nullptr) return;
  sawMenu_ = true;
  toolTipsVisible_ = popup->toolTipsVisible();
  actions_ = shownActions(*popup);
  if (choice_) {
    for (QAction* action : popup->actions()) {
      if (action->text().toStdString() != *choice_ || !action->isEnabled()) continue;
      popup->setActiveAction(action);
      press(*popup, Qt::Key_Return);
      chose_ = true;
      return;
    }
  }
  popup->close();
}

}  // namespace zelvora::ui::qt::testing
