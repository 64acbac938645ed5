// Offscreen: the model's local monitors see a key before a focused child widget of our window does:
// a swallowed key never reaches the widget, a key let through does, and one the widget leaves to
// the window is routed without running the monitors a second time.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora::ui::qt {
namespace {

using testing::QtTestUi;

// A view that writes down the keys the model routes to it as first responder.
class KeyProbe : public View {
 public:
  KeyProbe() : View(Rect{0, 0, 200, 100}) {}
  std::vector<std::uint16_t> keys;
  bool keyDown(const Event& event) override {
    keys.push_back(event.keyCode);
    return true;
  }
  bool acceptsFirstResponder() const override { return true; }
};

TEST(QtKeyGate, MonitorsSeeAKeyOnceAndBeforeAFocusedChildWidget) {
  QtTestUi ui;
  auto probe = std::make_shared<KeyProbe>();
  auto field = std::make_shared<View>(Rect{0, 0, 200, 30});
  probe->addSubview(field);
  auto window = ui.show({50, 50, 200, 100}, WindowStyle{.keyPolicy = KeyPolicy::normal}, 0, probe);
  window->makeKey();
  window->makeFirstResponder(probe);
  auto* edit = new QLineEdit();
  ui.backend.embed(*window, field, edit);
  QApplication::setActiveWindow(&ui.host(*window));
  edit->setFocus();
  QCoreApplication::processEvents();

  bool swallows = true;
  std::vector<std::uint16_t> monitored;
  auto monitor = ui.context->events().addLocalMonitor(eventMask(EventType::keyDown), [&](const Event& event) {
    monitored.push_back(event.keyCode);
    return swallows ? MonitorAnswer::swallow() : MonitorAnswer::deliver();
  });

  QTest::keyClick(edit, Qt::Key_A);
  EXPECT_EQ(edit->text(), "") << "swallowed before the field saw it";
  EXPECT_EQ(monitored, std::vector<std::uint16_t>{0});

  swallows = false;
  QTest::keyClick(edit, Qt::Key_A);
  EXPECT_EQ(edit->text(), "a");
  EXPECT_TRUE(probe->keys.empty()) << "the field took it";

  // The field leaves F5 to its window: routed to the model's first responder, monitored once.
  QTest::keyClick(edit, Qt::Key_F5);
  EXPECT_EQ(monitored, (std::vector<std::uint16_t>{0, 0, 96}));
  EXPECT_EQ(probe->keys, std::vector<std::uint16_t>{96});
}

}  // namespace
}  // namespace zelvora::ui::qt
