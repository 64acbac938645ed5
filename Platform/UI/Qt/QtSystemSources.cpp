#include "Platform/UI/Qt/QtSystemSources.hpp"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include "Platform/UI/Qt/QtKeyMap.hpp"
#include "Platform/UI/Qt/X11WindowProperties.hpp"

namespace zelvora::ui::qt {

namespace {
// A window background darker than this is a dark appearance.
constexpr int kDarkLightness = 128;
}  // namespace

Point QtPointer::mouseLocation() const {
  const QScreen* primary = QGuiApplication::primaryScreen();
  return QtCoordinateMapper(primary ? primary->geometry() : QRect()).fromQt(QPointF(QCursor::pos()));
}

std::uint32_t QtPointer::pressedMouseButtons() const {
  // Bit 0 the left button, bit 1 the right one, bit 2 the middle one.
  constexpr std::uint32_t left = 1u << 0;
  constexpr std::uint32_t right = 1u << 1;
  constexpr std::uint32_t middle = 1u << 2;
  // The X server knows of presses over every window; Qt only of those over ours.
  if (const auto mask = x11PointerButtonMask()) {
    constexpr std::uint16_t x11Left = 1u << 8;  // Button1Mask
    constexpr std::uint16_t x11Middle = 1u << 9;
    constexpr std::uint16_t x11Right = 1u << 10;
    return ((*mask & x11Left) ? left : 0u) | ((*mask & x11Right) ? right : 0u) | ((*mask & x11Middle) ? middle : 0u);
  }
  const auto buttons = QGuiApplication::mouseButtons();
  return ((buttons & Qt::LeftButton) ? left : 0u) | ((buttons & Qt::RightButton) ? right : 0u) |
         ((buttons & Qt::MiddleButton) ? middle : 0u);
}

std::uint32_t QtPointer::modifierFlags() const {
  return modifierFlagsForQt(static_cast<unsigned>(QGuiApplication::queryKeyboardModifiers()));
}

Appearance QtAppearance::appearance() const {
  const bool dark = QGuiApplication::palette().color(QPalette::Window).lightness() < kDarkLightness;
  return Appearance{dark ? AppearanceName::darkAqua : AppearanceName::aqua};
}

std::optional<Color> QtAppearance::accentColor() const {
  const QColor accent = QGuiApplication::palette().color(QPalette::Highlight).toRgb();
  return Color{accent.redF(), accent.greenF(), accent.blueF(), accent.alphaF()};
}

namespace {

// Hears the application's palette change (the desktop switched between light and dark).
class PaletteWatcher final : public QObject {
 public:
  explicit PaletteWatcher(std::function<void()> onChange) : onChange_(std::move(onChange)) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) onChange_();
    return false;
  }

 private:
  std::function<void()> onChange_;
};

}  // namespace

Registration QtAppearance::observe(std::function<void()> onChange) {
  auto* watcher = new PaletteWatcher(std::move(onChange));
  return Registration([watcher] { delete watcher; });
}

bool QtAppearance::prefersReducedMotion() const { return qEnvironmentVariableIntValue("ZELVORA_REDUCE_MOTION") == 1; }

}  // namespace zelvora::ui::qt
