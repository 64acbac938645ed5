// Offscreen: the interface's form controls shown through the Qt backend. A settings page paints its
// group backgrounds and its dividers from where the section says; a press beside a sidebar row,
// within its enlarged hit area, selects it before the button comes up; a link hovered by the
// pointer fades to its hover opacity over the fast motion on the project clock; a double click on
// a pin row selects it and opens it; the switch's label is its accessible name and nothing shows it;
// assistive tools read sidebar rows as selectable items whose action selects them.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <map>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinButtonStyles.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFormRowBuilder.hpp"
#include "PinUI/PinSection.hpp"
#include "PinUI/PinSelectionRows.hpp"
#include "PinUI/PinSwitch.hpp"
#include "Platform/UI/Qt/QtDeclarativeView.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora::ui::qt {
namespace {

using namespace std::chrono_literals;
using testing::QtTestUi;
using B = PinFormRowBuilder;

QRect pixelsOf(const Rect& frame) { return QRectF(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height).toRect(); }

// A body shown in an opaque white window of its own, placed on the screen Qt reports.
struct ShownControls {
  explicit ShownControls(std::function<ViewNode(ShownControls&, const DeclarativeEnvironment&)> makeBody, Size size = {400, 400})
      : states(ui.context->observation()) {
    const auto screens = ui.context->screens().screens();
    EXPECT_FALSE(screens.empty());
    const Point origin = screens.empty() ? Point{} : screens.front().frame.origin;
    window = ui.context->windows().makeWindow({{origin.x + 100, origin.y + 100}, size}, WindowStyle{.keyPolicy = KeyPolicy::normal});
    window->setOpaque(true);
    window->setBackgroundColor(Color{1, 1, 1, 1});
    content = std::make_shared<View>(Rect{{0, 0}, size});
    window->setContentView(content);
    window->orderFrontRegardless();
    host = ui.context->makeDeclarativeHost(
        [this, makeBody = std::move(makeBody)](const DeclarativeEnvironment& environment) { return makeBody(*this, environment); },
        size.width);
    view = showDeclarativeBody(ui.backend, *window, content, *host);
    ui.env.runUntilIdle();
    QCoreApplication::processEvents();
  }
  ~ShownControls() { window->close(); }
  const LaidOutNode& laid(const std::string& id) const {
    const auto* found = host->layout().find(id);
    EXPECT_NE(found, nullptr) << id;
    return found ? *found : host->layout();
  }
  QImage grab() { return ui.grab(*window); }

  QtTestUi ui;
  PinInteractionStates states;
  std::shared_ptr<Window> window;
  std::shared_ptr<View> content;
  std::unique_ptr<DeclarativeHost> host;
  QtDeclarativeView* view = nullptr;
};

int difference(QColor a, QColor b) {
  return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The darker of the pixel rows a hairline at `y` (points, y down) may cover, at column `x`.
QColor hairlineAt(const QImage& image, double x, double y) {
  const QColor first = image.pixelColor(int(x), int(y));
  const QColor second = image.pixelColor(int(x), int(y + 0.5));
  return first.lightness() <= second.lightness() ? first : second;
}

PinFormRow row(std::optional<std::string> icon, std::string title, std::optional<ViewNode> trailing = std::nullopt) {
  return PinFormRow::withIcon(std::move(icon), {.title = std::move(title)}, std::move(trailing));
}

TEST(QtFormControls, ASettingsPagePaintsItsGroupsAndStartsTheirDividersWhereTheSectionsSay) {
  bool launches = false;
  ShownControls shown([&](ShownControls&, const DeclarativeEnvironment& environment) {
    const PinSection general("General", std::nullopt, [&] {
      return B::buildBlock(row(std::nullopt, "Language"),
                           row(std::nullopt, "Launch at login",
                               PinSwitch{"Launch at login", launches, [&](bool on) { launches = on; }}.body(environment).withId("switch")));
    });
    const PinSection browsers("Browsers", std::nullopt, [] { return B::buildBlock(row("globe", "Chrome"), row(std::nullopt, "Edge")); });
    return PinSettingsPage{{general.body(environment).withId("general"), browsers.body(environment).withId("browsers")}}.body(environment);
  });
  const QImage image = shown.grab();
  ASSERT_EQ(image.size(), QSize(400, 400));
  struct Case {
    const char* section;
    double inset;
  };
  for (const auto& [section, inset] : {Case{"general", PinSpacing::sm}, Case{"browsers", PinMetrics::formDividerLeadingWithIcon}}) {
    SCOPED_TRACE(section);
    const auto& sectionNode = shown.laid(section);
    const Rect group = sectionNode.find("formGroup.background")->frame;
    const Rect divider = sectionNode.find(PinSection::dividerNodeId(0))->contentFrame;
    // The group's fill differs from the page around it, a little inside its corner radius.
    const QColor fill = image.pixelColor(int(group.minX() + 2), int(group.midY()));
    const QColor page = image.pixelColor(int(group.minX() - 6), int(group.midY()));
    EXPECT_GE(difference(fill, page), 3);
    // The hairline starts at the inset and ends 12 points before the trailing edge.
    const double y = divider.minY();
    EXPECT_GE(difference(hairlineAt(image, group.minX() + inset + 2, y), fill), 3);
    EXPECT_LT(difference(hairlineAt(image, group.minX() + inset - 2, y), fill), 2);
    EXPECT_GE(difference(hairlineAt(image, group.maxX() - PinSpacing::sm - 2, y), fill), 3);
    EXPECT_LT(difference(hairlineAt(image, group.maxX() - PinSpacing::sm + 2, y), fill), 2);
  }
  // The switch shows no label and is named by it.
  QWidget* toggle = shown.view->controlFor("switch");
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->accessibleName(), "Launch at login");
  EXPECT_EQ(shown.laid("switch").displayText, "");
}

TEST(QtFormControls, APressBesideASidebarRowWithinItsHitSlopSelectsItBeforeTheRelease) {
  std::optional<Observed<std::string>> selected;
  ShownControls shown([&](ShownControls& self, const DeclarativeEnvironment& environment) {
    std::vector<ViewNode> rows;
    for (const char* title : {"Pins", "General"}) {
      const std::string name = title;
      const bool isSelected = selected && selected->get() == name;
      rows.push_back(PinSidebarRow{name, "pin", std::nullopt, isSelected, [&, name] { selected->set(name); }, self.states[name]}
                         .body(environment)
                         .withId(name));
    }
    return VStack(std::move(rows), 0).withPadding(20);
  });
  selected.emplace(shown.ui.context->observation(), "Pins");
  shown.host->setNeedsRender();
  shown.ui.env.runUntilIdle();
  const Rect content = shown.laid("General").find(PinSidebarRow::rowId)->frame;
  const QPoint beside(int(content.minX() - 10), int(content.midY()));
  QTest::mousePress(shown.view, Qt::LeftButton, {}, beside);
  EXPECT_EQ(selected->get(), "General") << "selected while the button is still down";
  QTest::mouseRelease(shown.view, Qt::LeftButton, {}, beside);
  shown.ui.env.runUntilIdle();
  EXPECT_EQ(selected->get(), "General");

  // Assistive tools see both rows as items, the selected one so, and select with their action.
  QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(shown.view);
  ASSERT_NE(pane, nullptr);
  std::map<QString, QAccessibleInterface*> items;
  for (int index = 0; index < pane->childCount(); ++index) {
    QAccessibleInterface* child = pane->child(index);
    if (child && child->role() == QAccessible::ListItem) items[child->text(QAccessible::Name)] = child;
  }
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(items["General"]->state().selected);
  EXPECT_FALSE(items["Pins"]->state().selected);
  EXPECT_TRUE(items["Pins"]->state().selectable);
  items["Pins"]->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(selected->get(), "Pins");
}

TEST(QtFormControls, ALinkHoveredByThePointerDrawsAtItsHoverOpacityAfterTheFastMotion) {
  ShownControls shown([](ShownControls& self, const DeclarativeEnvironment& environment) {
    auto link = PinLinkButtonStyle{}.makeBody(PinButtonConfiguration::titled("Learn more", [] {}, self.states["link"]), environment);
    return VStack({std::move(link).withId("link")}).withPadding(20);
  });
  shown.host->takeStartedAnimations();
  const QRect area = pixelsOf(shown.laid("link").frame);
  const QImage idle = shown.grab();
  // The most strongly inked pixel of the label at full opacity.
  QPoint darkest = area.topLeft();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (idle.pixelColor(x, y).lightness() < idle.pixelColor(darkest).lightness()) darkest = {x, y};
    }
  }
  const auto ink = [&](const QImage& image) { return 255.0 - image.pixelColor(darkest).red(); };
  ASSERT_GT(ink(idle), 100);

  QTest::mouseMove(shown.view, area.center());
  shown.ui.env.runUntilIdle();
  const auto started = shown.host->takeStartedAnimations();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].second, PinMotion::fast());
  shown.ui.env.advance(75ms);
  const double halfway = ink(shown.grab()) / ink(idle);
  EXPECT_GT(halfway, 0.82);
  EXPECT_LT(halfway, 0.98);
  shown.ui.env.advance(75ms);
  EXPECT_NEAR(ink(shown.grab()) / ink(idle), PinOpacity::linkHover, 0.02);
}

TEST(QtFormControls, ADoubleClickOnAPinRowSelectsItAndOpensIt) {
  std::vector<std::string> log;
  ShownControls shown([&](ShownControls& self, const DeclarativeEnvironment& environment) {
    return VStack({PinSelectionRow{false, std::nullopt, [&] { log.push_back("select"); }, [&] { log.push_back("open"); },
                                   [](bool) { return HStack({Text("Pin A"), Spacer()}); }, self.states["row"]}
                       .body(environment)});
  });
  const QPoint middle = pixelsOf(shown.laid(PinSelectionRow::rowId).frame).center();
  // The first click of the pair, then the second, which Qt reports as a double click.
  QTest::mouseClick(shown.view, Qt::LeftButton, {}, middle);
  QTest::mouseDClick(shown.view, Qt::LeftButton, {}, middle);
  EXPECT_EQ(log, (std::vector<std::string>{"select", "open"}));
}

}  // namespace
}  // namespace zelvora::ui::qt
