#include "Platform/UI/Qt/WidgetFade.hpp"

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace zelvora::ui::qt {

void setWidgetOpacity(QWidget& widget, double opacity) {
  auto* fade = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
  if (opacity < 1) {
    if (!fade) {
      fade = new QGraphicsOpacityEffect(&widget);
      widget.setGraphicsEffect(fade);
    }
    fade->setOpacity(opacity);
  } else if (fade) {
    widget.setGraphicsEffect(nullptr);
  }
}

}  // namespace zelvora::ui::qt
