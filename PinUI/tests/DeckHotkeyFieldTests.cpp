#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PinUI/DeckHotkeyField.hpp"

namespace zelvora {
namespace {

using M = Hotkey::Modifiers;
const Hotkey kStart{13, M{M::control, M::option}};
const Hotkey kOther{2, M{M::control, M::option}};

TEST(DeckHotkeyField, TakesAnAcceptedValueAndKeepsThePreviousOneWhenRefused) {
  struct Case {
    const char* what;
    std::optional<Hotkey> offered;
    std::optional<std::string> answer;
    std::optional<Hotkey> kept;
  };
  const Case cases[] = {
      {"accepted", kOther, std::nullopt, kOther},
      {"refused", kOther, "Taken by Work", kStart},
      {"cleared", std::nullopt, std::nullopt, std::nullopt},
      {"clearing refused", std::nullopt, "No", kStart},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::optional<Hotkey>> heard;
    auto field = DeckHotkeyField::make(kStart, [&](std::optional<Hotkey> hotkey) {
      heard.push_back(hotkey);
      return c.answer;
    });
    EXPECT_EQ(field->change(c.offered), c.answer) << "the recorder shows the text";
    EXPECT_EQ(heard, (std::vector<std::optional<Hotkey>>{c.offered}));
    EXPECT_EQ(field->hotkey(), c.kept);
  }
}

}  // namespace
}  // namespace zelvora
