// FontSpec: a font as the interface asks for it: the system font at a size, a weight and a design,
// with the tracking of its characters.
// Plain value, any thread.
#pragma once

#include <optional>

namespace zelvora::ui {

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

enum class FontDesign {
  standard,
  // Every digit takes the same advance.
  monospacedDigit,
  // The whole face is monospaced.
  monospaced,
};

struct FontSpec {
  double size = 13;
  // None: the face's own weight, not set by us.
  std::optional<FontWeight> weight = FontWeight::regular;
  FontDesign design = FontDesign::standard;
  // Points added after every character (a hotkey's symbols are spread a little apart).
  double tracking = 0;

  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

}  // namespace zelvora::ui
