// What the manager window's tests share: the interface test environment, the real string tables
// with a language the test can switch, a manager model with recording actions, the defaults store,
// and a view that stands for whatever holds keyboard focus (a text field being edited, or a plain
// view) and records the keys and clicks it is given. Test thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PinUI/L10n.hpp"
#include "PinUI/ManagerModel.hpp"
#include "PinUI/ManagerWindowController.hpp"
#include "PinUI/PinAction.hpp"
#include "PinUI/SymbolSet.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

namespace zelvora::testing {

class FocusStandIn final : public ui::View {
 public:
  explicit FocusStandIn(Rect frame, bool editsText) : View(frame), editsText_(editsText) {}
  bool acceptsFirstResponder() const override { return true; }
  bool isTextEditor() const override { return editsText_; }
  bool keyDown(const ui::Event& event) override {
    keys.push_back(event.keyCode);
    return true;
  }
  bool mouseDown(const ui::Event& event) override {
    clicks.push_back(event.locationInWindow);
    return true;
  }
  std::vector<std::uint16_t> keys;
  std::vector<Point> clicks;

 private:
  bool editsText_;
};

class ManagerWindowFixture {
 public:
  static constexpr const char* listPaneId = "test.pinListPane";

  ManagerWindowFixture() {
    test.symbols().add(pinSymbolNames());
    ManagerActions actions;
    actions.perform = [this](PinID pin, const PinAction& action) {
      if (action.kind() == PinAction::Kind::close) closed.push_back(pin);
    };
    actions.refreshSystemState = [this] { ++refreshes; };
    actions.startPicking = [this] { ++pickingStarts; };
    actions.toggleAllPins = [this] { ++toggles; };
    model.setActions(std::move(actions));
  }

  std::unique_ptr<ManagerWindowController> makeController() {
    auto controller = std::make_unique<ManagerWindowController>(test.ui(), model, l10n, defaults, pinsPage());
    controller->onVisibilityChange = [this](bool visible) { reports.push_back(visible); };
    return controller;
  }

  // A Pins page whose list pane fills the detail.
  static ManagerPageViews pinsPage() {
    return [](ManagerPage page, const ui::DeclarativeEnvironment&) -> std::optional<ui::ViewNode> {
      if (page != ManagerPage::pins) return std::nullopt;
      return ui::VStack({ui::Text("list")})
          .withFlexibleFrame(ui::FlexibleFrame{.maxWidth = ui::kUnbounded, .maxHeight = ui::kUnbounded})
          .withId(ManagerSplitViewController::pinListIdentifier);
    };
  }

  void addPins(int count) {
    std::vector<PinRow> rows = model.rows();
    for (int index = 0; index < count; ++index) {
      rows.emplace_back(capturePin("pin " + std::to_string(rows.size())), false);
    }
    model.setRows(std::move(rows));
  }

  // A point of the window's content (top-left origin, y down) as a point of the screen.
  static Point onScreen(const ui::Window& window, Point inContentFromTop) {
    const Rect content = window.contentRect(window.frame());
    return {content.minX() + inContentFromTop.x, content.maxY() - inContentFromTop.y};
  }

  void switchLanguage(std::string to) {
    language = std::move(to);
    l10n.reload();
  }

  ui::testing::UiTestEnvironment test;  // declared first: it goes last
  std::string language = "en";
  L10n l10n{std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR),
            [this] { return LanguageInputs{std::nullopt, std::vector<std::string>{language}, {}}; }};
  ManagerModel model{test.ui().observation(), l10n};
  foundation::UserDefaults defaults = foundation::UserDefaults::inMemory();
  std::vector<bool> reports;
  std::vector<PinID> closed;
  int refreshes = 0;
  int pickingStarts = 0;
  int toggles = 0;
};

}  // namespace zelvora::testing
