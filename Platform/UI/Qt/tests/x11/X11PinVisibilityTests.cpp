// A capture pin's window under a real X server with openbox, its hover read from the system's
// pointer: the pointer resting on the pin for the hover delay brings the toolbar window above it,
// right edges aligned, and leaving takes it away after the grace; a slide out unmaps the pin's
// window and a slide in maps it at its home place; hidden from screenshots, the pin and its badge
// are left out of what our capture can share.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>

#include "PinUI/PinWindowController.hpp"
#include "PinUI/SymbolSet.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"
#include "Platform/Desktop/testing/FakeNetworkPath.hpp"
#include "Platform/Desktop/testing/FakePowerEvents.hpp"
#include "Platform/Desktop/x11/X11Desktop.hpp"
#include "Platform/Desktop/x11/X11ScreenCapture.hpp"
#include "Platform/Foundation/SystemLogger.hpp"
#include "Platform/Runtime/testing/AwaitOnMainActor.hpp"
#include "Platform/UI/Qt/QtSystemSources.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"
#include "Platform/UI/Qt/testing/X11Probe.hpp"
#include "Platform/UI/Qt/testing/X11TestSession.hpp"
#include "Platform/UI/Qt/testing/X11TestViews.hpp"

using namespace std::chrono_literals;

namespace zelvora::ui::qt {
namespace {

using testing::QtTestUi;
using testing::waitUntil;
using testing::X11Probe;
using testing::X11TestSession;
using testing::xid;

// Tells when the pin's content has heard the pointer come and go.
class HoverLog final : public PinWindowDelegate {
 public:
  using PinWindowDelegate::PinWindowDelegate;
  std::vector<bool> hovers;
  void perform(const PinID&, const PinAction&) override {}
  void didMoveTo(const PinID&, Point) override {}
  std::vector<Rect> framesOfOtherPins(const PinID&) override { return {}; }
  void hoverChanged(const PinID&, bool hovering) override { hovers.push_back(hovering); }
};

struct PinOnX11 {
  PinOnX11() { ui.symbols.add(pinSymbolNames()); }

  Rect screen() {
    const auto screens = ui.context->screens().screens();
    EXPECT_FALSE(screens.empty());
    return screens.empty() ? Rect{} : screens.front().frame;
  }
  QPoint onScreen(Point point) { return ui.backend.mapper().toQt(point).value(); }
  std::shared_ptr<PinWindowController> open(PinSpec spec) {
    auto pin = PinWindowController::make({*ui.context, l10n, runtime, times}, std::move(spec), delegate, std::nullopt,
                                         nullptr);
    ui.env.runUntilIdle();
    return pin;
  }
  bool isShown(const Window& window) { return x.isViewable(xid(ui, window)); }

  QtPointer pointer;
  QtTestUi ui{&pointer};
  X11Probe x{X11TestSession::get().display()};
  L10n l10n{std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr};
  desktop::testing::FakeNetworkPath networkPath;
  desktop::testing::FakePowerEvents power;
  PinUIRuntime runtime{*ui.context, networkPath, power};
  FrozenTimeFormat times{"UTC"};
  std::shared_ptr<HoverLog> delegate = std::make_shared<HoverLog>(ui.context->screens());
};

TEST(X11PinVisibility, TheToolbarFollowsThePointerAndSlidesMapAndUnmapThePin) {
  PinOnX11 on;
  auto& x = on.x;
  const Rect s = on.screen();
  const Point topLeft{s.minX() + 200, s.maxY() - 200};
  PinSpec spec = zelvora::testing::capturePin();
  spec.display.setOrigin(topLeft);
  auto pin = on.open(spec);
  const Rect home = pin->frame();
  ASSERT_TRUE(waitUntil([&] { return on.isShown(*pin->panel()); }));
  const QPoint away = on.onScreen({s.maxX() - 50, s.minY() + 50});
  x.moveTo(away.x(), away.y());

  const QPoint middle = on.onScreen({home.midX(), home.midY()});
  x.moveTo(middle.x(), middle.y());
  ASSERT_TRUE(waitUntil([&] { return !on.delegate->hovers.empty() && on.delegate->hovers.back(); }))
      << "the pin never heard the pointer";
  on.ui.env.advance(40ms);
  const auto& toolbarPanel = *pin->toolbar()->floating()->panel();
  ASSERT_TRUE(waitUntil([&] { return on.isShown(toolbarPanel); })) << "no toolbar after the hover delay";
  const QRect pinGeometry = x.geometry(x.topLevelOf(xid(on.ui, *pin->panel())));
  const int margin = int(PinMetrics::hudPanelMargin);
  ASSERT_TRUE(waitUntil([&] {
    const QRect bar = x.geometry(xid(on.ui, toolbarPanel)).adjusted(margin, margin, -margin, -margin);
    return bar.x() + bar.width() == pinGeometry.x() + pinGeometry.width() && bar.y() + bar.height() <= pinGeometry.y();
  })) << "the toolbar is not above the pin with their right edges aligned";

  x.moveTo(away.x(), away.y());
  ASSERT_TRUE(waitUntil([&] { return !on.delegate->hovers.back(); }));
  on.ui.env.advance(180ms);
  on.ui.env.advance(PinMotion::duration(PinMotion::popOutDuration));
  EXPECT_TRUE(waitUntil([&] { return !on.isShown(toolbarPanel); })) << "the toolbar stayed after the grace";

  pin->slideOut(DockEdge::right);
  on.ui.env.advance(140ms);
  EXPECT_TRUE(waitUntil([&] { return !on.isShown(*pin->panel()); })) << "still mapped after the slide out";

  pin->slideIn(DockEdge::right);
  on.ui.env.advance(200ms);
  ASSERT_TRUE(waitUntil([&] { return on.isShown(*pin->panel()); }));
  const QPoint homeTopLeft = on.onScreen(topLeft);
  EXPECT_TRUE(waitUntil([&] {
    return x.geometry(xid(on.ui, *pin->panel())).topLeft() == homeTopLeft;
  })) << "not back at its home place";
}

TEST(X11PinVisibility, APinHiddenFromScreenshotsAndItsBadgeAreLeftOutOfOurCapture) {
  PinOnX11 on;
  auto& x = on.x;
  auto pin = on.open(zelvora::testing::capturePin());
  ASSERT_TRUE(waitUntil([&] { return on.isShown(*pin->panel()) && on.isShown(*pin->badge().panel()); }));
  const auto pinWindow = xid(on.ui, *pin->panel());
  const auto badgeWindow = xid(on.ui, *pin->badge().panel());

  foundation::SystemLog log{false};
  auto desktop = desktop::x11::openX11Desktop(on.ui.env, log, X11TestSession::get().display());
  ASSERT_TRUE(desktop) << "the capture's desktop could not open";
  desktop::x11::X11ScreenCapture capture(**desktop, on.ui.env);
  // Whether the capture offers the window now; windows it has not taken in yet are waited for.
  const auto sharedUntil = [&](bool expected, xcb_window_t window) {
    return waitUntil([&] {
      auto answer = runtime::awaitOnMainActor(on.ui.env, capture.shareableContent({}));
      if (!answer || !*answer) return false;
      const auto& windows = (**answer).windows;
      const bool listed = std::any_of(windows.begin(), windows.end(), [&](const auto& shared) {
        return shared.windowID == window || shared.windowID == x.topLevelOf(window);
      });
      return listed == expected;
    });
  };
  ASSERT_TRUE(sharedUntil(true, pinWindow)) << "a pin shown to screenshots is never listed";

  pin->setHiddenFromScreenshots(true);
  on.ui.env.runUntilIdle();
  for (const auto window : {pinWindow, badgeWindow}) {
    EXPECT_TRUE(waitUntil([&] {
      return x.cardinals(window, "_ZELVORA_SHARING_NONE", XCB_ATOM_CARDINAL) == std::vector<std::uint32_t>{1};
    }));
    EXPECT_TRUE(sharedUntil(false, window)) << "still offered for capture";
  }
}

}  // namespace
}  // namespace zelvora::ui::qt
