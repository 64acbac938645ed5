#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"
#include "PinUI/StaleMessage.hpp"
#include "PinUI/SymbolSet.hpp"
#include "PinUI/ToolbarCapsuleView.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

namespace zelvora {
namespace {

using namespace ui;
using Slot = ToolbarCapsuleView::Slot;
using zelvora::ui::testing::UiTestEnvironment;

// A capsule at (10, 10) of a window at (100, 100).
struct CapsuleFixture {
  explicit CapsuleFixture(WindowStyle style = UiTestEnvironment::panelStyle()) {
    test.symbols().add(pinSymbolNames());
    window = test.showWindow({100, 100, 400, 60}, style);
    auto content = std::make_shared<View>(Rect{0, 0, 400, 60});
    window->setContentView(content);
    capsule = ToolbarCapsuleView::make(test.ui(), l10n);
    capsule->setFrame({{10, 10}, capsule->frame().size});
    content->addSubview(capsule);
    capsule->onTap = [this](Slot slot, View& sender) { taps.push_back({slot, &sender}); };
    test.runUntilIdle();
  }

  void show(PinToolbarPrimary primary, PinState state = PinState::live,
            PinOperationAvailability source = PinOperationAvailability::allowed(),
            std::optional<std::string> time = std::nullopt) {
    capsule->setPrimary(primary, state, source, time);
    test.runUntilIdle();
  }
  double textWidth(const std::string& text) { return std::ceil(test.measurer().size(text, PinNSFont::calloutMedium()).width); }
  // The middle of a control on the screen.
  Point centre(const View& view) {
    const Rect frame = view.frame();
    return {100 + 10 + frame.midX(), 100 + 10 + frame.midY()};
  }

  UiTestEnvironment test;
  L10n l10n{std::nullopt, zelvora::testing::preferring("en"), [](std::string_view) {}};
  std::shared_ptr<Window> window;
  std::shared_ptr<ToolbarCapsuleView> capsule;
  struct Tap {
    Slot slot;
    View* sender;
  };
  std::vector<Tap> taps;
};

TEST(ToolbarCapsule, LaysOutItsControlsByPinKind) {
  CapsuleFixture f;
  const double relocateChip = 9 + 7 + 6 + f.textWidth(L10n::Toolbar(f.l10n).recoveryRelocate()) + 10;
  const double timeChip = 9 + 11 + 4 + f.textWidth("10:30") + 6;
  struct Case {
    const char* name;
    PinToolbarPrimary primary;
    double primaryX;
    double primaryWidth;
    double moreX;
    double closeX;
    double width;
  };
  const Case cases[] = {
      {"capture pin", PinToolbarPrimary::showSourceWindow, 2, 26, 29, 60, 88},
      {"relocate chip", PinToolbarPrimary::relocate, 2, relocateChip, 2 + relocateChip + 1, 2 + relocateChip + 1 + 31,
       2 + relocateChip + 1 + 31 + 28},
      {"frozen", PinToolbarPrimary::unfreeze, 2 + timeChip + 1 + 27, 26, 2 + timeChip + 1 + 54,
       2 + timeChip + 1 + 85, 2 + timeChip + 1 + 85 + 28},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.show(c.primary, PinState::sourceLost, PinOperationAvailability::allowed(), "10:30");
    const auto& capsule = *f.capsule;
    EXPECT_EQ(capsule.frame().size, Size(c.width, 30));
    EXPECT_EQ(capsule.background()->frame(), Rect(0, 0, c.width, 30));
    const View& primary = isRecoveryChip(c.primary) ? static_cast<View&>(*capsule.recoveryChip())
                                                    : static_cast<View&>(*capsule.primaryButton());
    EXPECT_FALSE(primary.isHidden());
    EXPECT_EQ(primary.frame(), Rect(c.primaryX, 2, c.primaryWidth, 26));
    EXPECT_EQ(capsule.moreButton()->frame(), Rect(c.moreX, 2, 26, 26));
    EXPECT_EQ(capsule.closeButton()->frame(), Rect(c.closeX, 2, 26, 26));
    const bool frozen = c.primary == PinToolbarPrimary::unfreeze;
    EXPECT_EQ(capsule.frozenChip()->isHidden(), !frozen);
    EXPECT_EQ(capsule.refreshFrozenButton()->isHidden(), !frozen);
    EXPECT_EQ(capsule.primaryButton()->isHidden(), isRecoveryChip(c.primary));
    EXPECT_EQ(capsule.recoveryChip()->isHidden(), !isRecoveryChip(c.primary));
    if (frozen) {
      EXPECT_EQ(capsule.frozenChip()->frame(), Rect(2, 2, timeChip, 26));
      EXPECT_EQ(capsule.refreshFrozenButton()->frame(), Rect(2 + timeChip + 1, 2, 26, 26));
      EXPECT_EQ(capsule.frozenChip()->label()->text(), "10:30");
      EXPECT_EQ(capsule.frozenChip()->label()->frame().minX(), 9 + 11 + 4);
    }
  }
}

TEST(ToolbarCapsule, ButtonsCarryTheirTextsAndTheCloseButtonNamesTheUndoWindow) {
  CapsuleFixture f;
  const L10n::Toolbar texts(f.l10n);
  const auto& close = *f.capsule->closeButton();
  EXPECT_EQ(close.toolTip(), texts.closeHelp(3));
  EXPECT_EQ(close.accessibility().label, texts.close());
  EXPECT_TRUE(close.isDestructive());
  ASSERT_TRUE(close.image());
  EXPECT_EQ((*close.image())->size(), Size(12, 12)) << "the close symbol is smaller than the others";
  EXPECT_EQ(f.capsule->moreButton()->toolTip(), texts.more());
  EXPECT_EQ(f.capsule->refreshFrozenButton()->toolTip(), texts.refreshFrozenHelp());
  EXPECT_EQ(f.capsule->refreshFrozenButton()->accessibility().label, texts.refreshFrozen());
  EXPECT_EQ(f.capsule->frozenChip()->iconView()->accessibility().label, L10n::Freeze(f.l10n).status());
}

TEST(ToolbarCapsule, OnlyShowSourceWindowFollowsTheSourcesAvailability) {
  CapsuleFixture f;
  const auto widget = PinOperationAvailability::widgetOnDesktop();
  f.show(PinToolbarPrimary::showSourceWindow, PinState::live, widget);
  const auto& primary = *f.capsule->primaryButton();
  EXPECT_FALSE(primary.isEnabled());
  EXPECT_EQ(primary.toolTip(), f.l10n.string("operation.widgetOnDesktop"));

  f.show(PinToolbarPrimary::expandWeb, PinState::live, widget);
  EXPECT_TRUE(primary.isEnabled());
  EXPECT_EQ(primary.toolTip(), L10n::Toolbar(f.l10n).expandWeb());
  ASSERT_TRUE(primary.image());
  EXPECT_EQ((*primary.image())->name, "arrow.up.left.and.arrow.down.right");
}

TEST(ToolbarCapsule, TheRecoveryChipShowsTheStatesDotAndExplanation) {
  CapsuleFixture f;
  f.show(PinToolbarPrimary::relocate, PinState::sourceLost);
  const auto& chip = *f.capsule->recoveryChip();
  const std::string title = L10n::Toolbar(f.l10n).recoveryRelocate();
  EXPECT_EQ(chip.label()->text(), title);
  EXPECT_EQ(chip.accessibility().label, title);
  EXPECT_EQ(chip.toolTip(), L10n::Toolbar(f.l10n).recoveryHelp(*staleMessage(PinState::sourceLost, f.l10n), title));
  EXPECT_EQ(chip.dotLayer()->coreLayer()->model().backgroundColor,
            PinNSColor::lost().resolved(f.test.ui().colorContext()));
  EXPECT_EQ(chip.dotHost()->frame(), Rect(9, (26 - 7) / 2.0, 7, 7));

  // A state without an explanation shows the title alone.
  f.capsule->recoveryChip()->update(title, StatusIndicator::stale, std::nullopt, f.l10n);
  EXPECT_EQ(chip.toolTip(), title);
}

TEST(ToolbarCapsule, EachControlReportsItsSlot) {
  CapsuleFixture f;
  f.show(PinToolbarPrimary::unfreeze, PinState::live, PinOperationAvailability::allowed(), "10:30");
  f.test.click(f.centre(*f.capsule->refreshFrozenButton()));
  f.test.click(f.centre(*f.capsule->primaryButton()));
  f.test.click(f.centre(*f.capsule->moreButton()));
  f.test.click(f.centre(*f.capsule->closeButton()));
  f.show(PinToolbarPrimary::reload, PinState::loadFailed);
  f.test.click(f.centre(*f.capsule->recoveryChip()));
  ASSERT_EQ(f.taps.size(), 5u);
  const Slot slots[] = {Slot::refreshFrozen, Slot::primary, Slot::more, Slot::close, Slot::primary};
  const View* senders[] = {f.capsule->refreshFrozenButton().get(), f.capsule->primaryButton().get(),
                           f.capsule->moreButton().get(), f.capsule->closeButton().get(), f.capsule->recoveryChip().get()};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(f.taps[i].slot, slots[i]) << i;
    EXPECT_EQ(f.taps[i].sender, senders[i]) << i;
  }
}

TEST(ToolbarCapsule, TheChipActsOnAReleaseInsideAndTakesClicksOnItsTitleAndDot) {
  CapsuleFixture f;
  f.show(PinToolbarPrimary::reload, PinState::loadFailed);
  const auto& chip = *f.capsule->recoveryChip();
  const Point inside = f.centre(chip);
  f.test.sendMouse(EventType::leftMouseDown, inside);
  EXPECT_TRUE(chip.isPressed());
  EXPECT_EQ(chip.layer()->model().backgroundColor, PinNSColor::hudPressFill().resolved(f.test.ui().colorContext()));
  f.test.sendMouse(EventType::leftMouseDragged, {inside.x, inside.y + 40});
  f.test.sendMouse(EventType::leftMouseUp, {inside.x, inside.y + 40});
  EXPECT_FALSE(chip.isPressed());
  EXPECT_TRUE(f.taps.empty()) << "released outside";

  // The title and the dot never take the click: the chip does.
  const Point origin{110 + chip.frame().minX(), 110 + chip.frame().minY()};
  const Point onLabel{origin.x + chip.label()->frame().midX(), origin.y + chip.label()->frame().midY()};
  const Point onDot{origin.x + chip.dotHost()->frame().midX(), origin.y + chip.dotHost()->frame().midY()};
  for (const Point& point : {onLabel, onDot}) {
    EXPECT_EQ(f.capsule->hitTest({point.x - 100, point.y - 100}).get(), &chip) << "hit in the window's content";
  }
  f.test.click(onLabel);
  f.test.click(onDot);
  ASSERT_EQ(f.taps.size(), 2u);
  EXPECT_EQ(f.taps[0].sender, &chip);
}

TEST(ToolbarCapsule, TheChipTakesTheFirstClickOfAnInactiveWindow) {
  WindowStyle activating;
  CapsuleFixture f(activating);
  f.show(PinToolbarPrimary::relocate, PinState::sourceLost);
  ASSERT_FALSE(f.test.ui().windows().appIsActive());
  f.test.click(f.centre(*f.capsule->recoveryChip()));
  ASSERT_TRUE(f.test.ui().windows().appIsActive()) << "the click activated the application";
  EXPECT_EQ(f.taps.size(), 1u);
}

}  // namespace
}  // namespace zelvora
