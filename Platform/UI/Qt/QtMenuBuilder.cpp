#include "Platform/UI/Qt/QtMenuBuilder.hpp"

#include <QImage>
#include <QKeySequence>
#include <QPainter>

#include "Platform/UI/Model/Event.hpp"
#include "Platform/UI/Qt/CanvasReplay.hpp"

namespace zelvora::ui::qt {

namespace {

constexpr int kMenuIconPixels = 16;

QString text(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// The key equivalent as Qt displays it; display only: the action is reached through the menu.
QKeySequence keySequence(const MenuItem& item) {
  if (item.keyEquivalent.empty()) return {};
  QString sequence;
  const auto mask = item.keyEquivalentModifierMask;
  if (mask & ModifierFlag::control) sequence += QStringLiteral("Ctrl+");
  if (mask & ModifierFlag::option) sequence += QStringLiteral("Alt+");
  if (mask & ModifierFlag::shift) sequence += QStringLiteral("Shift+");
  if (mask & ModifierFlag::command) sequence += QStringLiteral("Meta+");
  return QKeySequence(sequence + text(item.keyEquivalent).toUpper());
}

QIcon iconFor(const MenuItem& item, const SymbolCatalog* symbols) {
  std::optional<ImageRef> image;
  if (item.image) {
    image = item.image;
  } else if (!item.imageName.empty() && symbols) {
    image = symbols->image(item.imageName, SymbolConfiguration{.pointSize = double(kMenuIconPixels)});
  }
  if (!image || !*image) return {};
  // A picture smaller than the icon keeps its size, centred (a status dot stays a dot).
  const Size size = (*image)->size();
  const double width = size.width > 0 && size.width < kMenuIconPixels ? size.width : kMenuIconPixels;
  const double height = size.height > 0 && size.height < kMenuIconPixels ? size.height : kMenuIconPixels;
  QImage pixels(kMenuIconPixels, kMenuIconPixels, QImage::Format_ARGB32_Premultiplied);
  pixels.fill(Qt::transparent);
  {
    QPainter painter(&pixels);
    const Rect target{(kMenuIconPixels - width) / 2, (kMenuIconPixels - height) / 2, width, height};
    drawImage(painter, **image, target, Color::black());
  }
  return QIcon(QPixmap::fromImage(pixels));
}

void fill(QMenu& qmenu, const Menu& menu, const SymbolCatalog* symbols, BuiltMenu& built) {
  qmenu.setToolTipsVisible(true);
  for (const auto& item : menu.items()) {
    switch (item->kind) {
      case MenuItemKind::separator: qmenu.addSeparator(); break;
      case MenuItemKind::sectionHeader: qmenu.addSection(text(item->title)); break;
      case MenuItemKind::normal: {
        QAction* action = nullptr;
        if (item->submenu) {
          QMenu* sub = qmenu.addMenu(text(item->title));
          fill(*sub, *item->submenu, symbols, built);
          action = sub->menuAction();
        } else {
          action = qmenu.addAction(text(item->title));
          action->setShortcut(keySequence(*item));
          action->setShortcutContext(Qt::WidgetShortcut);
        }
        action->setEnabled(menu.isItemEnabled(*item));
        if (item->state != MenuItemState::off) {
          action->setCheckable(true);
          action->setChecked(item->state == MenuItemState::on);
        }
        const std::string& tip = item->toolTip.empty() ? item->subtitle : item->toolTip;
        if (!tip.empty()) action->setToolTip(text(tip));
        action->setIcon(iconFor(*item, symbols));
        built.items[action] = item;
        break;
      }
    }
  }
}

}  // namespace

BuiltMenu buildQMenu(const Menu& menu, const SymbolCatalog* symbols) {
  BuiltMenu built;
  built.menu = std::make_unique<QMenu>(text(menu.title()));
  fill(*built.menu, menu, symbols, built);
  return built;
}

}  // namespace zelvora::ui::qt
