// Under Xvfb and openbox: showing a deck handle panel leaves the active window alone, and its
// window takes no input focus while staying above ordinary windows.
#include <gtest/gtest.h>

#include "PinUI/DeckPanels.hpp"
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

TEST(X11DeckPanels, ShowingAHandleLeavesTheActiveWindowAlone) {
  QtTestUi ui;
  ui.symbols.add(pinSymbolNames());
  L10n l10n{std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr};
  PlaceholderDeckIcons icons;
  X11Probe x(X11TestSession::get().display());
  auto manager = ui.show({400, 200, 300, 200}, WindowStyle{.titled = true, .closable = true}, WindowLevel::normal,
                         testing::filledView(ui, {300, 200}, Color{0.2, 0.4, 0.8, 1}));
  // The window manager ignores an activation request for a window it has not taken in yet: wait
  // for the mapping, and ask again until it is active.
  ASSERT_TRUE(waitUntil([&] { return x.isViewable(xid(ui, *manager)); }));
  ASSERT_TRUE(waitUntil([&] {
    if (x.activeWindow() == xid(ui, *manager)) return true;
    ui.host(*manager).windowHandle()->requestActivate();
    return false;
  }));

  DeckHandlePanel handle(*ui.context, l10n, icons);
  handle.handle()->update({DeckHandleView::StatusLeading{}, "Work", 3, DockEdge::right},
                          DeckHandleView::Style::normal());
  handle.setFrame({600, 400, handle.handle()->fittingWidth(), DeckHandleView::height}, false);
  handle.panel()->orderFront();
  ui.env.runUntilIdle();
  const auto panel = xid(ui, *handle.panel());
  ASSERT_TRUE(waitUntil([&] { return x.isViewable(panel) && x.hasState(panel, "_NET_WM_STATE_ABOVE"); }));
  EXPECT_EQ(x.inputHint(panel), std::optional<bool>(false));
  EXPECT_EQ(x.activeWindow(), xid(ui, *manager));
}

}  // namespace
}  // namespace zelvora::ui::qt
