// Under Xvfb and openbox: clicking the status item's fallback button, and then its tray icon under
// a tray host, runs the menu's rebuild and shows on the X server the QMenu built from what the
// providers answer at that opening.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "PinUI/MenuBarController.hpp"
#include "PinUI/SymbolSet.hpp"
#include "Platform/UI/Qt/QtStatusArea.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"
#include "Platform/UI/Qt/tests/StatusMenuSample.hpp"
#include "Platform/UI/Qt/testing/X11Probe.hpp"
#include "Platform/UI/Qt/testing/X11TestSession.hpp"
#include "Platform/UI/Qt/testing/X11TestViews.hpp"
#include "Platform/UI/testing/MenuLines.hpp"

namespace zelvora::ui::qt {
namespace {

using testing::QtTestUi;
using testing::waitUntil;
using testing::X11Probe;
using testing::X11TestSession;

// The shown menu in the lines of ui::testing::menuLines: a section is a separator with a title.
std::vector<std::string> qmenuLines(const QMenu& menu) {
  std::vector<std::string> lines;
  for (const QAction* action : menu.actions()) {
    const std::string text = action->text().toStdString();
    if (action->isSeparator()) {
      lines.push_back(text.empty() ? "—" : "# " + text);
    } else {
      lines.push_back(text);
    }
  }
  return lines;
}

// Clicks with XTest on the window `target` answers and returns the lines of the menu that opened,
// once the X server shows it; the menu is then closed. A click that opened nothing (the tray host
// may still be re-embedding its icon in a new window) is tried again, a few times, on the window
// found afresh. Empty when no menu showed.
std::vector<std::string> clickAndReadMenu(X11Probe& x, const std::function<xcb_window_t()>& target) {
  std::vector<std::string> lines;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popup || !popup->isVisible() || !x.isViewable(static_cast<xcb_window_t>(popup->winId()))) return;
    lines = qmenuLines(*popup);
    popup->close();
  });
  poll.start();
  for (int attempt = 0; attempt < 5 && lines.empty(); ++attempt) {
    xcb_window_t window = XCB_WINDOW_NONE;
    waitUntil([&] {
      window = target();
      return window != XCB_WINDOW_NONE && x.isViewable(window);
    }, 3000);
    const QPoint centre = x.geometry(window).center();
    x.click(centre.x(), centre.y());
    waitUntil([&] { return !lines.empty() && QApplication::activePopupWidget() == nullptr; }, 3000);
  }
  return lines;
}

TEST(X11StatusMenu, TheFallbackButtonAndTheTrayIconOpenTheMenuRebuiltFromTheProviders) {
  QtTestUi ui;
  ui.symbols.add(pinSymbolNames());
  X11Probe x(X11TestSession::get().display());
  L10n l10n{std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr};
  testing::StatusMenuSample sample;
  auto controller = MenuBarController::make(*ui.context, l10n, "UTC");
  sample.install(*controller);

  auto& area = ui.backend.statusArea();
  ASSERT_EQ(area.presentation(), QtStatusArea::Presentation::fallbackButton);
  const auto buttonWindow = static_cast<xcb_window_t>(area.fallbackButton()->winId());
  ASSERT_TRUE(waitUntil([&] { return x.isViewable(buttonWindow); }));
  const auto fromButton = clickAndReadMenu(x, [&] { return buttonWindow; });
  EXPECT_EQ(sample.openings, 1);
  EXPECT_EQ(fromButton, ui::testing::menuLines(*controller->menu()));
  EXPECT_NE(std::find(fromButton.begin(), fromButton.end(), "Notes"), fromButton.end());

  ASSERT_TRUE(X11TestSession::get().startTrayHost());
  ASSERT_TRUE(waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));
  controller->setPicking(false);  // shows the item again, now in the tray
  ASSERT_EQ(area.presentation(), QtStatusArea::Presentation::trayIcon);
  ASSERT_TRUE(waitUntil([&] {
    const auto icon = testing::trayIconWindow();
    return icon != XCB_WINDOW_NONE && x.isViewable(icon) && x.parent(icon) != x.root();
  }));
  sample.pins.front().spec.title = "Mail, renamed";
  sample.pins.push_back({testing::StatusMenuSample::capture("Calendar", "com.example.calendar"), PinState::live});
  const auto fromTray = clickAndReadMenu(x, testing::trayIconWindow);
  EXPECT_EQ(sample.openings, 2);
  EXPECT_EQ(fromTray, ui::testing::menuLines(*controller->menu()));
  EXPECT_NE(std::find(fromTray.begin(), fromTray.end(), "Calendar"), fromTray.end()) << "rebuilt at this opening";
  X11TestSession::get().stopTrayHost();
}

}  // namespace
}  // namespace zelvora::ui::qt
