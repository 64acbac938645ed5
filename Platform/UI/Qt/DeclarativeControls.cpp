#include "Platform/UI/Qt/DeclarativeControls.hpp"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace zelvora::ui::qt {

namespace {

constexpr double kKnobInset = 2;

}  // namespace

SwitchBox::SwitchBox(QWidget* parent) : QCheckBox(parent) { setFocusPolicy(Qt::StrongFocus); }

void SwitchBox::setParts(QRectF label, QRectF track) {
  label_ = label;
  track_ = track;
  update();
}

void SwitchBox::setColours(QColor on, QColor label) {
  on_ = on;
  labelColour_ = label;
  update();
}

bool SwitchBox::hitButton(const QPoint& point) const { return rect().contains(point); }

void SwitchBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!text().isEmpty()) {
    painter.setPen(labelColour_);
    painter.drawText(label_.adjusted(0, 0, 1, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
  }
  const double radius = track_.height() / 2;
  painter.setPen(Qt::NoPen);
  painter.setBrush(isChecked() ? on_ : QColor(0, 0, 0, 40));
  painter.drawRoundedRect(track_, radius, radius);
  const double knob = track_.height() - 2 * kKnobInset;
  const double x = isChecked() ? track_.right() - kKnobInset - knob : track_.left() + kKnobInset;
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRectF(x, track_.top() + kKnobInset, knob, knob));
  if (hasFocus()) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(on_, 2));
    painter.drawRoundedRect(track_.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5, radius + 1.5);
  }
}

RecorderField::RecorderField(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::NoFocus); }

void RecorderField::setLook(const Look& look) {
  look_ = look;
  update();
}

void RecorderField::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double inset = look_.borderWidth / 2;
  const QRectF field = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  const double radius = std::max(0.0, look_.radius - inset);
  painter.setPen(look_.borderWidth > 0 ? QPen(look_.border, look_.borderWidth) : QPen(Qt::NoPen));
  painter.setBrush(look_.fill);
  painter.drawRoundedRect(field, radius, radius);
  painter.setPen(look_.text);
  painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace zelvora::ui::qt
