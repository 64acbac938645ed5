// The type tokens: PinFontSize (point sizes), PinFont (fonts of declarative views) and PinNSFont
// (fonts of views, layers and drawn text). Every font is the system font at a fixed size and
// weight; none follows a text style. Constants, any thread.
#pragma once

#include "Platform/UI/Model/Font.hpp"

namespace zelvora {

struct PinFontSize {
  PinFontSize() = delete;
  static constexpr double display = 34;
  static constexpr double title = 15;
  static constexpr double headline = 13;
  static constexpr double body = 13;
  static constexpr double callout = 12;
  static constexpr double caption = 11;
  static constexpr double micro = 10;
  static constexpr double guideBadge = 17;
  static constexpr double rowIconButton = 14;
  static constexpr double bannerSymbol = 16;
};

namespace detail {
constexpr ui::FontSpec systemFont(double size, ui::FontWeight weight) { return {size, weight, ui::FontDesign::standard}; }
}  // namespace detail

struct PinFont {
  PinFont() = delete;
  static constexpr ui::FontSpec display() { return detail::systemFont(PinFontSize::display, ui::FontWeight::light); }
  static constexpr ui::FontSpec title() { return detail::systemFont(PinFontSize::title, ui::FontWeight::semibold); }
  static constexpr ui::FontSpec headline() { return detail::systemFont(PinFontSize::headline, ui::FontWeight::semibold); }
  static constexpr ui::FontSpec body() { return detail::systemFont(PinFontSize::body, ui::FontWeight::regular); }
  static constexpr ui::FontSpec bodyMedium() { return detail::systemFont(PinFontSize::body, ui::FontWeight::medium); }
  static constexpr ui::FontSpec callout() { return detail::systemFont(PinFontSize::callout, ui::FontWeight::regular); }
  static constexpr ui::FontSpec calloutMedium() { return detail::systemFont(PinFontSize::callout, ui::FontWeight::medium); }
  static constexpr ui::FontSpec caption() { return detail::systemFont(PinFontSize::caption, ui::FontWeight::regular); }
  static constexpr ui::FontSpec captionMedium() { return detail::systemFont(PinFontSize::caption, ui::FontWeight::medium); }
  static constexpr ui::FontSpec captionSemibold() { return detail::systemFont(PinFontSize::caption, ui::FontWeight::semibold); }
  static constexpr ui::FontSpec avatarInitial() { return detail::systemFont(PinFontSize::micro, ui::FontWeight::semibold); }
  static constexpr ui::FontSpec floatingClose() { return detail::systemFont(PinFontSize::caption, ui::FontWeight::semibold); }
  static constexpr ui::FontSpec rowIconButton() { return detail::systemFont(PinFontSize::rowIconButton, ui::FontWeight::medium); }
  static constexpr ui::FontSpec bannerSymbol() { return detail::systemFont(PinFontSize::bannerSymbol, ui::FontWeight::medium); }
  static constexpr ui::FontSpec guideBadge() { return detail::systemFont(PinFontSize::guideBadge, ui::FontWeight::regular); }
  // Monospaced design; the face's own weight.
  static constexpr ui::FontSpec monoCaption() { return {PinFontSize::caption, std::nullopt, ui::FontDesign::monospaced}; }
};

struct PinNSFont {
  PinNSFont() = delete;
  static constexpr ui::FontSpec display() { return PinFont::display(); }
  static constexpr ui::FontSpec title() { return PinFont::title(); }
  static constexpr ui::FontSpec headline() { return PinFont::headline(); }
  static constexpr ui::FontSpec body() { return PinFont::body(); }
  static constexpr ui::FontSpec bodyMedium() { return PinFont::bodyMedium(); }
  static constexpr ui::FontSpec callout() { return PinFont::callout(); }
  static constexpr ui::FontSpec calloutMedium() { return PinFont::calloutMedium(); }
  static constexpr ui::FontSpec caption() { return PinFont::caption(); }
  static constexpr ui::FontSpec captionMedium() { return PinFont::captionMedium(); }
  // Every digit the same advance: the zoom HUD's percentage.
  static constexpr ui::FontSpec zoomValue() {
    return {PinFontSize::headline, ui::FontWeight::semibold, ui::FontDesign::monospacedDigit};
  }
  static constexpr ui::FontSpec hudKeyCap() { return detail::systemFont(PinFontSize::caption, ui::FontWeight::medium); }
};

}  // namespace zelvora
