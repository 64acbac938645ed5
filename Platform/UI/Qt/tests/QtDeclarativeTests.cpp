// Offscreen: a declarative form shown in one of our windows: each node's pixels lie inside its
// laid-out frame, the native controls sit on their frames, clicks and typing reach the model, a
// text field keeps its widget, focus, text and selection across a render caused by another value,
// a node that goes takes its widget along, Tab walks the focusable nodes in order, and the
// accessibility tree lists controls and painted nodes with their labels.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include "Platform/UI/Qt/DeclarativeControls.hpp"
#include "Platform/UI/Qt/testing/PixelChecks.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"
#include "Platform/UI/Qt/testing/SettingsFormSample.hpp"

namespace zelvora::ui::qt {
namespace {

using testing::QtTestUi;
using testing::SettingsFormSample;

bool isWhite(QRgb pixel) { return qRed(pixel) > 245 && qGreen(pixel) > 245 && qBlue(pixel) > 245; }

QRect pixelsOf(const Rect& frame) { return QRectF(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height).toRect(); }

int inkIn(const QImage& image, const QRect& area) {
  int ink = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) ink += isWhite(image.pixel(x, y)) ? 0 : 1;
  }
  return ink;
}

struct ShownForm {
  ShownForm() : form(*ui.context) {
    form.show(*ui.context, ui.backend);
    ui.env.runUntilIdle();
    QApplication::setActiveWindow(&ui.host(*form.window));
    QCoreApplication::processEvents();
  }
  const LaidOutNode& laid(const std::string& id) const { return *form.host->layout().find(id); }
  QPoint centreOf(const std::string& id) const { return pixelsOf(laid(id).frame).center(); }
  template <class Widget>
  Widget& control(const std::string& id) const {
    auto* widget = dynamic_cast<Widget*>(form.view->controlFor(id));
    EXPECT_NE(widget, nullptr) << id;
    return *widget;
  }

  QtTestUi ui;
  SettingsFormSample form;
};

TEST(QtDeclarativeView, EachNodeIsDrawnInsideItsLaidOutFrameAndNothingOutsideTheBody) {
  ShownForm shown;
  const QImage image = shown.ui.grab(*shown.form.window);
  ASSERT_EQ(image.size(), QSize(400, 380));
  std::vector<QRect> frames;
  for (const char* id : {"title", "name", "interval", "onTop", "keys", "banner", "cancel", "save"}) {
    SCOPED_TRACE(id);
    const QRect frame = pixelsOf(shown.laid(id).frame);
    frames.push_back(frame);
    EXPECT_GT(inkIn(image, frame), 10);
  }
  // Every pixel drawn lies in one of the frames (the body's padding and the gaps stay white).
  int strays = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (isWhite(image.pixel(x, y))) continue;
      const bool inside = std::any_of(frames.begin(), frames.end(), [&](const QRect& frame) {
        return frame.adjusted(-2, -2, 2, 2).contains(x, y);
      });
      strays += inside ? 0 : 1;
    }
  }
  EXPECT_EQ(strays, 0);
  // The native controls sit on their frames.
  EXPECT_EQ(shown.control<QLineEdit>("name").geometry(), pixelsOf(shown.laid("name").contentFrame));
  EXPECT_EQ(shown.control<QComboBox>("interval").geometry(), pixelsOf(shown.laid("interval").contentFrame));
  EXPECT_EQ(shown.control<SwitchBox>("onTop").geometry(), pixelsOf(shown.laid("onTop").contentFrame));
  EXPECT_EQ(shown.control<QComboBox>("interval").currentText(), "5 s");
  EXPECT_EQ(shown.form.view->controlFor("save"), nullptr);
}

TEST(QtDeclarativeView, ClicksOnControlsAndPaintedButtonsReachTheModel) {
  ShownForm shown;
  auto& toggle = shown.control<SwitchBox>("onTop");
  QTest::mouseClick(&toggle, Qt::LeftButton, {}, toggle.rect().center());
  EXPECT_TRUE(shown.form.keepOnTop.get());
  shown.ui.env.runUntilIdle();
  EXPECT_TRUE(toggle.isChecked());

  QTest::mouseClick(shown.form.view, Qt::LeftButton, {}, shown.centreOf("save"));
  QTest::mouseClick(shown.form.view, Qt::LeftButton, {}, shown.centreOf("cancel"));
  // A press that leaves the button before it comes up does nothing.
  QTest::mousePress(shown.form.view, Qt::LeftButton, {}, shown.centreOf("save"));
  QTest::mouseRelease(shown.form.view, Qt::LeftButton, {}, shown.centreOf("title"));
  EXPECT_EQ(shown.form.saved, 1);
  EXPECT_EQ(shown.form.cancelled, 1);

  auto& picker = shown.control<QComboBox>("interval");
  picker.setCurrentIndex(2);
  Q_EMIT picker.activated(2);
  EXPECT_EQ(shown.form.interval.get(), "30 s");
}

TEST(QtDeclarativeView, TypingReachesTheModelAndTheFieldKeepsFocusTextAndSelectionAcrossARender) {
  ShownForm shown;
  auto& field = shown.control<QLineEdit>("name");
  field.setFocus(Qt::MouseFocusReason);
  field.end(false);
  QTest::keyClicks(&field, " attic");
  EXPECT_EQ(shown.form.host->draft("name"), "Desk attic");
  field.setSelection(0, 4);

  // Another value changes: the body renders again, the field is the same widget, untouched.
  const int renders = shown.form.host->renderCount();
  shown.form.keepOnTop.set(true);
  shown.ui.env.runUntilIdle();
  ASSERT_GT(shown.form.host->renderCount(), renders);
  EXPECT_EQ(&shown.control<QLineEdit>("name"), &field);
  EXPECT_EQ(shown.ui.host(*shown.form.window).focusWidget(), &field);
  EXPECT_EQ(field.text(), "Desk attic");
  EXPECT_EQ(field.selectedText(), "Desk");

  QTest::keyClick(&field, Qt::Key_End);
  QTest::keyClick(&field, Qt::Key_Return);
  EXPECT_EQ(shown.form.name.get(), "Desk attic");
  shown.ui.env.runUntilIdle();
  EXPECT_EQ(field.text(), "Desk attic");
}

TEST(QtDeclarativeView, ANodeThatGoesTakesItsWidgetAndOneThatComesBackGetsAFreshOne) {
  ShownForm shown;
  QPointer<QWidget> picker = shown.form.view->controlFor("interval");
  ASSERT_TRUE(picker);
  shown.form.showsPicker.set(false);
  shown.ui.env.runUntilIdle();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(picker);
  EXPECT_EQ(shown.form.view->controlFor("interval"), nullptr);
  // The toggle below moved up with its node.
  EXPECT_EQ(shown.control<SwitchBox>("onTop").geometry(), pixelsOf(shown.laid("onTop").contentFrame));

  shown.form.showsPicker.set(true);
  shown.ui.env.runUntilIdle();
  EXPECT_EQ(shown.control<QComboBox>("interval").currentText(), "5 s");
}

TEST(QtDeclarativeView, TabMovesFocusThroughTheFocusableNodesInOrderAndSpacePressesAPaintedButton) {
  ShownForm shown;
  std::vector<std::string> order;
  for (const auto* laid : shown.form.host->focusOrder()) order.push_back(laid->identity);
  ASSERT_EQ(order.size(), 5u);  // name, interval, onTop, cancel, save
  shown.control<QLineEdit>("name").setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(shown.form.view->focusedIdentity(), order[0]);
  for (std::size_t step = 1; step <= order.size(); ++step) {
    QWidget* focus = shown.ui.host(*shown.form.window).focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Tab);
    EXPECT_EQ(shown.form.view->focusedIdentity(), order[step % order.size()]) << step;
  }
  QTest::keyClick(shown.ui.host(*shown.form.window).focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(shown.form.view->focusedIdentity(), shown.laid("save").identity);
  QTest::keyClick(shown.form.view, Qt::Key_Space);
  EXPECT_EQ(shown.form.saved, 1);
}

TEST(QtDeclarativeView, TheAccessibilityTreeListsControlsAndPaintedNodesWithTheirLabelsInOrder) {
  ShownForm shown;
  QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(shown.form.view);
  ASSERT_NE(pane, nullptr);
  std::vector<std::pair<QAccessible::Role, QString>> listed;
  for (int index = 0; index < pane->childCount(); ++index) {
    QAccessibleInterface* child = pane->child(index);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(pane->indexOfChild(child), index);
    EXPECT_EQ(child->parent(), pane);
    listed.emplace_back(child->role(), child->text(QAccessible::Name));
  }
  const std::vector<std::pair<QAccessible::Role, QString>> expected{
      {QAccessible::StaticText, "Pin settings"}, {QAccessible::EditableText, "Pin name"},
      {QAccessible::ComboBox, "5 s"},            {QAccessible::CheckBox, "Keep on top"},
      {QAccessible::StaticText, "Ctrl Alt P"},   {QAccessible::StaticText, "Source lost"},
      {QAccessible::StaticText, "The window was closed."},
      {QAccessible::Button, "Cancel"},           {QAccessible::Button, "Save"},
  };
  EXPECT_EQ(listed, expected);
  // A combo box is named by its choice on Linux; its label is its description.
  EXPECT_EQ(pane->child(2)->text(QAccessible::Description), "Refresh");

  QAccessibleInterface* save = pane->child(pane->childCount() - 1);
  const QRect frame = pixelsOf(shown.laid("save").frame);
  EXPECT_EQ(save->rect(), QRect(shown.form.view->mapToGlobal(frame.topLeft()), frame.size()));
  EXPECT_TRUE(save->state().focusable);
  save->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(shown.form.saved, 1);

  // A painted node that goes leaves no object behind that still answers.
  QAccessibleInterface* title = pane->child(0);
  const QAccessible::Id titleId = QAccessible::uniqueId(title);
  shown.form.showsPicker.set(false);  // renders again; the title stays
  shown.ui.env.runUntilIdle();
  EXPECT_EQ(QAccessible::accessibleInterface(titleId), title);
  EXPECT_EQ(pane->childCount(), int(expected.size()) - 1);
}

// A body of painted nodes with pointer handlers, shown in a window of its own.
struct ShownBody {
  explicit ShownBody(DeclarativeHost::Body body) {
    window = ui.context->windows().makeWindow({100, 100, 300, 300}, WindowStyle{.keyPolicy = KeyPolicy::normal});
    window->setOpaque(true);
    window->setBackgroundColor(Color{1, 1, 1, 1});
    content = std::make_shared<View>(Rect{0, 0, 300, 300});
    window->setContentView(content);
    window->orderFrontRegardless();
    host = ui.context->makeDeclarativeHost(std::move(body), 300);
    view = showDeclarativeBody(ui.backend, *window, content, *host);
    ui.env.runUntilIdle();
    QCoreApplication::processEvents();
  }
  ~ShownBody() { window->close(); }
  QPoint centreOf(const std::string& id) const { return pixelsOf(host->layout().find(id)->frame).center(); }

  QtTestUi ui;
  std::shared_ptr<Window> window;
  std::shared_ptr<View> content;
  std::unique_ptr<DeclarativeHost> host;
  QtDeclarativeView* view = nullptr;
};

TEST(QtDeclarativeView, PointerMovesPressesRowClicksAndDoubleTapsReachPaintedNodes) {
  std::vector<std::string> log;
  ShownBody shown([&](const DeclarativeEnvironment&) {
    return VStack({Text("Hover me").withId("hover").withOnHover([&](bool in) { log.push_back(in ? "enter" : "leave"); }),
                   Text("Hold").withId("hold").withOnPress([&](bool down) { log.push_back(down ? "down" : "up"); }),
                   Text("Twice").withId("twice").withOnTap([&] { log.push_back("twice"); }, 2),
                   List({Section("Pins", {Text("Pin A").withId("a"), Text("Pin B").withId("b")})}, "a",
                        [&](const std::string& row) { log.push_back("select " + row); })
                       .withFlexibleFrame(FlexibleFrame{.minHeight = 80})});
  });
  QTest::mouseMove(shown.view, shown.centreOf("hover"));
  QTest::mouseMove(shown.view, shown.centreOf("hold"));
  QTest::mousePress(shown.view, Qt::LeftButton, {}, shown.centreOf("hold"));
  QTest::mouseRelease(shown.view, Qt::LeftButton, {}, shown.centreOf("hover"));  // up elsewhere: still told
  QTest::mouseClick(shown.view, Qt::LeftButton, {}, shown.centreOf("twice"));
  QTest::mouseDClick(shown.view, Qt::LeftButton, {}, shown.centreOf("twice"));
  QTest::mouseClick(shown.view, Qt::LeftButton, {}, shown.centreOf("b"));
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "leave", "down", "up", "twice", "select b"}));
}

TEST(QtDeclarativeView, APictureFitsInsideItsFrameOrCoversItCutToTheFrame) {
  // Two rows of four pixels: two red, then two blue.
  auto picture = std::make_shared<Image>();
  picture->pixelWidth = 4;
  picture->pixelHeight = 2;
  for (int row = 0; row < 2; ++row) {
    for (const auto& [red, blue] : {std::pair{255, 0}, {255, 0}, {0, 255}, {0, 255}}) {
      picture->rgba.insert(picture->rgba.end(), {std::uint8_t(red), 0, std::uint8_t(blue), 255});
    }
  }
  ShownBody shown([&](const DeclarativeEnvironment&) {
    return VStack({PictureImage(picture, ImageContentMode::fit).withFrame({40, 40}).withId("fit"),
                   PictureImage(picture, ImageContentMode::fill).withFrame({40, 40}).withId("fill"),
                   Spacer()},
                  0)
        .withAlignment(Alignment::leading());
  });
  const QImage pixels = shown.ui.grab(*shown.window);
  const Color red{1, 0, 0, 1};
  const Color blue{0, 0, 1, 1};
  const Color white{1, 1, 1, 1};
  const QRect fit = pixelsOf(shown.host->layout().find("fit")->frame);
  const QRect fill = pixelsOf(shown.host->layout().find("fill")->frame);
  // Fitted: 40 x 20 across the middle, the window's background above and below.
  EXPECT_TRUE(testing::shows(pixels, fit.left() + 5, fit.top() + 20, red));
  EXPECT_TRUE(testing::shows(pixels, fit.left() + 35, fit.top() + 20, blue));
  EXPECT_TRUE(testing::shows(pixels, fit.left() + 20, fit.top() + 5, white));
  // Covering: 80 x 40 centred and cut to the frame: the middle two columns fill it all.
  EXPECT_TRUE(testing::shows(pixels, fill.left() + 5, fill.top() + 5, red));
  EXPECT_TRUE(testing::shows(pixels, fill.left() + 35, fill.top() + 35, blue));
  EXPECT_TRUE(testing::shows(pixels, fill.right() + 10, fill.top() + 20, white));
}

TEST(QtDeclarativeView, ANativeControlTakesTheOpacityOfItsAncestors) {
  struct Case {
    double opacity;
    bool visible;
    std::optional<double> fade;
  };
  for (const Case& each : {Case{1, true, std::nullopt}, Case{0.5, true, 0.5}, Case{0, false, std::nullopt}}) {
    SCOPED_TRACE(each.opacity);
    ShownBody shown([&](const DeclarativeEnvironment&) {
      return VStack({VStack({TextField("Name", "Desk", {}).withId("name")}).withOpacity(each.opacity)});
    });
    QWidget* field = shown.view->controlFor("name");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->isVisible(), each.visible);
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(field->graphicsEffect());
    EXPECT_EQ(fade ? std::optional<double>(fade->opacity()) : std::nullopt, each.fade);
  }
}

TEST(QtDeclarativeView, TheHotkeyFieldIsClickableAndNeverFocusedAndASecureFieldEchoesDots) {
  int clicks = 0;
  ShownBody shown([&](const DeclarativeEnvironment&) {
    return VStack({HotkeyRecorder("Ctrl+P", false, [&] { ++clicks; }).withId("hotkey"),
                   SecureField("Password", "", {}).withId("secret")});
  });
  auto* recorder = dynamic_cast<RecorderField*>(shown.view->controlFor("hotkey"));
  ASSERT_NE(recorder, nullptr);
  EXPECT_EQ(recorder->text(), "Ctrl+P");
  EXPECT_EQ(recorder->focusPolicy(), Qt::NoFocus);
  QTest::mouseClick(recorder, Qt::LeftButton, {}, recorder->rect().center());
  EXPECT_EQ(clicks, 1);
  auto* secret = dynamic_cast<QLineEdit*>(shown.view->controlFor("secret"));
  ASSERT_NE(secret, nullptr);
  EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
  // Tab never stops at the hotkey field.
  std::vector<std::string> stops;
  for (const auto* laid : shown.host->focusOrder()) stops.push_back(laid->identity);
  EXPECT_EQ(stops, std::vector<std::string>{shown.host->layout().find("secret")->identity});
}

TEST(QtDeclarativeView, AnimatedValuesArePaintedAsPresentedOnTheProjectClock) {
  std::optional<Observed<double>> opacity;
  ShownBody shown([&](const DeclarativeEnvironment&) {
    return VStack({Rectangle().withFill(UiColor::fixed(Color{1, 0, 0, 1})).withFrame(Size{100, 100}).withId("square")
                       .withOpacity(opacity ? opacity->get() : 1.0)});
  });
  opacity.emplace(shown.ui.context->observation(), 1.0);
  shown.host->setNeedsRender();
  shown.ui.env.runUntilIdle();
  const QPoint middle = shown.centreOf("square");
  ASSERT_EQ(QColor(shown.ui.grab(*shown.window).pixel(middle)), QColor(255, 0, 0));

  shown.host->withAnimation(DeclarativeAnimation{.curve = CubicBezier::linear(), .duration = 1.0}, [&] { opacity->set(0); });
  shown.ui.env.runUntilIdle();
  shown.ui.env.advance(std::chrono::milliseconds(500));
  const QColor halfway = shown.ui.grab(*shown.window).pixel(middle);
  EXPECT_EQ(halfway.red(), 255);
  EXPECT_NEAR(halfway.green(), 128, 4) << "half faded over the white window";
  shown.ui.env.advance(std::chrono::milliseconds(600));
  EXPECT_EQ(QColor(shown.ui.grab(*shown.window).pixel(middle)), QColor(255, 255, 255));
}

TEST(QtDeclarativeView, DragsOfFilesAndTextReachTheDropTargetsBelowThem) {
  std::vector<std::string> log;
  ShownBody shown([&](const DeclarativeEnvironment&) {
    return VStack({Text("Files").withId("files").withOnDropFileURLs([&](const std::vector<std::string>& urls) {
                     log.push_back("files " + urls.front());
                     return true;
                   }).withOnDropTargeted([&](bool over) { log.push_back(over ? "over files" : "off files"); }),
                   Text("Notes").withId("notes").withOnDropText([&](const std::string& text) {
                     log.push_back("text " + text);
                     return true;
                   })});
  });
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile("/tmp/a b.png")});
  QMimeData text;
  text.setText("hello");
  const auto send = [&](QEvent::Type type, const QMimeData& data, QPoint at) {
    if (type == QEvent::Drop) {
      QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
      QCoreApplication::sendEvent(shown.view, &drop);
      return drop.isAccepted();
    }
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {}, type);
    QCoreApplication::sendEvent(shown.view, &move);
    return move.isAccepted();
  };
  EXPECT_TRUE(send(QEvent::DragEnter, files, shown.centreOf("files")));
  EXPECT_FALSE(send(QEvent::DragMove, files, shown.centreOf("notes"))) << "notes take no files";
  EXPECT_TRUE(send(QEvent::DragMove, files, shown.centreOf("files")));
  EXPECT_TRUE(send(QEvent::Drop, files, shown.centreOf("files")));
  EXPECT_TRUE(send(QEvent::DragEnter, text, shown.centreOf("notes")));
  EXPECT_TRUE(send(QEvent::Drop, text, shown.centreOf("notes")));
  EXPECT_EQ(log, (std::vector<std::string>{"over files", "off files", "over files", "files file:///tmp/a%20b.png",
                                           "off files", "text hello"}));
  EXPECT_FALSE(shown.host->isTargeted("files"));
}

}  // namespace
}  // namespace zelvora::ui::qt
