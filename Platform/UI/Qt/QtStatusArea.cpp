#include "Platform/UI/Qt/QtStatusArea.hpp"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QToolButton>

#include "Platform/UI/Model/StatusItem.hpp"
#include "Platform/UI/Model/Symbols.hpp"
#include "Platform/UI/Qt/CanvasReplay.hpp"
#include "Platform/UI/Qt/QtPaintConversions.hpp"

namespace zelvora::ui::qt {

namespace {

constexpr int kIconPixels = 18;

// A plain dot, for a symbol the catalogue cannot draw.
QIcon dotIcon() {
  QImage image(kIconPixels, kIconPixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::white);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawEllipse(QRectF(3, 3, kIconPixels - 6, kIconPixels - 6));
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace

QtStatusArea::QtStatusArea(const SymbolCatalog& symbols) : symbols_(symbols) {}

QtStatusArea::~QtStatusArea() = default;

QtStatusArea::Presentation QtStatusArea::presentation() const {
  if (tray_ && tray_->isVisible()) return Presentation::trayIcon;
  if (button_ && button_->isVisible()) return Presentation::fallbackButton;
  return Presentation::none;
}

QIcon QtStatusArea::iconFor(const StatusItem& item) const {
  const auto image = symbols_.image(item.imageName(), SymbolConfiguration{.pointSize = double(kIconPixels)});
  if (!image || !*image) return dotIcon();
  QImage pixels(kIconPixels, kIconPixels, QImage::Format_ARGB32_Premultiplied);
  pixels.fill(Qt::transparent);
  {
    QPainter painter(&pixels);
    // Status symbols are templates: drawn light on the dark panels of X11 desktops.
    drawImage(painter, **image, Rect{0, 0, double(kIconPixels), double(kIconPixels)}, Color::white());
  }
  return QIcon(QPixmap::fromImage(pixels));
}

void QtStatusArea::show(const StatusItem& item) {
  item_ = const_cast<StatusItem*>(&item);
  const QIcon icon = iconFor(item);
  const QString title = QString::fromStdString(item.accessibilityTitle());
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    button_.reset();
    if (!tray_) {
      tray_ = std::make_unique<QSystemTrayIcon>();
      QObject::connect(tray_.get(), &QSystemTrayIcon::activated, tray_.get(), [this](auto) { open(); });
    }
    tray_->setIcon(icon);
    tray_->setToolTip(title);
    tray_->show();
    item_->setHostedBySystem(true);
    return;
  }
  tray_.reset();
  if (!button_) {
    button_ = std::make_unique<QToolButton>();
    button_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                            Qt::WindowDoesNotAcceptFocus);
    button_->setAttribute(Qt::WA_ShowWithoutActivating);
    button_->setAutoRaise(true);
    button_->setFixedSize(fallbackSize, fallbackSize);
    QObject::connect(button_.get(), &QToolButton::clicked, button_.get(), [this] { open(); });
  }
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    button_->move(area.right() + 1 - fallbackSize, area.top());
  }
  button_->setIcon(icon);
  button_->setToolTip(title);
  button_->setAccessibleName(title);
  button_->show();
  item_->setHostedBySystem(false);
}

void QtStatusArea::open() {
  if (item_) item_->open();
}

}  // namespace zelvora::ui::qt
