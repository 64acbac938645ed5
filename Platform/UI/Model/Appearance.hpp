// Appearance: the look the interface is drawn in (light or dark, vibrant, high contrast), and
// AppearanceSource, which says the current one and the accent colour and tells of changes. The Qt
// backend reads a preference (else the palette's lightness); tests set a fake. Main actor only.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "Platform/UI/Model/Color.hpp"
#include "Platform/UI/Model/Registration.hpp"

namespace zelvora::ui {

enum class AppearanceName {
  aqua,
  darkAqua,
  vibrantLight,
  vibrantDark,
  accessibilityHighContrastAqua,
  accessibilityHighContrastDarkAqua,
  accessibilityHighContrastVibrantLight,
  accessibilityHighContrastVibrantDark,
};

struct Appearance {
  AppearanceName name = AppearanceName::aqua;

  // The candidate that suits this appearance best: itself when listed, else the plain light or dark
  // base of its family (aqua or darkAqua) when listed; none otherwise.
  std::optional<AppearanceName> bestMatch(const std::vector<AppearanceName>& candidates) const;
  // Dark exactly when the best match among dark aqua and aqua is dark aqua.
  bool isDark() const;

  friend bool operator==(const Appearance&, const Appearance&) = default;
};

class AppearanceSource {
 public:
  virtual ~AppearanceSource() = default;
  virtual Appearance appearance() const = 0;
  // The accent colour in sRGB; none when the system's accent has no sRGB form.
  virtual std::optional<Color> accentColor() const = 0;
  [[nodiscard]] virtual Registration observe(std::function<void()> onChange) = 0;
};

// Whether the user asked to reduce motion, read anew at every access. The Parts decide what to do
// with it; the model never applies it by itself.
class ReduceMotionSource {
 public:
  virtual ~ReduceMotionSource() = default;
  virtual bool prefersReducedMotion() const = 0;
};

}  // namespace zelvora::ui
