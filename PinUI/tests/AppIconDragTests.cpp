#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PermissionGuideView.hpp"
#include "PinUI/tests/PermissionGuideTestSupport.hpp"
#include "Platform/UI/Model/Drag.hpp"
#include "Platform/UI/Model/Event.hpp"
#include "Platform/UI/Model/EventRouter.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

const std::string kInstallURL = "file:///opt/zelvora/";
const Point kOutside{100, 800};

// Takes every file URL dropped on it.
class FileDropView final : public ui::View, public ui::DropTarget {
 public:
  const std::vector<ui::PasteboardType>& acceptedTypes() const override { return types_; }
  std::uint32_t draggingEntered(const ui::DragInfo&) override { return ui::DragOperation::copy; }
  bool performDrop(const ui::DragInfo&) override {
    ++drops;
    return true;
  }
  DropTarget* dropTarget() override { return this; }
  int drops = 0;

 private:
  std::vector<ui::PasteboardType> types_{ui::PasteboardType::fileURL};
};

struct DragFixture : testing::GuideFixture {
  explicit DragFixture(std::optional<std::string> url) {
    guide = startWithSettingsWindow(Permission::accessibility, PermissionGuideStage::waiting, std::move(url));
    content = static_cast<PermissionGuideHostingView*>(guide->panelIfMade()->contentView().get());
    content->layoutSubtreeIfNeeded();
  }

  const AppIconDragView& icon() const { return *content->iconView(); }
  Point iconCentre() const { return *icon().convertToScreen({24, 24}); }

  // Presses on the icon and moves the pointer, as a user starting a drag.
  void pressAndDrag() {
    const Point at = iconCentre();
    test.pointer().setLocation(at);
    for (const auto type : {ui::EventType::leftMouseDown, ui::EventType::leftMouseDragged}) {
      const auto event = ui::makeMouseEvent(type, {at.x + 4, at.y});
      test.ui().events().dispatch(*event);  // layering: allowed (the interface's event router, no executor)
    }
  }

  std::shared_ptr<PermissionGuideController> guide;
  PermissionGuideHostingView* content = nullptr;
};

std::string tooltipOfIcon(PermissionGuideHostingView& content) {
  content.host().renderIfNeeded();
  return content.host().find(PermissionGuideView::iconId)->help;
}

TEST(AppIconDragTest, TheIconSitsOnItsNodeWithTheHandAndTooltipOnlyWhenThereIsSomethingToDrag) {
  for (const bool withURL : {true, false}) {
    SCOPED_TRACE(withURL ? "with a file URL" : "without one");
    DragFixture fixture(withURL ? std::optional<std::string>(kInstallURL) : std::nullopt);
    const auto& icon = fixture.icon();
    EXPECT_EQ(icon.frame().size, (Size{48, 48}));
    EXPECT_EQ(icon.frame().minX(), 14);
    if (withURL) {
      ASSERT_EQ(icon.cursorRects().size(), 1u);
      EXPECT_EQ(icon.cursorRects()[0].cursor, ui::CursorKind::openHand);
      EXPECT_EQ(icon.cursorRects()[0].rect, icon.bounds());
      EXPECT_EQ(tooltipOfIcon(*fixture.content), L10n::PermissionGuide(fixture.l10n).dragHelp());
    } else {
      EXPECT_TRUE(icon.cursorRects().empty());
      EXPECT_TRUE(tooltipOfIcon(*fixture.content).empty());
    }
    EXPECT_TRUE(icon.acceptsFirstMouse(*ui::makeMouseEvent(ui::EventType::leftMouseDown, fixture.iconCentre())));
  }
}

// A drag carries the install folder's URL, fades the icon while lifted and brings it back however
// the drag ends; nothing is offered to our own windows.
struct EndingCase {
  std::string name;
  std::function<void(ui::DragSession&, FileDropView&)> end;
  std::uint32_t operation;
  int drops;
};

TEST(AppIconDragTest, ADragCarriesTheURLAndFadesTheIconUntilItEnds) {
  const std::vector<EndingCase> endings = {
      {"dropped in another application",
       [](ui::DragSession& session, FileDropView&) { session.dropAt(kOutside, ui::DragOperation::copy); },
       ui::DragOperation::copy, 0},
      {"dropped on our own window", [](ui::DragSession& session, FileDropView&) { session.dropAt({1700, 500}); },
       ui::DragOperation::none, 0},
      {"cancelled", [](ui::DragSession& session, FileDropView&) { session.cancel(); }, ui::DragOperation::none, 0},
      {"left to end on its own", [](ui::DragSession&, FileDropView&) {}, ui::DragOperation::none, 0},
  };
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.name);
    DragFixture fixture(kInstallURL);
    auto target = std::make_shared<FileDropView>();
    fixture.test.showWindow({1600, 400, 200, 200})->setContentView(target);
    bool sawSession = false;
    std::uint32_t operation = 99;
    fixture.test.drivers().onNextDrag([&](ui::DragSession& session, ui::testing::SessionClock& clock) {
      sawSession = true;
      clock.runUntilIdle();
      ASSERT_EQ(session.items().size(), 1u);
      EXPECT_EQ(session.items()[0].type, ui::PasteboardType::fileURL);
      EXPECT_EQ(std::string(session.items()[0].bytes.begin(), session.items()[0].bytes.end()), kInstallURL);
      EXPECT_EQ(session.imageName(), AppIconDragView::dragImageName);
      EXPECT_TRUE(fixture.guide->model().iconLifted.get());
      EXPECT_DOUBLE_EQ(fixture.icon().iconOpacity(), 0.3);
      ending.end(session, *target);
      if (session.isEnded()) operation = session.operation();
    });
    fixture.pressAndDrag();
    EXPECT_TRUE(sawSession);
    if (operation != 99) {
      EXPECT_EQ(operation, ending.operation);
    }
    EXPECT_EQ(target->drops, ending.drops);
    EXPECT_FALSE(fixture.guide->model().iconLifted.get());
    EXPECT_DOUBLE_EQ(fixture.icon().iconOpacity(), 1.0);
  }
}

TEST(AppIconDragTest, WithoutAURLNothingStarts) {
  DragFixture fixture(std::nullopt);
  fixture.test.drivers().onNextDrag([](ui::DragSession&, ui::testing::SessionClock&) { FAIL() << "a drag started"; });
  fixture.pressAndDrag();
  EXPECT_EQ(fixture.test.drivers().unusedDrivers(), 1u);
  EXPECT_FALSE(fixture.guide->model().iconLifted.get());
}

}  // namespace
}  // namespace zelvora
