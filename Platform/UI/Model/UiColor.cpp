#include "Platform/UI/Model/UiColor.hpp"

namespace zelvora::ui {

std::optional<Color> systemColorValue(SystemColor color, const ColorContext& context) {
  const bool dark = context.appearance.isDark();
  const auto pick = [dark](Color light, Color darkValue) { return dark ? darkValue : light; };
  switch (color) {
    case SystemColor::controlAccent: return context.accent;
    case SystemColor::systemBlue: return pick({0, 0.478, 1, 1}, {0.039, 0.518, 1, 1});
    case SystemColor::systemGreen: return pick({0.204, 0.78, 0.349, 1}, {0.188, 0.82, 0.345, 1});
    case SystemColor::systemGray: return pick({0.557, 0.557, 0.576, 1}, {0.557, 0.557, 0.576, 1});
    case SystemColor::systemOrange: return pick({1, 0.584, 0, 1}, {1, 0.624, 0.039, 1});
    case SystemColor::systemRed: return pick({1, 0.231, 0.188, 1}, {1, 0.271, 0.227, 1});
    case SystemColor::label: return pick(Color::black().withAlpha(0.85), Color::white().withAlpha(0.85));
    case SystemColor::secondaryLabel: return pick(Color::black().withAlpha(0.5), Color::white().withAlpha(0.55));
    case SystemColor::tertiaryLabel: return pick(Color::black().withAlpha(0.26), Color::white().withAlpha(0.25));
    case SystemColor::windowBackground: return pick(Color::gray(0.925), Color::gray(0.196));
    case SystemColor::textBackground: return pick(Color::white(), Color::gray(0.118));
    case SystemColor::controlBackground: return pick(Color::white(), Color::gray(0.118));
    case SystemColor::black: return Color::black();
    case SystemColor::white: return Color::white();
  }
  return std::nullopt;
}

UiColor UiColor::fixed(Color color) {
  return UiColor(std::make_shared<const Resolve>([color](const ColorContext&) { return std::optional(color); }), false);
}

UiColor UiColor::system(SystemColor color) {
  return UiColor(std::make_shared<const Resolve>([color](const ColorContext& context) { return systemColorValue(color, context); }),
                 false);
}

UiColor UiColor::dynamic(Provider provider) {
  auto resolve = [provider = std::move(provider)](const ColorContext& context) -> std::optional<Color> {
    // The provider's colour is resolved in the same appearance it was chosen for.
    return provider(context.appearance.isDark()).usingSRGB(context);
  };
  return UiColor(std::make_shared<const Resolve>(std::move(resolve)), true);
}

UiColor UiColor::computed(std::function<std::optional<Color>(const ColorContext&)> compute) {
  return UiColor(std::make_shared<const Resolve>(std::move(compute)), false);
}

UiColor UiColor::withAlpha(double alpha) const {
  auto inner = resolve_;
  auto resolve = [inner, alpha](const ColorContext& context) -> std::optional<Color> {
    auto color = (*inner)(context);
    if (!color) return std::nullopt;
    return color->withAlpha(alpha);
  };
  return UiColor(std::make_shared<const Resolve>(std::move(resolve)), dynamic_);
}

std::optional<Color> UiColor::usingSRGB(const ColorContext& context) const {
  if (!resolve_) return std::nullopt;
  return (*resolve_)(context);
}

}  // namespace zelvora::ui
