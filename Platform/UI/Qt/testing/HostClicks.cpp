#include "Platform/UI/Qt/testing/HostClicks.hpp"

#include <QTest>
#include <cmath>

namespace zelvora::ui::qt::testing {

void clickWindow(QtTestUi& ui, const Window& window, Point pointInWindow) {
  QtWindowHost& host = ui.host(window);
  const QPoint at(static_cast<int>(std::lround(pointInWindow.x)),
                  static_cast<int>(std::lround(host.height() - pointInWindow.y)));
  QTest::mouseClick(&host, Qt::LeftButton, {}, at);
}

}  // namespace zelvora::ui::qt::testing
