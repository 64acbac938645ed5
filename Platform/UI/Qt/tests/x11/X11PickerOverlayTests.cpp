// The picker's overlay and hint bar under a real X server with a window manager: both are
// override-redirect windows marked _ZELVORA_SHARING_NONE, and our own screen capture leaves them
// out of what it can share, while an ordinary window of ours stays listed.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

#include "PinUI/SelectionHintBar.hpp"
#include "PinUI/SelectionOverlayWindow.hpp"
#include "PinUI/SymbolSet.hpp"
#include "Platform/Desktop/x11/X11Desktop.hpp"
#include "Platform/Desktop/x11/X11ScreenCapture.hpp"
#include "Platform/Foundation/SystemLogger.hpp"
#include "Platform/Runtime/testing/AwaitOnMainActor.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"
#include "Platform/UI/Qt/testing/X11Probe.hpp"
#include "Platform/UI/Qt/testing/X11TestSession.hpp"
#include "Platform/UI/Qt/testing/X11TestViews.hpp"

namespace zelvora::ui::qt {
namespace {

using testing::QtTestUi;
using testing::waitUntil;
using testing::X11Probe;
using testing::X11TestSession;

// The window's _ZELVORA_SHARING_NONE value as another client reads it; none when it is not set.
std::optional<std::uint32_t> sharingNoneMark(xcb_window_t window) {
  xcb_connection_t* connection = xcb_connect(X11TestSession::get().display().c_str(), nullptr);
  std::optional<std::uint32_t> mark;
  const char name[] = "_ZELVORA_SHARING_NONE";
  if (auto* atom = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr)) {
    if (atom->atom != XCB_ATOM_NONE) {
      auto* reply = xcb_get_property_reply(
          connection, xcb_get_property(connection, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
      if (reply && xcb_get_property_value_length(reply) == 4) {
        mark = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
      }
      std::free(reply);
    }
    std::free(atom);
  }
  xcb_disconnect(connection);
  return mark;
}

TEST(X11PickerOverlay, TheOverlayAndTheHintBarAreOverrideRedirectAndLeftOutOfOurCapture) {
  QtTestUi ui;
  ui.symbols.add(pinSymbolNames());
  X11Probe x(X11TestSession::get().display());
  L10n l10n{std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr};
  const auto screens = ui.context->screens().screens();
  ASSERT_FALSE(screens.empty());
  SelectionOverlayWindow overlay(*ui.context, l10n, screens.front());
  overlay.overlay()->highlight = PickHighlight{{100, 100, 300, 200}, "Notes", 0, 1};
  overlay.panel()->orderFrontRegardless();
  SelectionHintBar bar(*ui.context, l10n);
  bar.show(false, false);
  // An ordinary window of ours, which capture may show.
  auto plain = ui.show({500, 300, 120, 80}, WindowStyle{}, WindowLevel::normal, std::make_shared<View>());

  // The native windows as they are once shown (Qt may make them anew before the first showing).
  ASSERT_TRUE(waitUntil([&] {
    return x.isViewable(testing::xid(ui, *overlay.panel())) && x.isViewable(testing::xid(ui, *bar.panel()));
  }));
  const auto overlayWindow = testing::xid(ui, *overlay.panel());
  const auto barWindow = testing::xid(ui, *bar.panel());
  const auto plainWindow = testing::xid(ui, *plain);
  for (const auto window : {overlayWindow, barWindow}) {
    EXPECT_TRUE(x.isOverrideRedirect(window));
    EXPECT_EQ(sharingNoneMark(window), 1u);
  }

  foundation::SystemLog log{false};
  auto desktop = desktop::x11::openX11Desktop(ui.env, log, X11TestSession::get().display());
  ASSERT_TRUE(desktop) << "the capture's desktop could not open";
  desktop::x11::X11ScreenCapture capture(**desktop, ui.env);
  const auto lists = [&](const desktop::ShareableContent& content, xcb_window_t window) {
    return std::any_of(content.windows.begin(), content.windows.end(),
                       [&](const auto& shared) { return shared.windowID == window; });
  };
  std::optional<desktop::ShareableContent> content;
  ASSERT_TRUE(waitUntil([&] {
    auto answer = runtime::awaitOnMainActor(ui.env, capture.shareableContent({}));
    if (answer && *answer) content = **answer;
    return content && (lists(*content, plainWindow) || lists(*content, x.topLevelOf(plainWindow)));
  })) << "the ordinary window is never listed";
  EXPECT_FALSE(lists(*content, overlayWindow));
  EXPECT_FALSE(lists(*content, barWindow));
}

}  // namespace
}  // namespace zelvora::ui::qt
