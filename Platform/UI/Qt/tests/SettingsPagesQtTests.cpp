// Offscreen: the manager's settings pages in the manager window through the Qt backend, with the
// settings a Linux desktop reports. Every page draws its rows; a click on the hide-in-screenshots
// switch reaches the application, and the switch shows the model's value again afterwards.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <filesystem>

#include "PinUI/ManagerWindowController.hpp"
#include "PinUI/PermissionsSettingsView.hpp"
#include "PinUI/PinSection.hpp"
#include "PinUI/SettingsBinding.hpp"
#include "PinUI/SettingsPageViews.hpp"
#include "PinUI/SymbolSet.hpp"
#include "Platform/UI/Qt/QtDeclarativeView.hpp"
#include "Platform/UI/Qt/QtWindowHost.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora::ui::qt {
namespace {

using testing::QtTestUi;

struct ShownSettings {
  ShownSettings() {
    ui.symbols.add(pinSymbolNames());
    model.modifySettings([](ManagerSettings& settings) {
      settings.launchAtLogin = LaunchAtLoginState::disabled;
      settings.canTakeOverSystemHiding = false;
      settings.canKeepCoveredSourcesDrawing = false;
      settings.permissions = {{Permission::screenRecording, true}, {Permission::accessibility, false}};
      settings.versionString = "1.0";
      settings.canExportLogs = true;
      settings.canRecordHotkeys = true;
    });
    ManagerActions actions;
    actions.setHidePinsInScreenshots = [this](bool value) { asked.push_back(value); };
    model.setActions(std::move(actions));
    controller = std::make_unique<ManagerWindowController>(
        *ui.context, model, l10n, foundation::UserDefaults::inMemory(), settingsPageViews(*ui.context, model, l10n),
        [this](const Window& window, const std::shared_ptr<View>& view, DeclarativeHost& host) {
          bodies.push_back(showDeclarativeBody(ui.backend, window, view, host));
          hosts.push_back(&host);
        });
  }
  ~ShownSettings() {
    if (auto window = controller->hostWindow()) window->close();
    controller.reset();
  }

  void show(ManagerPage page) {
    controller->show(page);
    ui.env.runUntilIdle();
    QCoreApplication::processEvents();
  }
  QWidget* control(std::string_view titleKey) const {
    for (auto* body : bodies) {
      if (QWidget* found = body->controlFor(settingsControlId(titleKey))) return found;
    }
    return nullptr;
  }

  QtTestUi ui;
  L10n l10n{std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR),
            [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }};
  ManagerModel model{ui.context->observation(), l10n};
  std::unique_ptr<ManagerWindowController> controller;
  // Whether a body shows the row titled `title`.
  bool showsRow(const std::string& title) const {
    const std::string id = PinSection::rowNodeId(PinFormResolvedID::keyed(title, 0));
    for (const auto* host : hosts) {
      if (host->layout().find(id)) return true;
    }
    return false;
  }

  std::vector<QtDeclarativeView*> bodies;
  std::vector<DeclarativeHost*> hosts;
  std::vector<bool> asked;
};

TEST(SettingsPagesQtTests, EachPageDrawsItsRows) {
  ShownSettings shown;
  const auto& l10n = shown.l10n;
  const std::pair<ManagerPage, std::string> pages[] = {
      {ManagerPage::general, l10n.string("settings.hideInScreenshots.title")},
      {ManagerPage::shortcuts, l10n.string("hotkey.action.startPicking")},
      {ManagerPage::source, l10n.format("settings.hiddenSources.count", {std::int64_t{0}})},
      {ManagerPage::browser, l10n.string("settings.webData.title")},
      {ManagerPage::permissions, l10n.string("settings.permission.accessibility.title")},
      {ManagerPage::about, l10n.string("settings.diagnostics.title")},
  };
  for (const auto& [page, title] : pages) {
    SCOPED_TRACE(title);
    shown.show(page);
    const QImage picture = shown.ui.grab(*shown.controller->hostWindow());
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(shown.showsRow(title));
  }
  EXPECT_FALSE(shown.showsRow(l10n.string("settings.keepCoveredDrawing.title"))) << "no covered drawing on this desktop";
}

TEST(SettingsPagesQtTests, ClickingTheHideInScreenshotsSwitchAsksAndKeepsTheModelsValue) {
  ShownSettings shown;
  shown.show(ManagerPage::general);
  auto* toggle = qobject_cast<QAbstractButton*>(shown.control("settings.hideInScreenshots.title"));
  ASSERT_NE(toggle, nullptr);
  EXPECT_FALSE(toggle->isChecked());
  QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
  shown.ui.env.runUntilIdle();
  QCoreApplication::processEvents();
  EXPECT_EQ(shown.asked, std::vector<bool>{true});
  // The application took nothing: the next render shows the model's value.
  shown.model.modifySettings([](ManagerSettings&) {});
  shown.ui.env.runUntilIdle();
  QCoreApplication::processEvents();
  toggle = qobject_cast<QAbstractButton*>(shown.control("settings.hideInScreenshots.title"));
  ASSERT_NE(toggle, nullptr);
  EXPECT_FALSE(toggle->isChecked());
}

TEST(SettingsPagesQtTests, TheAboutPagesVersionCanBeSelectedAndCopied) {
  ShownSettings shown;
  shown.show(ManagerPage::about);
  QLabel* version = nullptr;
  for (auto* body : shown.bodies) {
    if (auto* found = qobject_cast<QLabel*>(body->controlFor(AboutSettingsView::versionId))) version = found;
  }
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->text().toStdString(), "1.0");
  EXPECT_TRUE(version->isVisible());
  EXPECT_TRUE(version->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
  // The label draws the text; the body leaves its place empty, so the version shows once.
  EXPECT_GT(version->width(), 0);
}

}  // namespace
}  // namespace zelvora::ui::qt
