#include "Platform/UI/Qt/testing/HostClicks.hpp"

#include <QTest>
#include <cmath>

namespace zelvora::ui::qt::testing {

void clickWindow(QtTestUi& ui, const Window& window, Point pointInWindow) {
  QtWindowHost& host = ui.host(window);
  const QPoint at(static_cast<int>(std::lround(pointInWindow.x)),
                  static_cast<int>(std::lround(host.height() - pointInWindow.y)));
  // The window system hands a click to the deepest widget under it: a control of a declarative
  // body is a widget of its own, our painted views are the host itself.
  QWidget* target = host.childAt(at);
  if (!target) target = &host;
  QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&host, at));
}

}  // namespace zelvora::ui::qt::testing
