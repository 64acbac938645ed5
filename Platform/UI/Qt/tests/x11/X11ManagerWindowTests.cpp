// Under Xvfb and openbox: the manager window moved by the window manager remembers where it went,
// and a new controller over the same defaults opens it there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "PinUI/ManagerWindowController.hpp"
#include "PinUI/ManagerWindowFrame.hpp"
#include "PinUI/SymbolSet.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"
#include "Platform/UI/Qt/testing/X11Probe.hpp"
#include "Platform/UI/Qt/testing/X11TestSession.hpp"
#include "Platform/UI/Qt/testing/X11TestViews.hpp"

namespace zelvora::ui::qt {
namespace {

using testing::QtTestUi;
using testing::waitUntil;
using testing::xid;
using testing::X11Probe;
using testing::X11TestSession;

TEST(X11ManagerWindow, AFrameMovedByTheWindowManagerIsWhereTheNextWindowOpens) {
  QtTestUi ui;
  ui.symbols.add(pinSymbolNames());
  L10n l10n{std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR),
            [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }};
  ManagerModel model{ui.context->observation(), l10n};
  auto defaults = foundation::UserDefaults::inMemory();
  const std::string display = X11TestSession::get().display();
  X11Probe x(display);

  std::optional<Rect> moved;
  {
    ManagerWindowController controller(*ui.context, model, l10n, defaults);
    controller.show(ManagerPage::general);
    ui.env.runUntilIdle();
    auto window = controller.hostWindow();
    const xcb_window_t id = xid(ui, *window);
    ASSERT_TRUE(waitUntil([&] { return x.isViewable(id); }));
    const Rect before = window->frame();
    // The window manager moves it, as a drag of its title bar would.
    const std::string move = "DISPLAY=" + display + " xdotool windowmove --sync " + std::to_string(id) + " 150 90";
    ASSERT_EQ(std::system(move.c_str()), 0);
    ASSERT_TRUE(waitUntil([&] { return window->frame().origin != before.origin; }));
    const auto stored = defaults.object(ManagerWindowController::frameAutosaveName);
    ASSERT_TRUE(stored && std::holds_alternative<std::string>(*stored));
    moved = decodeWindowFrame(std::get<std::string>(*stored));
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, window->frame());
    window->close();
    ui.env.runUntilIdle();
  }
  ManagerWindowController again(*ui.context, model, l10n, defaults);
  again.show(ManagerPage::pins);
  ui.env.runUntilIdle();
  EXPECT_EQ(again.hostWindow()->frame(), *moved);
  again.hostWindow()->close();
  ui.env.runUntilIdle();
}

}  // namespace
}  // namespace zelvora::ui::qt
