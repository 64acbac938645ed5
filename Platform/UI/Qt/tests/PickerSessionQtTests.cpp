// A picking session end to end, offscreen: the pointer interception and the keys over the
// simulated desktop, the overlays and the hint bar through the Qt backend. The interface's pointer
// follows the simulated one; a data source answers the frames of the simulated windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QWidget>

#include "PinCore/Geometry.hpp"
#include "PinSystem/CarbonHotkeyRegistry.hpp"
#include "PinSystem/EventTapPointerInterceptor.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/SelectionController.hpp"
#include "PinUI/SymbolSet.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/UI/Qt/testing/PixelChecks.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora::ui::qt {
namespace {

using testing::isNear;
using testing::QtTestUi;
using testing::shows;
namespace type = desktop::InputEventType;

// Answers the frame of the simulated window under the point, titled as the window.
class WindowFramesSource final : public PickerDataSource {
 public:
  explicit WindowFramesSource(desktop::Sim& sim) : sim_(sim) {}

  std::vector<std::pair<desktop::WindowNumber, std::string>> windows;
  std::vector<Rect> confirmedDrags;

  runtime::Async<std::optional<PickHighlight>> hover(Point at) override {
    for (const auto& [window, title] : windows) {
      const auto bounds = sim_.bounds(window);
      if (bounds && bounds->contains(at)) co_return PickHighlight{*bounds, title, 0, 1};
    }
    co_return std::nullopt;
  }
  std::optional<PickHighlight> step(int) override { return std::nullopt; }
  bool confirmHover() override { return false; }
  runtime::Async<bool> confirmDrag(Rect rect) override {
    confirmedDrags.push_back(rect);
    co_return false;
  }
  void setPicksWholeWindow(bool) override {}
  runtime::Async<void> endPicking() override { co_return; }

 private:
  desktop::Sim& sim_;
};

int visibleTopLevelWidgets() {
  int visible = 0;
  for (const QWidget* widget : QApplication::topLevelWidgets()) visible += widget->isVisible() ? 1 : 0;
  return visible;
}

struct SessionOnQt {
  static constexpr std::int32_t kOwnPID = 1;
  static constexpr std::int32_t kEditor = 30;

  SessionOnQt() {
    ui.symbols.add(pinSymbolNames());
    const auto& screens = ui.context->screens().screens();
    screen = screens.empty() ? Rect{0, 0, 800, 600} : screens.front().frame;
    sim.addDisplay({.bounds = {0, 0, screen.width(), screen.height()}, .menuBarHeight = 25});
    sim.addApp({.pid = kEditor, .bundleID = "com.example.editor", .name = "Editor"});
    first = sim.openWindow({.owner = kEditor, .bounds = {20, 60, 200, 150}, .title = "Notes"});
    second = sim.openWindow({.owner = kEditor, .bounds = {300, 100, 240, 180}, .title = "Draft"});
    sim.activateApp(kEditor);
    source->windows = {{first, "Editor · Notes"}, {second, "Editor · Draft"}};
    moveTo({5, 300});
  }
  ~SessionOnQt() {
    controller.reset();
    ui.env.runUntilIdle();
  }

  // The user moves the pointer: the desktop's pointer, the interface's and the event.
  void moveTo(Point topLeft) {
    sim.movePointer(topLeft);
    ui.pointer.setLocation(Geometry::flipped(topLeft, screen.height()));
    post(type::mouseMoved, topLeft);
  }
  void post(std::uint32_t eventType, Point at) {
    desktop::InputEvent event;
    event.type = eventType;
    event.location = at;
    sim.postInputEvent(event);
    ui.env.runUntilIdle();
  }
  QImage overlayImage() { return ui.grab(*controller->overlays().at(0).panel()); }
  Color color(const UiColor& token) { return token.resolved(ui.context->colorContext()); }

  QtTestUi ui;
  L10n l10n{std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr};
  desktop::Sim sim{kOwnPID};
  Rect screen;
  desktop::WindowNumber first = 0;
  desktop::WindowNumber second = 0;
  EventTapPointerInterceptor interceptor{ui.env, sim, sim, sim, sim};
  std::shared_ptr<CarbonHotkeyRegistry> hotkeys = CarbonHotkeyRegistry::make(ui.env, sim);
  std::shared_ptr<WindowFramesSource> source = std::make_shared<WindowFramesSource>(sim);
  std::shared_ptr<SelectionController> controller = SelectionController::make(
      *ui.context, l10n, source, interceptor, *hotkeys,
      SelectionKeys{Hotkey::escape, Hotkey::enter, Hotkey::arrowUp, Hotkey::arrowDown, Hotkey::wholeWindow,
                    Hotkey::freezeMode});
};

TEST(QtPickerSession, AMoveOverTheSecondWindowDrawsItsHighlight) {
  SessionOnQt session;
  ASSERT_TRUE(session.controller->begin().has_value());
  session.ui.env.runUntilIdle();
  EXPECT_FALSE(session.controller->highlight().has_value());  // the pointer rests on the desktop

  session.moveTo({420, 190});
  ASSERT_EQ(session.controller->highlight(), (PickHighlight{{300, 100, 240, 180}, "Editor · Draft", 0, 1}));
  const QImage image = session.overlayImage();
  ASSERT_GE(image.width(), 560);
  ASSERT_GE(image.height(), 300);
  EXPECT_TRUE(shows(image, 420, 190, session.color(PinNSColor::selectionFill()), 12));  // inside
  EXPECT_TRUE(shows(image, 420, 100, session.color(PinNSColor::accent()), 40));           // the top edge
  EXPECT_TRUE(shows(image, 300, 190, session.color(PinNSColor::accent()), 40));           // the left edge
  EXPECT_EQ(image.pixelColor(100, 130).alpha(), 0);  // nothing over the first window
}

TEST(QtPickerSession, ADragDrawsTheDashedRectangleWithItsSizeTag) {
  SessionOnQt session;
  ASSERT_TRUE(session.controller->begin().has_value());
  session.moveTo({100, 300});
  session.post(type::leftMouseDown, {100, 300});
  session.post(type::leftMouseDragged, {160, 340});
  session.post(type::leftMouseDragged, {250, 400});
  ASSERT_EQ(session.controller->dragRect(), (Rect{100, 300, 150, 100}));

  const QImage image = session.overlayImage();
  const Color accent = session.color(PinNSColor::accent());
  EXPECT_TRUE(shows(image, 175, 350, session.color(PinNSColor::selectionFill()), 12));  // inside
  // The top edge is dashed: some of it is stroked, some of it is not.
  int stroked = 0;
  int gaps = 0;
  for (int x = 110; x < 240; ++x) {
    (isNear(image.pixelColor(x, 300), accent, 60) ? stroked : gaps) += 1;
  }
  EXPECT_GT(stroked, 30);
  EXPECT_GT(gaps, 20);
  // The size tag sits 6 points above the rectangle, on its left.
  EXPECT_TRUE(shows(image, 103, 300 - 6 - 8, accent, 40));

  session.post(type::leftMouseUp, {250, 400});
  EXPECT_EQ(session.source->confirmedDrags, (std::vector<Rect>{{100, 300, 150, 100}}));
  EXPECT_TRUE(session.controller->isActive());  // refused: the session goes on
}

TEST(QtPickerSession, TheEscapeKeyEndsTheSessionAndLeavesNoWindow) {
  SessionOnQt session;
  const int shownBefore = visibleTopLevelWidgets();
  ASSERT_TRUE(session.controller->begin().has_value());
  session.ui.env.runUntilIdle();
  EXPECT_EQ(visibleTopLevelWidgets(), shownBefore + 2);  // the overlay and the bar

  session.sim.pressKey(53, 0);
  session.ui.env.runUntilIdle();
  EXPECT_FALSE(session.controller->isActive());
  for (const auto& window : session.ui.context->windows().orderedWindows()) {
    EXPECT_FALSE(window->isVisible());
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(visibleTopLevelWidgets(), shownBefore);
  // The taps and keys are gone: the next move reaches the desktop as it did before.
  const auto before = session.sim.inputOutcomes().size();
  session.post(type::leftMouseDown, {420, 190});
  const auto outcomes = session.sim.inputOutcomes();
  ASSERT_EQ(outcomes.size(), before + 1);
  EXPECT_EQ(outcomes.back().fate, desktop::SimInputFate::delivered);
}

}  // namespace
}  // namespace zelvora::ui::qt
