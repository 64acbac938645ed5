#include "PinUI/PinPopUp.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "Platform/UI/Model/DeclarativeHost.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

namespace zelvora {
namespace {

using ui::testing::UiTestEnvironment;
using Entry = PinPopUpEntry<std::string>;
using PopUp = PinPopUp<std::string>;

// Entries from a short spelling: "-" is a separator, anything else an item titled by itself.
std::vector<Entry> entriesOf(const std::vector<std::string>& spelled) {
  std::vector<Entry> entries;
  for (const auto& line : spelled) entries.push_back(line == "-" ? Entry::separator() : Entry::item(line));
  return entries;
}

PopUp popUp(const std::vector<std::string>& spelled, std::string selection, std::vector<std::string>* picks = nullptr) {
  PopUp made;
  made.entries = entriesOf(spelled);
  made.title = [](const std::string& value) { return value; };
  made.selection = std::move(selection);
  made.onSelect = [picks](const std::string& value) {
    if (picks) picks->push_back(value);
  };
  return made;
}

ui::PickerItem titled(std::string title) { return {std::move(title), false, true, {}}; }

// A pop-up's button and coordinator, made and updated as the declarative tree does.
struct Hosted {
  explicit Hosted(const ui::TextMeasurer& measurer, const PopUp& first)
      : coordinator(first.makeCoordinator()), button(first.makeView(measurer, coordinator)) {
    first.updateView(*button, *coordinator);
  }
  void update(const PopUp& value) { value.updateView(*button, *coordinator); }
  std::vector<const ui::MenuItem*> items() const {
    std::vector<const ui::MenuItem*> items;
    for (const auto& item : button->menu().items()) items.push_back(item.get());
    return items;
  }

  std::shared_ptr<PopUp::Coordinator> coordinator;
  std::shared_ptr<FittedPopUpButton> button;
};

TEST(PinPopUp, UpdatesRebuildTheItemsOnlyWhenTitlesOrSeparatorsChange) {
  struct Case {
    const char* name;
    std::vector<std::string> before;
    std::vector<std::string> after;
    bool rebuilt;
  };
  const Case cases[] = {
      {"unchanged", {"A", "-", "B"}, {"A", "-", "B"}, false},
      {"a title changed", {"A", "-", "B"}, {"A", "-", "C"}, true},
      {"a separator moved", {"A", "-", "B", "C"}, {"A", "B", "-", "C"}, true},
      {"an entry added", {"A", "B"}, {"A", "B", "C"}, true},
  };
  UiTestEnvironment test;
  for (const auto& c : cases) {
    Hosted hosted(test.measurer(), popUp(c.before, "A"));
    const auto before = hosted.items();
    hosted.update(popUp(c.after, "A"));
    const auto after = hosted.items();
    ASSERT_EQ(after.size(), c.after.size()) << c.name;
    for (std::size_t index = 0; index < after.size(); ++index) {
      EXPECT_EQ(after[index]->kind == ui::MenuItemKind::separator, c.after[index] == "-") << c.name;
      if (c.after[index] != "-") {
        EXPECT_EQ(after[index]->title, c.after[index]) << c.name;
      }
    }
    const bool kept = before.size() == after.size() && std::equal(before.begin(), before.end(), after.begin());
    const bool anyKept = std::any_of(after.begin(), after.end(), [&](const ui::MenuItem* item) {
      return std::find(before.begin(), before.end(), item) != before.end();
    });
    EXPECT_EQ(kept, !c.rebuilt) << c.name;
    if (c.rebuilt) {
      EXPECT_FALSE(anyKept) << c.name << ": a rebuild replaces every item";
    }
    EXPECT_FALSE(hosted.button->autoenablesItems) << c.name;
    EXPECT_FALSE(hosted.button->menu().autoenablesItems) << c.name;
  }
}

TEST(PinPopUp, EnablingAndTooltipsChangeTheExistingItems) {
  UiTestEnvironment test;
  Hosted hosted(test.measurer(), popUp({"A", "-", "B"}, "A"));
  const auto before = hosted.items();
  EXPECT_TRUE(before[0]->isEnabled);
  EXPECT_EQ(before[2]->toolTip, "");

  auto changed = popUp({"A", "-", "B"}, "A");
  changed.isEnabled = [](const std::string& value) { return value != "B"; };
  changed.toolTip = [](const std::string& value) -> std::optional<std::string> {
    if (value == "B") return "Needs the extension";
    return std::nullopt;
  };
  hosted.update(changed);
  EXPECT_EQ(hosted.items(), before) << "the same item objects";
  EXPECT_TRUE(before[0]->isEnabled);
  EXPECT_EQ(before[0]->toolTip, "");
  EXPECT_FALSE(before[2]->isEnabled);
  EXPECT_EQ(before[2]->toolTip, "Needs the extension");
  EXPECT_FALSE(hosted.button->menu().isItemEnabled(*before[2])) << "the item's own flag counts";

  hosted.update(popUp({"A", "-", "B"}, "A"));
  EXPECT_TRUE(before[2]->isEnabled) << "no callback: every item enabled";
  EXPECT_EQ(before[2]->toolTip, "") << "no callback: no tooltip";
}

TEST(PinPopUp, SelectsTheLastEqualEntryAndKeepsItsSelectionForAnUnknownValue) {
  UiTestEnvironment test;
  Hosted hosted(test.measurer(), popUp({"A", "B", "-", "A"}, "A"));
  EXPECT_EQ(hosted.button->indexOfSelectedItem(), 3u) << "with two equal values the later one wins";
  hosted.update(popUp({"A", "B", "-", "A"}, "B"));
  EXPECT_EQ(hosted.button->indexOfSelectedItem(), 1u);
  hosted.update(popUp({"A", "B", "-", "A"}, "nowhere"));
  EXPECT_EQ(hosted.button->indexOfSelectedItem(), 1u) << "a selection equal to no entry leaves the button's";
}

TEST(PinPopUp, TheCoordinatorReportsItemsAndIgnoresSeparatorsAndIndicesOutsideTheEntries) {
  UiTestEnvironment test;
  std::vector<std::string> picks;
  Hosted hosted(test.measurer(), popUp({"A", "-", "B"}, "A", &picks));

  hosted.button->pick(2);
  EXPECT_EQ(picks, std::vector<std::string>{"B"});
  hosted.button->pick(1);
  EXPECT_EQ(picks.size(), 1u) << "a separator cannot be picked";

  // The menu and the entries out of step: a selected index past the entries reports nothing.
  hosted.coordinator->parent = popUp({"A"}, "A", &picks);
  hosted.button->selectItem(2);
  hosted.coordinator->changed(*hosted.button);
  hosted.button->selectItem(1);
  hosted.coordinator->parent = popUp({"A", "-", "B"}, "A", &picks);
  hosted.coordinator->changed(*hosted.button);
  EXPECT_EQ(picks.size(), 1u);

  // The coordinator follows each update, so a pick reaches the current callback.
  std::vector<std::string> later;
  hosted.update(popUp({"A", "-", "B"}, "A", &later));
  hosted.button->pick(0);
  EXPECT_EQ(later, std::vector<std::string>{"A"});
}

TEST(PinPopUp, AUserPickReportsTheValueAndLeavesTheSelectionToTheOwner) {
  UiTestEnvironment test;
  std::vector<std::string> picks;
  ui::Observed<std::string> selection(test.ui().observation(), std::string("A"));
  std::set<std::string> disabled;
  auto host = test.ui().makeDeclarativeHost(
      [&](const ui::DeclarativeEnvironment&) {
        auto value = popUp({"A", "-", "B", "C"}, selection.get(), &picks);
        value.isEnabled = [&](const std::string& item) { return !disabled.contains(item); };
        return ui::VStack({value.view(test.measurer()).withId("popup")});
      },
      400);
  const auto picker = [&]() -> const ui::LaidOutNode& { return host->layout().find("popup")->children.front(); };
  // As the backend's control does, by the picker's identity.
  const auto choose = [&](std::size_t index) { return host->chooseLine(picker().identity, index); };
  ASSERT_EQ(picker().kind(), ui::NodeKind::picker);
  EXPECT_EQ(picker().node->selectedIndex, 0u);

  EXPECT_TRUE(choose(2));
  EXPECT_EQ(picks, std::vector<std::string>{"B"});
  EXPECT_EQ(selection.get(), "A") << "the control never changes the owner's value";
  EXPECT_FALSE(choose(1)) << "a separator";
  EXPECT_FALSE(choose(4)) << "outside the entries";

  // The owner takes the pick: the next render shows it.
  selection.set("C");
  test.runUntilIdle();
  EXPECT_EQ(picker().node->selectedIndex, 3u);

  // An item disabled by isEnabled cannot be chosen, yet can be shown as the selection.
  disabled = {"B"};
  selection.set("B");
  test.runUntilIdle();
  EXPECT_EQ(picker().node->selectedIndex, 2u);
  EXPECT_FALSE(picker().node->pickerItems[2].isEnabled);
  EXPECT_FALSE(choose(2));
  EXPECT_EQ(picks, std::vector<std::string>{"B"});
}

TEST(PinPopUp, IsDisabledInsideADisabledHierarchyWhateverTheItemsSay) {
  UiTestEnvironment test;
  std::vector<std::string> picks;
  ui::Observed<bool> disabled(test.ui().observation(), true);
  auto host = test.ui().makeDeclarativeHost(
      [&](const ui::DeclarativeEnvironment&) {
        return ui::VStack({ui::VStack({popUp({"A", "B"}, "A", &picks).view(test.measurer()).withId("popup")})})
            .withDisabled(disabled.get());
      },
      400);
  const auto picker = [&]() -> const ui::LaidOutNode& { return host->layout().find("popup")->children.front(); };
  // As the backend's control does, by the picker's identity.
  const auto choose = [&](std::size_t index) { return host->chooseLine(picker().identity, index); };
  EXPECT_TRUE(picker().node->disabled);
  EXPECT_TRUE(picker().node->pickerItems[1].isEnabled);
  EXPECT_FALSE(choose(1));
  EXPECT_TRUE(picks.empty());

  disabled.set(false);
  test.runUntilIdle();
  EXPECT_FALSE(picker().node->disabled);
  EXPECT_TRUE(choose(1));
  EXPECT_EQ(picks, std::vector<std::string>{"B"});
}

TEST(FittedPopUpButton, IsAsWideAsItsSelectedTitleInTheSystemChrome) {
  UiTestEnvironment test;
  const auto& measurer = test.measurer();
  const ui::FontSpec systemFont{13};
  const auto width = [&](const std::string& title, ui::FontSpec font) { return std::ceil(measurer.size(title, font).width); };
  Hosted hosted(measurer, popUp({"Off", "-", "Every 5 minutes", "Hourly"}, "Off"));
  const double chrome = ui::popUpChromeWidth(measurer, systemFont);
  const double base = ui::popUpIntrinsicWidth(measurer, {titled("Off"), titled("Every 5 minutes"), titled("Hourly")}, systemFont);

  const Size off = hosted.button->intrinsicContentSize();
  EXPECT_DOUBLE_EQ(off.width, base - width("Every 5 minutes", systemFont) + width("Off", systemFont));
  EXPECT_DOUBLE_EQ(off.width, chrome + width("Off", systemFont)) << "no font: the system font of the system size";
  EXPECT_DOUBLE_EQ(off.height, 24);

  hosted.update(popUp({"Off", "-", "Every 5 minutes", "Hourly"}, "Every 5 minutes"));
  EXPECT_DOUBLE_EQ(hosted.button->intrinsicContentSize().width - off.width,
                   width("Every 5 minutes", systemFont) - width("Off", systemFont));
  hosted.update(popUp({"Off", "-", "Every 5 minutes", "Hourly"}, "Off"));
  EXPECT_DOUBLE_EQ(hosted.button->intrinsicContentSize().width, off.width) << "choosing back restores the width";

  hosted.button->font = ui::FontSpec{20};
  EXPECT_DOUBLE_EQ(hosted.button->intrinsicContentSize().width, ui::popUpChromeWidth(measurer, {20}) + width("Off", {20}));

  hosted.button->selectItem(std::nullopt);
  EXPECT_DOUBLE_EQ(hosted.button->intrinsicContentSize().width, ui::popUpChromeWidth(measurer, {20}))
      << "nothing selected counts 0";
}

TEST(FittedPopUpButton, TakesItsFittedWidthInTheBody) {
  UiTestEnvironment test;
  auto host = test.ui().makeDeclarativeHost(
      [&](const ui::DeclarativeEnvironment&) {
        return ui::HStack({popUp({"Off", "Every 5 minutes"}, "Off").view(test.measurer()).withId("popup"), ui::Spacer()});
      },
      400);
  const auto& scoped = *host->layout().find("popup");
  const double fitted = ui::popUpChromeWidth(test.measurer(), {13}) + std::ceil(test.measurer().size("Off", {13}).width);
  EXPECT_DOUBLE_EQ(scoped.frame.size.width, fitted);
  EXPECT_DOUBLE_EQ(scoped.children.front().frame.size.height, 24);
  EXPECT_EQ(scoped.children.front().displayText, "Off");
}

}  // namespace
}  // namespace zelvora
