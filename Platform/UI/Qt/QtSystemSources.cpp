#include "Platform/UI/Qt/QtSystemSources.hpp"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include "Platform/UI/Qt/QtKeyMap.hpp"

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
  const auto buttons = QGuiApplication::mouseButtons();
  std::uint32_t bits = 0;
  if (buttons & Qt::LeftButton) bits |= 1u;
  if (buttons & Qt::RightButton) bits |= 2u;
  return bits;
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
