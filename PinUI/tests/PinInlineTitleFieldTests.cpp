#include "PinUI/PinInlineTitleField.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "PinUI/SymbolSet.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

namespace zelvora {
namespace {

using ui::testing::UiTestEnvironment;

TEST(PinInlineTitleField, anEditReportsTheTrimmedTitleOnlyWhenItIsNewAndNotEmpty) {
  struct Case {
    std::string draft;
    std::optional<std::string> reported;
  };
  const std::string longTitle(300, 'x');
  const Case cases[] = {
      {"  Inbox  ", std::nullopt}, {"", std::nullopt},        {" \n\t ", std::nullopt}, {"Mail", "Mail"},
      {"\tMail box\n", "Mail box"}, {longTitle, longTitle},
  };
  for (const Case& c : cases) EXPECT_EQ(PinInlineTitleField::committedTitle(c.draft, "Inbox"), c.reported) << c.draft;
}

// The field in a window on screen, with the owner's flag and what was reported.
class PinInlineTitleFieldTests : public ::testing::Test {
 protected:
  static constexpr Rect kWindowFrame{100, 100, 400, 200};

  PinInlineTitleFieldTests() {
    test.symbols().add(pinSymbolNames());
    content->setFlipped(true);
    window->setContentView(content);
    host = test.ui().makeDeclarativeHost(
        [this](const ui::DeclarativeEnvironment& environment) {
          PinInlineTitleField field{
              .title = "Inbox",
              .isEditing = editing.get(),
              .readEditing = [this] { return editing.get(); },
              .setEditing = [this](bool on) { editing.set(on); },
              .onCommit = [this](const std::string& title) { commits.push_back(title); },
              .events = test.ui().events(),
              .l10n = l10n,
          };
          return ui::VStack({field.body(environment).withId("field"), ui::Spacer()}, 0)
              .withAlignment(ui::Alignment::leading())
              .withPadding(40);
        },
        kWindowFrame.width());
    host->setSize(kWindowFrame.size);
    host->setMenuPresenter(test.ui().menus(), content);
    test.runUntilIdle();
  }
  ~PinInlineTitleFieldTests() override {
    host.reset();
    test.runUntilIdle();
  }

  void startEditing() {
    editing.set(true);
    test.runUntilIdle();
    ASSERT_TRUE(host->find(PinInlineTitleField::fieldId));
  }
  // A click at `offset` from the field's top-left corner (y down), in screen coordinates.
  void clickBeside(Point offset) {
    const auto where = host->frameInWindow(host->layout().find("field")->identity);
    ASSERT_TRUE(where);
    const Rect& frame = where->frame;
    // Window coordinates are y up: the field's top is its maxY.
    test.click({kWindowFrame.minX() + frame.minX() + offset.x, kWindowFrame.minY() + frame.maxY() - offset.y});
    test.runUntilIdle();
  }

  UiTestEnvironment test;
  L10n l10n{std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR),
            [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, [](std::string_view) {}};
  std::shared_ptr<ui::Window> window = test.showWindow(kWindowFrame);
  std::shared_ptr<ui::View> content = std::make_shared<ui::View>(Rect{0, 0, kWindowFrame.width(), kWindowFrame.height()});
  ui::Observed<bool> editing{test.ui().observation(), false};
  std::vector<std::string> commits;
  std::unique_ptr<ui::DeclarativeHost> host;
};

TEST_F(PinInlineTitleFieldTests, aClickOnTheTitleOpensTheFieldWithTheTitleAndFocus) {
  EXPECT_FALSE(host->find(PinInlineTitleField::fieldId));
  ASSERT_TRUE(host->tap(PinInlineTitleField::labelId));
  test.runUntilIdle();
  EXPECT_TRUE(editing.get());
  EXPECT_EQ(host->draft(PinInlineTitleField::fieldId), "Inbox");
  EXPECT_EQ(host->takeFocusRequest(), host->layout().find(PinInlineTitleField::fieldId)->identity);
}

TEST_F(PinInlineTitleFieldTests, returnAndFocusLossCommitOnceWithTheTrimmedText) {
  struct Case {
    const char* name;
    std::string typed;
    bool byReturn;
    std::vector<std::string> commits;
  };
  const Case cases[] = {
      {"the title with spaces at both ends", "  Inbox  ", true, {}},
      {"an empty text", "", true, {}},
      {"a new title, Return", " Mail ", true, {"Mail"}},
      {"a new title, focus leaves", "Mail", false, {"Mail"}},
  };
  for (const Case& c : cases) {
    commits.clear();
    startEditing();
    ASSERT_TRUE(host->type(PinInlineTitleField::fieldId, c.typed));
    if (c.byReturn) {
      ASSERT_TRUE(host->submit(PinInlineTitleField::fieldId));
    }
    host->focus(PinInlineTitleField::fieldId, false);  // follows a Return too
    test.runUntilIdle();
    EXPECT_FALSE(editing.get()) << c.name;
    EXPECT_EQ(commits, c.commits) << c.name;
  }
}

TEST_F(PinInlineTitleFieldTests, aClickElsewhereInTheWindowCommitsButOneInsideTheMarginDoesNot) {
  startEditing();
  ASSERT_TRUE(host->type(PinInlineTitleField::fieldId, "Mail"));
  clickBeside({-4, 2});  // inside the 6 pt margin
  EXPECT_TRUE(editing.get());
  EXPECT_TRUE(commits.empty());
  clickBeside({-20, 2});
  EXPECT_FALSE(editing.get());
  EXPECT_EQ(commits, std::vector<std::string>{"Mail"});
  clickBeside({-20, 2});
  EXPECT_EQ(commits.size(), 1u) << "the monitor went with the edit";
}

TEST_F(PinInlineTitleFieldTests, theOwnerEndingTheEditCommitsNothingAndRemovesTheMonitor) {
  startEditing();
  ASSERT_TRUE(host->type(PinInlineTitleField::fieldId, "Mail"));
  editing.set(false);  // Escape, as the manager's keyboard layer handles it, or the owner
  test.runUntilIdle();
  host->focus(PinInlineTitleField::fieldId, false);
  clickBeside({-20, 2});
  EXPECT_TRUE(commits.empty());
  EXPECT_FALSE(host->find(PinInlineTitleField::fieldId));
}

TEST_F(PinInlineTitleFieldTests, theTextStaysWherePlainTextWouldBeWhileTheFrameReachesBeyondIt) {
  for (const bool edits : {false, true}) {
    editing.set(edits);
    test.runUntilIdle();
    // The text node carries the chrome: its frame reaches into the margins, its text does not.
    const auto* text = host->layout().find(edits ? PinInlineTitleField::fieldId : "Inbox");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->contentFrame.minX(), 40) << edits;
    EXPECT_EQ(text->frame.minX(), 40 - PinInlineTitleField::horizontalMargin) << edits;
    EXPECT_EQ(text->frame.minY(), 40 - PinInlineTitleField::verticalMargin) << edits;
    EXPECT_EQ(host->layout().find("field")->frame.minX(), 40) << "laid out as plain text";
  }
}

}  // namespace
}  // namespace zelvora
