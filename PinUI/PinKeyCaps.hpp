// PinKeyCaps: a key combination shown as one line of key tokens ("⌃", "⇧", "⌘", "K"), read aloud
// with spaces between the keys; the tokens of a hotkey; and the same tokens drawn into a small
// rounded badge image to place inside running text. Main actor only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "PinCore/Hotkey.hpp"
#include "PinUI/L10n.hpp"
#include "Platform/UI/Model/Image.hpp"
#include "Platform/UI/Model/TextMeasurer.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

// The light or dark scheme a declarative view is drawn in.
enum class ColorScheme { light, dark };

struct PinKeyCaps {
  std::vector<std::string> keys;  // never an empty string
  std::string separator;          // shown between the keys

  // The non-empty keys in order, shown with one space between them.
  static PinKeyCaps fromKeys(const std::vector<std::string>& keys);
  // A hotkey's tokens, shown as one run of symbols with no gaps.
  static PinKeyCaps fromHotkey(const Hotkey& hotkey, const L10n& l10n);
  // The text split at every space (empty pieces dropped), shown with one space between them.
  static PinKeyCaps fromText(std::string_view text);

  // "⌃", "⌥", "⇧", "⌘" for the held modifiers, always in that order, then the key's display name.
  static std::vector<std::string> tokens(const Hotkey& hotkey, const L10n& l10n);
  // The tokens with no separator on a rounded key cap, 16 pt high and as wide as the text needs
  // (measured with `measurer` in the caption font) plus 4 pt each side, never narrower than high.
  // Its colours are those of `scheme`, resolved when the image is made.
  static ui::ImageRef inlineBadgeImage(const Hotkey& hotkey, ColorScheme scheme, const L10n& l10n,
                                       const ui::TextMeasurer& measurer);

  // The keys in one line in the body font and the secondary text colour, at their ideal size.
  ui::ViewNode view() const;
};

}  // namespace zelvora
