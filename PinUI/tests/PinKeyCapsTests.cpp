#include "PinUI/PinKeyCaps.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "PinUI/PinColors.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "Platform/UI/Model/Canvas.hpp"

namespace zelvora {
namespace {

using Modifiers = Hotkey::Modifiers;

const std::filesystem::path kSourceBundle = ZELVORA_SOURCE_BUNDLE_DIR;
constexpr std::uint32_t kKeyK = 40;

// Every text measures the same width.
class FixedWidthMeasurer final : public ui::TextMeasurer {
 public:
  explicit FixedWidthMeasurer(double width) : width_(width) {}
  Size size(std::string_view, const ui::FontSpec&, std::optional<double>) const override { return {width_, 13}; }

 private:
  double width_;
};

class PinKeyCapsTest : public ::testing::Test {
 protected:
  const L10n l10n_{kSourceBundle, testing::preferring("en"), nullptr};
};

TEST_F(PinKeyCapsTest, TokensAreTheModifiersInTheirFixedOrderThenTheKey) {
  struct Case {
    Modifiers modifiers;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {Modifiers{Modifiers::command, Modifiers::shift, Modifiers::control}, {"⌃", "⇧", "⌘", "K"}},
      {Modifiers{Modifiers::control, Modifiers::command, Modifiers::shift}, {"⌃", "⇧", "⌘", "K"}},
      {Modifiers{Modifiers::command, Modifiers::option, Modifiers::shift, Modifiers::control}, {"⌃", "⌥", "⇧", "⌘", "K"}},
      {Modifiers{Modifiers::option}, {"⌥", "K"}},
      {Modifiers{}, {"K"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PinKeyCaps::tokens(Hotkey{kKeyK, c.modifiers}, l10n_), c.tokens) << c.modifiers.rawValue;
  }
  EXPECT_EQ(PinKeyCaps::tokens(Hotkey{49, Modifiers{Modifiers::command}}, l10n_), (std::vector<std::string>{"⌘", "Space"}))
      << "the key's localised display name";
}

TEST_F(PinKeyCapsTest, ShowsItsKeysJoinedAndReadsThemWithSpaces) {
  struct Case {
    const char* name;
    PinKeyCaps caps;
    std::vector<std::string> keys;
    std::string shown;
    std::string read;
  };
  const Case cases[] = {
      {"a hotkey", PinKeyCaps::fromHotkey(Hotkey{kKeyK, Modifiers{Modifiers::command, Modifiers::shift}}, l10n_),
       {"⇧", "⌘", "K"}, "⇧⌘K", "⇧ ⌘ K"},
      {"a text with two spaces", PinKeyCaps::fromText("⌘  K"), {"⌘", "K"}, "⌘ K", "⌘ K"},
      {"a text with spaces around", PinKeyCaps::fromText(" ⌥ ⌘ P "), {"⌥", "⌘", "P"}, "⌥ ⌘ P", "⌥ ⌘ P"},
      {"keys with an empty one", PinKeyCaps::fromKeys({"", "K"}), {"K"}, "K", "K"},
      {"no keys", PinKeyCaps::fromText("   "), {}, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.caps.keys, c.keys) << c.name;
    const ui::ViewNode node = c.caps.view();
    EXPECT_EQ(node.kind, ui::NodeKind::keyCaps) << c.name;
    EXPECT_EQ(node.title, c.shown) << c.name;
    EXPECT_EQ(node.accessibilityLabel, c.read) << c.name;
    EXPECT_TRUE(node.fixedWidth && node.fixedHeight) << c.name << ": never cut or wrapped";
    EXPECT_EQ(node.font, (ui::FontSpec{13, ui::FontWeight::regular, ui::FontDesign::standard, 0.5})) << c.name;
  }
}

TEST_F(PinKeyCapsTest, TheInlineBadgeIsSixteenHighAndAsWideAsItsText) {
  struct Case {
    double measured;
    Size size;
  };
  const Case cases[] = {{5, {16, 16}}, {20.3, {29, 16}}, {8, {16, 16}}, {0, {16, 16}}};
  const Hotkey hotkey{kKeyK, Modifiers{Modifiers::command}};
  for (const auto& c : cases) {
    const FixedWidthMeasurer measurer(c.measured);
    const auto image = PinKeyCaps::inlineBadgeImage(hotkey, ColorScheme::light, l10n_, measurer);
    ASSERT_TRUE(image && image->drawingHandler) << c.measured;
    EXPECT_EQ(image->size(), c.size) << c.measured;
  }
}

TEST_F(PinKeyCapsTest, TheInlineBadgeDrawsInTheColoursOfItsScheme) {
  const FixedWidthMeasurer measurer(12);
  const Hotkey hotkey{kKeyK, Modifiers{Modifiers::command}};
  for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
    ui::ColorContext colors;
    colors.appearance.name = scheme == ColorScheme::dark ? ui::AppearanceName::darkAqua : ui::AppearanceName::aqua;
    const auto image = PinKeyCaps::inlineBadgeImage(hotkey, scheme, l10n_, measurer);
    ui::Canvas canvas;
    image->drawingHandler(canvas, Rect{0, 0, 20, 16});
    const auto& ops = canvas.operations();
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(std::get<ui::FillOp>(ops[0]).color, PinNSColor::bgControl().resolved(colors));
    EXPECT_EQ(std::get<ui::FillOp>(ops[0]).path, ui::Path::roundedRect({0.25, 0.25, 19.5, 15.5}, 4));
    EXPECT_EQ(std::get<ui::StrokeOp>(ops[1]).color, PinNSColor::strokeStrong().resolved(colors));
    EXPECT_DOUBLE_EQ(std::get<ui::StrokeOp>(ops[1]).lineWidth, 0.5);
    const auto& text = std::get<ui::TextOp>(ops[2]);
    EXPECT_EQ(text.text, "⌘K");
    EXPECT_EQ(text.color, PinNSColor::textPrimary().resolved(colors));
    EXPECT_EQ(text.origin, (Point{4, 1.5})) << "centred in the image";
  }
}

}  // namespace
}  // namespace zelvora
