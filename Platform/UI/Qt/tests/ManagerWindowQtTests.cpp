// Offscreen: the manager window shown through the Qt backend. Showing the Pins page maps a window
// whose picture holds the toolbar strip and the sidebar's rows beside the page; a click in the
// sidebar (which the application's monitors see although the body takes it) makes Down move to
// the next page.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <set>

#include "PinUI/ManagerSidebarView.hpp"
#include "PinUI/ManagerWindowController.hpp"
#include "PinUI/SymbolSet.hpp"
#include "Platform/UI/Qt/QtDeclarativeView.hpp"
#include "Platform/UI/Qt/QtWindowHost.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora::ui::qt {
namespace {

using testing::QtTestUi;

struct ShownManager {
  ShownManager() {
    ui.symbols.add(pinSymbolNames());
    controller = std::make_unique<ManagerWindowController>(
        *ui.context, model, l10n, foundation::UserDefaults::inMemory(), ManagerPageViews{},
        [this](const Window& window, const std::shared_ptr<View>& view, DeclarativeHost& host) {
          bodies.push_back(showDeclarativeBody(ui.backend, window, view, host));
        });
    controller->show(ManagerPage::pins);
    ui.env.runUntilIdle();
    QCoreApplication::processEvents();
  }
  ~ShownManager() {
    if (auto window = controller->hostWindow()) window->close();
    controller.reset();
  }

  QtTestUi ui;
  L10n l10n{std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR),
            [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }};
  ManagerModel model{ui.context->observation(), l10n};
  std::unique_ptr<ManagerWindowController> controller;
  std::vector<QtDeclarativeView*> bodies;
};

TEST(ManagerWindowQtTests, showingThePinsPageMapsAWindowWithTheToolbarAndTheSidebar) {
  ShownManager shown;
  auto window = shown.controller->hostWindow();
  ASSERT_TRUE(window);
  QtWindowHost& host = shown.ui.host(*window);
  EXPECT_TRUE(host.isVisible());
  const QImage picture = shown.ui.grab(*window);
  ASSERT_EQ(picture.size(), QSize(960, 640));

  // The toolbar strip: its own fill across the top, its hairline along the bottom.
  const QColor bar = picture.pixelColor(480, 10);
  EXPECT_EQ(bar, picture.pixelColor(700, 5));
  EXPECT_NE(bar, picture.pixelColor(700, int(Toolbar::height) - 1));
  // The sidebar's rows: the selected Pins row and the texts make many colours in the sidebar
  // column, where the page beside it shows only its title.
  std::set<QRgb> sidebarColours;
  for (int y = int(Toolbar::height); y < 300; ++y) {
    for (int x = 0; x < 199; ++x) sidebarColours.insert(picture.pixel(x, y));
  }
  EXPECT_GT(sidebarColours.size(), 8u);
  ASSERT_EQ(shown.bodies.size(), 2u);
  EXPECT_EQ(shown.bodies[0]->geometry().width(), 200);
}

TEST(ManagerWindowQtTests, downWithTheSidebarFocusedMovesToTheNextPage) {
  ShownManager shown;
  auto window = shown.controller->hostWindow();
  ASSERT_EQ(shown.bodies.size(), 2u);
  QtDeclarativeView* sidebar = shown.bodies[0];
  // An empty part of the sidebar, below the rows.
  QTest::mouseClick(sidebar, Qt::LeftButton, {}, QPoint(100, sidebar->height() - 20));
  shown.ui.env.runUntilIdle();
  QTest::keyClick(&shown.ui.host(*window), Qt::Key_Down);
  shown.ui.env.runUntilIdle();
  EXPECT_EQ(shown.model.page(), ManagerPage::general);
  QCoreApplication::processEvents();
  EXPECT_EQ(shown.ui.host(*window).windowTitle().toStdString(), title(ManagerPage::general, shown.l10n));
}

}  // namespace
}  // namespace zelvora::ui::qt
