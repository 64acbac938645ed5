// Menus, alerts and the modal loops: a model menu becomes the right QActions; choosing in the real
// menu runs the model item; posted work and common-mode timers run inside QMenu::exec; posts stay
// in order inside QDialog::exec; an alert's buttons answer 1000 + their index.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <asio/post.hpp>
#include <memory>

#include "Platform/Runtime/ProductionEnv.hpp"
#include "Platform/UI/Qt/QtMainLoop.hpp"
#include "Platform/UI/Qt/QtMenuBuilder.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora::ui::qt {
namespace {

using namespace std::chrono_literals;
using testing::QtTestUi;

// Long enough for any loop here to do its work; a stuck session is closed then and the test fails.
constexpr int kSafetyMs = 10000;

std::shared_ptr<Menu> sampleMenu(int& opened) {
  auto menu = std::make_shared<Menu>("Pin");
  auto open = MenuItem::make("Open", [&opened] { ++opened; });
  open->toolTip = "Opens the pin";
  open->keyEquivalent = "o";
  open->keyEquivalentModifierMask = ModifierFlag::command;
  menu->addItem(open);
  menu->addItem(MenuItem::separator());
  menu->addItem(MenuItem::sectionHeader("Decks"));
  auto checked = MenuItem::make("Keep on top", [] {});
  checked->state = MenuItemState::on;
  menu->addItem(checked);
  menu->addItem(MenuItem::make("Unavailable"));  // no action: disabled by automatic enabling
  auto sub = std::make_shared<Menu>("Move");
  sub->addItem(MenuItem::make("New deck", [] {}));
  auto more = MenuItem::make("Move to");
  more->submenu = sub;
  more->subtitle = "Choose a deck";
  menu->addItem(more);
  return menu;
}

TEST(QtMenus, AModelMenuBecomesTheRightActions) {
  int opened = 0;
  auto menu = sampleMenu(opened);
  const BuiltMenu built = buildQMenu(*menu, nullptr);
  const auto actions = built.menu->actions();
  ASSERT_EQ(actions.size(), 6);
  EXPECT_TRUE(built.menu->toolTipsVisible());

  EXPECT_EQ(actions[0]->text(), "Open");
  EXPECT_EQ(actions[0]->toolTip(), "Opens the pin");
  EXPECT_FALSE(actions[0]->shortcut().isEmpty());
  EXPECT_TRUE(actions[0]->isEnabled());
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_TRUE(actions[1]->text().isEmpty());
  // A section is a separator with a title.
  EXPECT_TRUE(actions[2]->isSeparator());
  EXPECT_EQ(actions[2]->text(), "Decks");
  EXPECT_TRUE(actions[3]->isCheckable());
  EXPECT_TRUE(actions[3]->isChecked());
  EXPECT_FALSE(actions[4]->isEnabled());
  ASSERT_NE(actions[5]->menu(), nullptr);
  EXPECT_EQ(actions[5]->menu()->actions().front()->text(), "New deck");
  EXPECT_EQ(actions[5]->toolTip(), "Choose a deck");
  EXPECT_EQ(built.items.at(actions[0])->title, "Open");
}

AlertSpec alertSpec(std::string message, std::vector<std::string> buttons, AlertAccessory accessory = {}) {
  AlertSpec spec;
  spec.message = std::move(message);
  spec.buttons = std::move(buttons);
  spec.accessory = std::move(accessory);
  return spec;
}

QMenu* openPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

TEST(QtMenus, ChoosingInTheRealMenuRunsTheModelItem) {
  QtTestUi ui;
  int opened = 0;
  auto menu = sampleMenu(opened);
  QTimer::singleShot(0, [] {
    QMenu* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    popup->setActiveAction(popup->actions().front());
    QTest::keyClick(popup, Qt::Key_Return);
  });
  QTimer::singleShot(kSafetyMs, [] {
    if (QMenu* popup = openPopup()) popup->close();
  });
  EXPECT_TRUE(ui.context->menus().popUp(menu, nullptr, {200, 200}, nullptr));
  EXPECT_EQ(opened, 1);
}

// The production environment over Qt's loop, with the interface model on it.
struct QtMainActorUi : testing::QtTestServices {
  QtMainActorUi() : env(std::make_shared<QtMainLoop>(), 2) {
    context = std::make_unique<UiContext>(env, services());
    backend.attach(*context);
  }
  ~QtMainActorUi() {
    context.reset();
    env.joinPool();
    env.destroyMainContext();
  }
  runtime::ProductionEnv env;
  std::unique_ptr<UiContext> context;
};

TEST(QtModalLoops, PostedWorkAndCommonModeTimersRunInsideAMenu) {
  QtMainActorUi ui;
  int opened = 0;
  auto menu = sampleMenu(opened);
  int posted = 0;
  int ticks = 0;
  int depthSeen = 0;
  auto closeWhenBothRan = [&] {
    if (posted > 0 && ticks > 0) {
      if (QMenu* popup = openPopup()) popup->close();
    }
  };
  std::shared_ptr<UiTimer> timer;
  QTimer::singleShot(0, [&] {
    ASSERT_NE(openPopup(), nullptr);
    ui.context->queue().post([&] {
      ++posted;
      depthSeen = ui.context->modalSessions().depth();
      closeWhenBothRan();
    });
    UiTimer::Options options;
    options.interval = 5ms;
    options.repeats = true;
    options.mode = RunLoopMode::common;
    timer = ui.context->scheduleTimer(options,
                                      [&](UiTimer&) {
                                        ++ticks;
                                        closeWhenBothRan();
                                      });
  });
  QTimer::singleShot(kSafetyMs, [] {
    if (QMenu* popup = openPopup()) popup->close();
  });
  EXPECT_FALSE(ui.context->menus().popUp(menu, nullptr, {200, 200}, nullptr));
  timer->invalidate();
  EXPECT_EQ(posted, 1);
  EXPECT_GE(ticks, 1);
  EXPECT_EQ(depthSeen, 1);
  EXPECT_EQ(opened, 0);
}

TEST(QtModalLoops, PostsStayInOrderInsideADialog) {
  QtMainActorUi ui;
  const auto main = ui.env.mainActor();
  std::vector<int> order;
  QTimer::singleShot(0, [&] {
    for (int i = 0; i < 20; ++i) asio::post(main, [&order, i] { order.push_back(i); });
    asio::post(main, [] {
      auto* button = QApplication::activeModalWidget()->findChild<QPushButton*>("alertButton0");
      ASSERT_NE(button, nullptr);
      button->click();
    });
  });
  QTimer::singleShot(kSafetyMs, [] {
    if (auto* modal = QApplication::activeModalWidget()) modal->close();
  });
  const auto result = ui.runner.runAlert(alertSpec("Delete the deck?", {"Delete", "Cancel"}));
  EXPECT_EQ(result.response, 1000);
  std::vector<int> expected(20);
  for (int i = 0; i < 20; ++i) expected[i] = i;
  EXPECT_EQ(order, expected);
}

TEST(QtAlerts, ButtonsAnswerByIndexAndTheFieldGivesItsText) {
  struct Case {
    const char* name;
    std::string button;
    AlertAccessory accessory;
    std::string typed;
    int response;
    std::string text;
  };
  const Case cases[] = {
      {"second button", "alertButton1", std::monostate{}, "", 1001, ""},
      {"first button with a field", "alertButton0", TextFieldAccessory{"Deck", "Name"}, " 2", 1000, "Deck 2"},
      {"third button", "alertButton2", std::monostate{}, "", 1002, ""},
  };
  QtTestUi ui;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTimer::singleShot(0, [&c] {
      QWidget* modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr);
      if (auto* field = modal->findChild<QLineEdit*>()) {
        field->end(false);
        QTest::keyClicks(field, QString::fromStdString(c.typed));
      }
      auto* button = modal->findChild<QPushButton*>(QString::fromStdString(c.button));
      ASSERT_NE(button, nullptr);
      button->click();
    });
    const auto result = ui.context->alerts().runModal(
        alertSpec("Rename", {"OK", "Cancel", "Later"}, c.accessory));
    EXPECT_EQ(result.response, c.response);
    EXPECT_EQ(result.text, c.text);
  }
}

TEST(QtAlerts, EscapeAnswersTheCancelButtonInEveryInterfaceLanguage) {
  // The cancel button is found by its title in each language the interface speaks: in Chinese an
  // unrecognised "取消" left Escape doing nothing and a quit answering the first, destructive button.
  struct Case {
    const char* name;
    std::vector<std::string> buttons;
  };
  const Case cases[] = {
      {"English", {"Quit", "Cancel"}},
      {"Simplified Chinese", {"清除", "取消"}},
  };
  QtTestUi ui;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    QTimer::singleShot(kSafetyMs, [] {
      if (auto* modal = QApplication::activeModalWidget()) modal->close();
    });
    const auto result = ui.context->alerts().runModal(alertSpec("Quit?", c.buttons));
    EXPECT_EQ(result.response, 1001);
  }
}

}  // namespace
TEST(QtAlerts, TheHotkeyRecorderOffersEachCombinationAndShowsARefusalInPlace) {
  QtTestUi ui;
  std::vector<std::optional<RecordedKey>> offered;
  HotkeyRecorderAccessory recorder;
  recorder.initialText = "Ctrl+Alt+W";
  recorder.onChange = [&](const std::optional<RecordedKey>& key) -> std::optional<std::string> {
    offered.push_back(key);
    if (key) return std::string("Taken by Work");
    return std::nullopt;
  };
  QString shownAfterRefusal;
  QString refusalText;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    auto* field = modal->findChild<QLineEdit*>(QStringLiteral("alertHotkeyField"));
    auto* message = modal->findChild<QLabel*>(QStringLiteral("alertHotkeyMessage"));
    ASSERT_NE(field, nullptr);
    ASSERT_NE(message, nullptr);
    QTest::keyClick(field, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    shownAfterRefusal = field->text();
    refusalText = message->text();
    QTest::keyClick(field, Qt::Key_Delete);
    modal->findChild<QPushButton*>(QStringLiteral("alertButton0"))->click();
  });
  QTimer::singleShot(kSafetyMs, [] {
    if (auto* modal = QApplication::activeModalWidget()) modal->close();
  });
  const auto result = ui.context->alerts().runModal(alertSpec("Deck hotkey", {"Done"}, recorder));
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_TRUE(offered[0].has_value());
  EXPECT_FALSE(offered[1].has_value()) << "Delete clears";
  EXPECT_EQ(shownAfterRefusal, QStringLiteral("Ctrl+Alt+W")) << "a refused combination leaves the field as it was";
  EXPECT_EQ(refusalText, QStringLiteral("Taken by Work"));
  EXPECT_EQ(result.key, std::nullopt);
}

}  // namespace zelvora::ui::qt
