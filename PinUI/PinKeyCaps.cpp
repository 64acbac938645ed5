#include "PinUI/PinKeyCaps.hpp"

#include <algorithm>
#include <cmath>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/HotkeyText.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"
#include "Platform/UI/Model/Canvas.hpp"

namespace zelvora {

namespace {

// A font spread by the hotkey tracking.
ui::FontSpec tracked(ui::FontSpec font) {
  font.tracking = PinMetrics::hotkeyTracking;
  return font;
}

// The badge's outline sits a quarter point inside the image, so its hairline is not cut.
constexpr double kBadgeOutlineInset = 0.25;

std::string joined(const std::vector<std::string>& keys) {
  std::string text;
  for (const auto& key : keys) text += key;
  return text;
}

}  // namespace

PinKeyCaps PinKeyCaps::fromKeys(const std::vector<std::string>& keys) {
  PinKeyCaps caps{{}, " "};
  std::copy_if(keys.begin(), keys.end(), std::back_inserter(caps.keys), [](const std::string& key) { return !key.empty(); });
  return caps;
}

PinKeyCaps PinKeyCaps::fromHotkey(const Hotkey& hotkey, const L10n& l10n) { return {tokens(hotkey, l10n), ""}; }

PinKeyCaps PinKeyCaps::fromText(std::string_view text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t space = std::min(text.find(' ', start), text.size());
    if (space > start) pieces.emplace_back(text.substr(start, space - start));
    start = space + 1;
  }
  return {std::move(pieces), " "};
}

std::vector<std::string> PinKeyCaps::tokens(const Hotkey& hotkey, const L10n& l10n) {
  using Modifiers = Hotkey::Modifiers;
  std::vector<std::string> tokens;
  const std::pair<Modifiers, const char*> symbols[] = {
      {Modifiers::control, "⌃"}, {Modifiers::option, "⌥"}, {Modifiers::shift, "⇧"}, {Modifiers::command, "⌘"}};
  for (const auto& [modifier, symbol] : symbols) {
    if (hotkey.modifiers.contains(modifier)) tokens.emplace_back(symbol);
  }
  tokens.push_back(keyDisplayName(hotkey, l10n));
  return tokens;
}

ui::ImageRef PinKeyCaps::inlineBadgeImage(const Hotkey& hotkey, ColorScheme scheme, const L10n& l10n,
                                          const ui::TextMeasurer& measurer) {
  const std::string text = joined(tokens(hotkey, l10n));
  const ui::FontSpec font = tracked(PinNSFont::caption());
  const Size measured = measurer.size(text, font);
  const double height = PinMetrics::inlineKeyCapHeight;
  const double width = std::max(height, std::ceil(measured.width) + 2 * PinMetrics::inlineKeyCapPaddingX);
  // The drawing handler is told no appearance: the colours of the requested one are taken now.
  ui::ColorContext colors;
  colors.appearance.name = scheme == ColorScheme::dark ? ui::AppearanceName::darkAqua : ui::AppearanceName::aqua;
  const ui::Color fill = PinNSColor::bgControl().resolved(colors);
  const ui::Color stroke = PinNSColor::strokeStrong().resolved(colors);
  const ui::Color foreground = PinNSColor::textPrimary().resolved(colors);
  return ui::Image::drawing(Size{width, height}, [=](ui::Canvas& canvas, const Rect& rect) {
    const Rect outline{rect.origin.x + kBadgeOutlineInset, rect.origin.y + kBadgeOutlineInset,
                       std::max(0.0, rect.size.width - 2 * kBadgeOutlineInset),
                       std::max(0.0, rect.size.height - 2 * kBadgeOutlineInset)};
    const auto path = ui::Path::roundedRect(outline, PinRadius::xs);
    canvas.fill(path, fill);
    canvas.stroke(path, stroke, PinMetrics::hairline);
    canvas.drawText(text,
                    Point{rect.origin.x + (rect.size.width - measured.width) / 2,
                          rect.origin.y + (rect.size.height - measured.height) / 2},
                    font, foreground);
  });
}

ui::ViewNode PinKeyCaps::view() const {
  return ui::KeyCaps(keys, separator).withFont(tracked(PinFont::body())).withForeground(PinColor::textSecondary());
}

}  // namespace zelvora
