// FontSpec: a font as the interface asks for it: the system font at a size, a weight and a design.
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

  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

}  // namespace zelvora::ui
