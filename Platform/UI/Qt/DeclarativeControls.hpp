// The native widgets a declarative body shows its input controls with, where the desktop's input
// methods and accessibility need a real widget: the switch of a toggle (a check box we draw, so
// assistive tools read it as one) and the hotkey recorder's field (clickable, never focused).
// Text fields and pickers are a plain QLineEdit and QComboBox. GUI thread only.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QRectF>

namespace zelvora::ui::qt {

class SwitchBox final : public QCheckBox {
 public:
  explicit SwitchBox(QWidget* parent = nullptr);
  // Where the label and the switch lie, in the widget's coordinates.
  void setParts(QRectF label, QRectF track);
  void setColours(QColor on, QColor label);

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The whole widget takes the click, as the switch and its label do.
  bool hitButton(const QPoint& point) const override;

 private:
  QRectF label_;
  QRectF track_;
  QColor on_;
  QColor labelColour_;
};

class RecorderField final : public QAbstractButton {
 public:
  // How the field is drawn: its fill, its border stroked inside its edge, its corner radius and
  // the colour of its text.
  struct Look {
    QColor fill;
    QColor border;
    double borderWidth = 1;
    double radius = 5;
    QColor text;
  };

  explicit RecorderField(QWidget* parent = nullptr);
  void setLook(const Look& look);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Look look_;
};

}  // namespace zelvora::ui::qt
