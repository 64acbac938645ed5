// How a child widget is shown partly transparent: an opacity effect while its opacity is below 1,
// none at 1 (an effect costs a picture of the widget at every paint). GUI thread only.
#pragma once

class QWidget;

namespace zelvora::ui::qt {

void setWidgetOpacity(QWidget& widget, double opacity);

}  // namespace zelvora::ui::qt
