#include "PinUI/HotkeyRecorder.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "PinUI/HotkeyText.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "Platform/UI/Model/DeclarativeHost.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

namespace zelvora {
namespace {

using Modifiers = Hotkey::Modifiers;
using Key = HotkeyRecordingSession::Key;
using ui::testing::UiTestEnvironment;
namespace Flag = ui::ModifierFlag;

const std::filesystem::path kSourceBundle = ZELVORA_SOURCE_BUNDLE_DIR;
constexpr std::uint16_t kK = 40;
constexpr std::uint16_t kEscape = 53;
constexpr std::uint16_t kReturn = 36;
constexpr std::uint16_t kDelete = 51;
constexpr std::uint16_t kForwardDelete = 117;

// A view that writes down the keys that reach it as the key window's first responder.
class KeyProbe : public ui::View {
 public:
  KeyProbe() : View(Rect{0, 0, 100, 100}) {}
  std::vector<std::uint16_t> keys;
  bool keyDown(const ui::Event& event) override {
    keys.push_back(event.keyCode);
    return true;
  }
  bool acceptsFirstResponder() const override { return true; }
};

const ui::LaidOutNode* fieldIn(const ui::LaidOutNode& laid) {
  if (laid.kind() == ui::NodeKind::hotkeyRecorder) return &laid;
  for (const auto& child : laid.children) {
    if (const auto* found = fieldIn(child)) return found;
  }
  return nullptr;
}

// The recorders of one owner, who keeps what it accepts (or refuses with `refusal`), in a body
// shown beside a key window whose first responder and an earlier monitor write down what they see.
class RecorderTest : public ::testing::Test {
 protected:
  RecorderTest() {
    auto window = test.showWindow({0, 0, 100, 100});
    window->setContentView(probe);
    window->makeKey();
    window->makeFirstResponder(probe);
    window_ = window;
    host = test.ui().makeDeclarativeHost(
        [this](const ui::DeclarativeEnvironment&) {
          std::vector<ui::ViewNode> recorders;
          for (std::size_t index = 0; index < count.get(); ++index) recorders.push_back(recorder().view(test.ui(), l10n));
          return ui::VStack(std::move(recorders));
        },
        300);
  }

  HotkeyRecorder recorder() {
    return {hotkey.get(), [this](std::optional<Hotkey> change) -> std::optional<std::string> {
              changes.push_back(change);
              if (refusal) return refusal;
              hotkey.set(change);
              return std::nullopt;
            }};
  }

  // The field of the recorder at `index`, and the texts under it.
  const ui::LaidOutNode& field(std::size_t index = 0) const {
    const auto& stack = host->layout().children.at(index).children.front();
    return *fieldIn(stack);
  }
  std::optional<std::string> message(std::size_t index = 0) const {
    const auto& stack = host->layout().children.at(index).children.front();
    if (stack.children.size() < 2) return std::nullopt;
    return stack.children[1].node->title;
  }
  bool recording(std::size_t index = 0) const { return field(index).node->isOn.value_or(false); }
  void click(std::size_t index = 0) {
    ASSERT_TRUE(host->activate(field(index).identity));
    test.runUntilIdle();
  }
  bool press(std::uint16_t code, std::uint32_t flags = 0) {
    const bool taken = test.pressKey(code, flags);
    test.runUntilIdle();
    return taken;
  }
  ui::Color colour(const ui::UiColor& token) const { return token.resolved(ui::ColorContext{}); }
  std::string missingModifier() const { return L10n::Hotkey(l10n).errorMissingModifier(); }

  UiTestEnvironment test;
  const L10n l10n{kSourceBundle, testing::preferring("en"), nullptr};
  const L10n::HotkeyRecorder texts{l10n};
  std::shared_ptr<KeyProbe> probe = std::make_shared<KeyProbe>();
  ui::Observed<std::optional<Hotkey>> hotkey{test.ui().observation(), std::nullopt};
  ui::Observed<std::size_t> count{test.ui().observation(), 1};
  std::optional<std::string> refusal;
  std::vector<std::optional<Hotkey>> changes;
  std::unique_ptr<ui::DeclarativeHost> host;

 private:
  std::shared_ptr<ui::Window> window_;
};

TEST(HotkeyRecordingSession, ClassifiesAKeyByItsCodeAndTheModifiersThatCount) {
  struct Case {
    std::uint16_t code;
    std::uint32_t flags;
    Key key;
  };
  const Case cases[] = {
      {kDelete, 0, Key::clear()},
      {kForwardDelete, 0, Key::clear()},
      {kEscape, 0, Key::cancel()},
      {kReturn, 0, Key::of(Hotkey{kReturn, Modifiers{}})},
      {kK, 0, Key::of(Hotkey{kK, Modifiers{}})},
      {kEscape, Flag::shift, Key::of(Hotkey{kEscape, Modifiers{Modifiers::shift}})},
      {kDelete, Flag::command, Key::of(Hotkey{kDelete, Modifiers{Modifiers::command}})},
      {kK, Flag::command | Flag::option | Flag::control | Flag::shift,
       Key::of(Hotkey{kK, Modifiers{Modifiers::command, Modifiers::option, Modifiers::control, Modifiers::shift}})},
      // Caps Lock, the function key and the keypad do not count.
      {kEscape, Flag::capsLock | Flag::function | (1u << 21), Key::cancel()},
      {kK, Flag::control | Flag::capsLock | Flag::function, Key::of(Hotkey{kK, Modifiers{Modifiers::control}})},
  };
  for (const auto& c : cases) {
    const auto event = ui::makeKeyEvent(ui::EventType::keyDown, c.code, c.flags);
    ASSERT_TRUE(event);
    EXPECT_EQ(HotkeyRecordingSession::key(*event), c.key) << c.code << " " << c.flags;
  }
}

TEST_F(RecorderTest, RecordsAHotkeyWithARequiredModifierAndRefusesOthersInPlace) {
  click();
  EXPECT_TRUE(recording());
  EXPECT_EQ(field().node->title, texts.recording());

  press(kK, Flag::shift);
  EXPECT_TRUE(recording()) << "shift alone does not count";
  EXPECT_EQ(message(), missingModifier());
  press(kEscape, Flag::shift);
  EXPECT_TRUE(recording()) << "Shift+Escape is a hotkey without a required modifier";
  EXPECT_TRUE(changes.empty());

  press(kK, Flag::control);
  EXPECT_FALSE(recording());
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], (Hotkey{kK, Modifiers{Modifiers::control}}));
  EXPECT_EQ(message(), std::nullopt) << "the owner's nil answer removes the message";
  EXPECT_EQ(field().node->title, displayString(Hotkey{kK, Modifiers{Modifiers::control}}, l10n));
}

TEST_F(RecorderTest, EscapeEndsARecordingAndKeepsTheMessage) {
  click();
  press(kReturn);
  EXPECT_EQ(message(), missingModifier());
  press(kEscape);
  EXPECT_FALSE(recording());
  EXPECT_EQ(message(), missingModifier());
  EXPECT_TRUE(changes.empty());

  click();
  EXPECT_EQ(message(), std::nullopt) << "a new recording removes the message";
}

TEST_F(RecorderTest, DeleteAndForwardDeleteClear) {
  for (const auto code : {kDelete, kForwardDelete}) {
    hotkey.set(Hotkey{kK, Modifiers{Modifiers::command}});
    changes.clear();
    test.runUntilIdle();
    click();
    press(code);
    EXPECT_FALSE(recording()) << code;
    EXPECT_EQ(changes, std::vector<std::optional<Hotkey>>{std::nullopt}) << code;
    EXPECT_EQ(field().node->title, texts.record()) << code;
  }
}

TEST_F(RecorderTest, TheOwnersRefusalShowsInTheLostColourAndTheFieldKeepsItsValue) {
  const Hotkey kept{35, Modifiers{Modifiers::command, Modifiers::option}};
  hotkey.set(kept);
  refusal = "Used by Show or Hide All Pins";
  test.runUntilIdle();
  click();
  press(kK, Flag::command);
  EXPECT_FALSE(recording());
  EXPECT_EQ(changes, std::vector<std::optional<Hotkey>>{Hotkey(kK, Modifiers{Modifiers::command})});
  EXPECT_EQ(message(), refusal);
  const auto& stack = host->layout().children.front().children.front();
  EXPECT_EQ(stack.children[1].node->foreground->resolved({}), colour(PinColor::lost()));
  EXPECT_EQ(field().node->title, displayString(kept, l10n));
}

TEST_F(RecorderTest, AClickOnTheFieldWhileRecordingEndsItWithoutAChange) {
  click();
  click();
  EXPECT_FALSE(recording());
  EXPECT_TRUE(changes.empty());
  EXPECT_FALSE(press(kK, Flag::command) && probe->keys.empty()) << "the monitor is gone";
  EXPECT_EQ(probe->keys, std::vector<std::uint16_t>{kK});
}

TEST_F(RecorderTest, TheClearButtonClearsWithoutTouchingTheRecordingState) {
  hotkey.set(Hotkey{kK, Modifiers{Modifiers::command}});
  refusal = "Could not clear";
  test.runUntilIdle();
  ASSERT_TRUE(host->tap(texts.clear()));
  test.runUntilIdle();
  EXPECT_EQ(changes, std::vector<std::optional<Hotkey>>{std::nullopt});
  EXPECT_FALSE(recording());
  EXPECT_EQ(message(), refusal);
}

TEST_F(RecorderTest, WhileRecordingNoKeyDownReachesAnythingElse) {
  std::vector<std::uint16_t> earlier;
  auto monitor = test.ui().events().addLocalMonitor(ui::eventMask(ui::EventType::keyDown), [&](const ui::Event& event) {
    earlier.push_back(event.keyCode);
    return ui::MonitorAnswer::deliver();
  });
  click();
  for (const auto code : {kK, kReturn, std::uint16_t(49)}) EXPECT_TRUE(press(code)) << code;
  EXPECT_TRUE(press(kEscape));
  EXPECT_TRUE(earlier.empty());
  EXPECT_TRUE(probe->keys.empty());

  press(kReturn);
  EXPECT_EQ(earlier, std::vector<std::uint16_t>{kReturn}) << "once the recording ended keys go on as before";
  EXPECT_EQ(probe->keys, std::vector<std::uint16_t>{kReturn});
}

TEST_F(RecorderTest, LeavingTheViewTreeStopsTheRecording) {
  click();
  count.set(0);
  test.runUntilIdle();
  press(kK, Flag::command);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(probe->keys, std::vector<std::uint16_t>{kK});
}

TEST_F(RecorderTest, TwoRecordersKeepSeparateSessions) {
  count.set(2);
  test.runUntilIdle();
  click(0);
  click(1);
  EXPECT_TRUE(recording(0));
  EXPECT_TRUE(recording(1)) << "starting one does not stop the other";

  press(kK, Flag::shift);
  EXPECT_EQ(message(0), std::nullopt);
  EXPECT_EQ(message(1), missingModifier()) << "the latest recording takes the key";
  press(kK, Flag::control);
  EXPECT_TRUE(recording(0));
  EXPECT_FALSE(recording(1));
  press(kEscape);
  EXPECT_FALSE(recording(0));
  EXPECT_EQ(changes.size(), 1u);
}

TEST(HotkeyRecordingSessionLifetime, ASessionReleasedWhileRecordingLetsKeysThrough) {
  UiTestEnvironment test;
  int calls = 0;
  auto session = std::make_shared<HotkeyRecordingSession>(test.ui().observation(), test.ui().events());
  session->start([&](const Key&) {
    ++calls;
    return false;
  });
  EXPECT_TRUE(test.pressKey(kK));
  session.reset();
  EXPECT_FALSE(test.pressKey(kK)) << "no window takes it: nothing swallowed it";
  EXPECT_EQ(calls, 1);
}

TEST_F(RecorderTest, LooksAsItsStateSays) {
  const ui::ColorContext light;
  // Not set.
  EXPECT_EQ(field().node->title, texts.record());
  EXPECT_DOUBLE_EQ(field().node->font->tracking, 0);
  EXPECT_EQ(field().node->foreground->resolved(light), colour(PinColor::textTertiary()));
  EXPECT_EQ(field().node->accessibilityLabel, texts.notSet());
  EXPECT_EQ(field().node->accessibilityHint, texts.hint());
  EXPECT_TRUE(field().overlays.empty()) << "no clear button";
  EXPECT_EQ(field().frame.size, (Size{132, 24}));
  EXPECT_EQ(field().node->border->resolved(light), colour(PinColor::strokeStrong()));
  EXPECT_DOUBLE_EQ(field().node->borderWidth, 0.5);
  EXPECT_EQ(field().node->background->resolved(light), colour(PinColor::bgControl()));

  // Recording.
  click();
  EXPECT_EQ(field().node->title, texts.recording());
  EXPECT_EQ(field().node->foreground->resolved(light), colour(PinColor::textTertiary()));
  EXPECT_EQ(field().node->border->resolved(light), colour(PinColor::accent()));
  EXPECT_DOUBLE_EQ(field().node->borderWidth, 2);
  EXPECT_EQ(field().frame.size, (Size{132, 24}));
  press(kEscape);

  // Set.
  const Hotkey set{35, Modifiers{Modifiers::command, Modifiers::option}};
  hotkey.set(set);
  test.runUntilIdle();
  EXPECT_EQ(field().node->title, "⌥⌘P");
  EXPECT_DOUBLE_EQ(field().node->font->tracking, 0.5) << "a hotkey's symbols are spread";
  EXPECT_EQ(field().node->foreground->resolved(light), colour(PinColor::textPrimary()));
  EXPECT_EQ(field().node->accessibilityLabel, texts.label("⌥⌘P"));
  ASSERT_EQ(field().overlays.size(), 1u);
  EXPECT_EQ(field().overlays[0].node->help, texts.clear());
  EXPECT_DOUBLE_EQ(field().overlays[0].frame.maxX(), field().frame.maxX()) << "at the field's trailing edge";
}

}  // namespace
}  // namespace zelvora
