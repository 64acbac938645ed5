// The status menu through the Qt backend, offscreen: opening the status item from its fallback
// button builds a QMenu whose actions are the rebuilt model menu (titles, sections, check mark,
// disabled states, tooltips, the deck summary, the start-picking key equivalent), and choosing an
// action runs its closure before the opening returns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include "PinUI/L10nAccessors.hpp"
#include "PinUI/MenuBarController.hpp"
#include "PinUI/SymbolSet.hpp"
#include "Platform/UI/Qt/QtStatusArea.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"
#include "Platform/UI/Qt/tests/StatusMenuSample.hpp"

namespace zelvora::ui::qt {
namespace {

using testing::QtTestUi;

// Long enough for the menu to open; a stuck session is closed then and the test fails.
constexpr int kSafetyMs = 10000;

QMenu* openPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

struct ShownAction {
  std::string text;
  bool isSeparator;
  bool isChecked;
  bool isEnabled;
  std::string toolTip;
  QKeySequence shortcut;
};

TEST(QtStatusMenu, TheMenuBuiltAtAnOpeningIsTheModelMenuAndAChoiceRunsBeforeTheOpeningReturns) {
  QtTestUi ui;
  ui.symbols.add(pinSymbolNames());
  L10n l10n{std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr};
  testing::StatusMenuSample sample;
  auto controller = MenuBarController::make(*ui.context, l10n, "UTC");
  sample.install(*controller);
  int managerOpened = 0;
  controller->onOpenManager = [&] { ++managerOpened; };
  QToolButton* button = ui.backend.statusArea().fallbackButton();
  ASSERT_NE(button, nullptr) << "offscreen there is no tray host";

  std::vector<ShownAction> shown;
  QTimer::singleShot(0, [&] {
    QMenu* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->toolTipsVisible());
    for (const QAction* action : popup->actions()) {
      shown.push_back({action->text().toStdString(), action->isSeparator(), action->isChecked(), action->isEnabled(),
                       action->toolTip().toStdString(), action->shortcut()});
    }
    const std::string manager = L10n::MenuBar(l10n).openManager();
    for (QAction* action : popup->actions()) {
      if (action->text().toStdString() == manager) popup->setActiveAction(action);
    }
    QTest::keyClick(popup, Qt::Key_Return);
  });
  QTimer::singleShot(kSafetyMs, [] {
    if (QMenu* popup = openPopup()) popup->close();
  });
  button->click();
  EXPECT_EQ(managerOpened, 1) << "the choice ran before the click returned";

  const auto& model = controller->menu()->items();
  ASSERT_EQ(shown.size(), model.size());
  for (std::size_t index = 0; index < model.size(); ++index) {
    const MenuItem& item = *model[index];
    const ShownAction& action = shown[index];
    EXPECT_EQ(action.isSeparator, item.kind != MenuItemKind::normal) << index;
    EXPECT_EQ(action.text, item.title) << index;
    if (item.kind != MenuItemKind::normal) continue;
    EXPECT_EQ(action.isEnabled, item.isEnabled) << item.title;
    EXPECT_EQ(action.isChecked, item.state == MenuItemState::on) << item.title;
    // Qt answers an action's own text when it has no tooltip.
    const std::string& tip = item.toolTip.empty() ? item.subtitle : item.toolTip;
    EXPECT_EQ(action.toolTip, tip.empty() ? item.title : tip) << item.title;
  }

  auto find = [&](const std::string& title) {
    return std::find_if(shown.begin(), shown.end(), [&](const ShownAction& action) { return action.text == title; });
  };
  const auto start = find(l10n.string("hotkey.action.startPicking"));
  ASSERT_NE(start, shown.end());
  EXPECT_EQ(start->shortcut, QKeySequence(QStringLiteral("Alt+Meta+P")));
  const auto screenshots = find(l10n.string("settings.hideInScreenshots.title"));
  ASSERT_NE(screenshots, shown.end());
  EXPECT_TRUE(screenshots->isChecked);
  const L10n::Deck deckTexts(l10n);
  const auto deck = find(sample.deckName);
  ASSERT_NE(deck, shown.end());
  EXPECT_EQ(deck->toolTip, deckTexts.summary(1, deckTexts.stateHidden())) << "the summary shows as the tooltip";
  const auto widget = find(sample.widgetTitle);
  ASSERT_NE(widget, shown.end());
  EXPECT_FALSE(widget->isEnabled);
  EXPECT_EQ(widget->toolTip, l10n.string("operation.widgetOnDesktop"));
  const auto header = find(deckTexts.menuBarOtherPins(2));
  ASSERT_NE(header, shown.end());
  EXPECT_TRUE(header->isSeparator) << "a section";
}

}  // namespace
}  // namespace zelvora::ui::qt
