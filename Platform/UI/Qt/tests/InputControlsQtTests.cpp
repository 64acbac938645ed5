// Offscreen: the settings' pop-up, the inline key badge and the hotkey recorder through the Qt
// backend: the pop-up's combo box narrows to its selected title and reports a choice, the badge
// paints the control fill of the scheme it was made for, and a recording recorder takes a
// Control+K that no other widget of its window sees.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <filesystem>

#include "PinUI/HotkeyRecorder.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinKeyCaps.hpp"
#include "PinUI/PinPopUp.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "Platform/UI/Qt/CanvasReplay.hpp"
#include "Platform/UI/Qt/DeclarativeControls.hpp"
#include "Platform/UI/Qt/QtDeclarativeView.hpp"
#include "Platform/UI/Qt/QtPaintConversions.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora {
namespace {

using ui::qt::testing::QtTestUi;

const std::filesystem::path kSourceBundle = ZELVORA_SOURCE_BUNDLE_DIR;

// A declarative body shown in an opaque, key-capable window at (100, 100) of the screen Qt reports.
struct ShownBody {
  ShownBody(QtTestUi& ui, ui::DeclarativeHost::Body body) : ui(ui) {
    const auto& screen = ui.context->screens().screens().front().frame;
    const Rect frame{screen.origin.x + 100, screen.origin.y + 100, 360, 160};
    window = ui.context->windows().makeWindow(frame, ui::WindowStyle{.keyPolicy = ui::KeyPolicy::normal});
    window->setOpaque(true);
    window->setBackgroundColor(ui::Color{1, 1, 1, 1});
    content = std::make_shared<ui::View>(Rect{0, 0, frame.size.width, frame.size.height});
    window->setContentView(content);
    window->orderFrontRegardless();
    host = ui.context->makeDeclarativeHost(std::move(body), frame.size.width);
    view = ui::qt::showDeclarativeBody(ui.backend, *window, content, *host);
    settle();
    QApplication::setActiveWindow(&ui.host(*window));
    QCoreApplication::processEvents();
  }
  ~ShownBody() { window->close(); }
  void settle() {
    ui.env.runUntilIdle();
    QCoreApplication::processEvents();
  }
  template <class Widget>
  Widget& only() const {
    const auto found = view->findChildren<Widget*>();
    EXPECT_EQ(found.size(), 1);
    return *found.front();
  }

  QtTestUi& ui;
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::View> content;
  std::unique_ptr<ui::DeclarativeHost> host;
  ui::qt::QtDeclarativeView* view = nullptr;
};

TEST(InputControlsQt, APopUpNarrowsToItsSelectedTitleAndReportsAChoice) {
  QtTestUi ui;
  ui::Observed<std::string> selection(ui.context->observation(), std::string("Off"));
  std::vector<std::string> picks;
  const std::vector<std::string> titles{"Off", "Every 5 minutes", "Daily"};
  ShownBody shown(ui, [&](const ui::DeclarativeEnvironment&) {
    PinPopUp<std::string> popUp;
    for (const auto& title : titles) popUp.entries.push_back(PinPopUpEntry<std::string>::item(title));
    popUp.title = [](const std::string& value) { return value; };
    popUp.selection = selection.get();
    popUp.onSelect = [&](const std::string& value) { picks.push_back(value); };
    return ui::VStack({popUp.view(ui.measurer)}).withAlignment(ui::Alignment::leading()).withPadding(20);
  });
  auto& box = shown.only<QComboBox>();
  ASSERT_EQ(box.count(), 3);
  EXPECT_EQ(box.currentText(), "Off");
  const int narrow = box.width();
  EXPECT_EQ(box.height(), 24);

  selection.set("Every 5 minutes");
  shown.settle();
  EXPECT_EQ(box.currentText(), "Every 5 minutes");
  const QFontMetricsF metrics(box.font());
  const auto qtWidth = [&](const char* title) {
    return std::ceil(metrics.boundingRect(QRectF(0, 0, 1e7, 1e7), 0, QString::fromUtf8(title)).width());
  };
  EXPECT_EQ(box.width() - narrow, int(qtWidth("Every 5 minutes") - qtWidth("Off")));
  EXPECT_GE(box.width(), box.sizeHint().width() - 1) << "as wide as Qt's own combo box for its widest title";

  selection.set("Off");
  shown.settle();
  EXPECT_EQ(box.width(), narrow);

  box.activated(2);
  shown.settle();
  EXPECT_EQ(picks, std::vector<std::string>{"Daily"});
}

TEST(InputControlsQt, TheInlineBadgePaintsTheControlFillOfItsScheme) {
  QtTestUi ui;
  const L10n l10n{kSourceBundle, testing::preferring("en"), nullptr};
  const Hotkey hotkey{40, Hotkey::Modifiers{Hotkey::Modifiers::command}};
  for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
    const auto badge = PinKeyCaps::inlineBadgeImage(hotkey, scheme, l10n, ui.measurer);
    const Size size = badge->size();
    QImage image(int(size.width), int(size.height), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      ui::qt::drawImage(painter, *badge, Rect{{0, 0}, size}, std::nullopt);
    }
    ui::ColorContext colors;
    colors.appearance.name = scheme == ColorScheme::dark ? ui::AppearanceName::darkAqua : ui::AppearanceName::aqua;
    const QColor fill = ui::qt::toQColor(PinNSColor::bgControl().resolved(colors));
    // Inside the outline, left of the centred text.
    const QColor sampled = image.pixelColor(2, int(size.height) / 2);
    EXPECT_NEAR(sampled.red(), fill.red(), 2) << int(scheme);
    EXPECT_NEAR(sampled.green(), fill.green(), 2) << int(scheme);
    EXPECT_NEAR(sampled.blue(), fill.blue(), 2) << int(scheme);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "the corners stay clear";
  }
}

// Writes down the key presses that reach a widget; a modifier key alone is no key press.
struct KeyWatcher : QObject {
  std::vector<int> keys;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt && key != Qt::Key_Meta) keys.push_back(key);
    return false;
  }
};

TEST(InputControlsQt, ARecordingRecorderTakesControlKAndNoOtherWidgetSeesIt) {
  QtTestUi ui;
  const L10n l10n{kSourceBundle, testing::preferring("en"), nullptr};
  std::vector<std::optional<Hotkey>> changes;
  std::string typed;
  ShownBody shown(ui, [&](const ui::DeclarativeEnvironment&) {
    const HotkeyRecorder recorder{std::nullopt, [&](std::optional<Hotkey> change) -> std::optional<std::string> {
                                    changes.push_back(change);
                                    return std::nullopt;
                                  }};
    return ui::VStack({ui::TextField("Name", typed, [&](const std::string& text) { typed = text; }),
                       recorder.view(*ui.context, l10n)})
        .withPadding(20);
  });
  auto& field = shown.only<ui::qt::RecorderField>();
  auto& text = shown.only<QLineEdit>();
  EXPECT_EQ(field.size(), QSize(132, 24));
  KeyWatcher watcher;
  text.installEventFilter(&watcher);

  QTest::mouseClick(&field, Qt::LeftButton);
  shown.settle();
  EXPECT_EQ(field.text().toStdString(), L10n::HotkeyRecorder(l10n).recording());
  // The user goes on into the text field: a click elsewhere does not end the recording.
  text.setFocus(Qt::MouseFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), &text);
  EXPECT_EQ(field.text().toStdString(), L10n::HotkeyRecorder(l10n).recording());

  // Qt gives the key to the focused field first; the recording's monitor takes it before.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
  shown.settle();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], (Hotkey{40, Hotkey::Modifiers{Hotkey::Modifiers::control}}));
  EXPECT_TRUE(watcher.keys.empty());
  EXPECT_NE(field.text().toStdString(), L10n::HotkeyRecorder(l10n).recording()) << "the recording ended";

  // Once it has ended, the field types again.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_K);
  EXPECT_EQ(watcher.keys, std::vector<int>{Qt::Key_K});
  EXPECT_EQ(text.text(), "k");
}

const ui::LaidOutNode* recorderFieldIn(const ui::LaidOutNode& laid) {
  if (laid.kind() == ui::NodeKind::hotkeyRecorder) return &laid;
  for (const auto& child : laid.children) {
    if (const auto* found = recorderFieldIn(child)) return found;
  }
  return nullptr;
}

TEST(InputControlsQt, TheClearButtonOverTheFieldTakesItsOwnClick) {
  QtTestUi ui;
  const L10n l10n{kSourceBundle, testing::preferring("en"), nullptr};
  ui::Observed<std::optional<Hotkey>> hotkey(ui.context->observation(), Hotkey{35, Hotkey::Modifiers{Hotkey::Modifiers::command}});
  std::vector<std::optional<Hotkey>> changes;
  ShownBody shown(ui, [&](const ui::DeclarativeEnvironment&) {
    const HotkeyRecorder recorder{hotkey.get(), [&](std::optional<Hotkey> change) -> std::optional<std::string> {
                                    changes.push_back(change);
                                    hotkey.set(change);
                                    return std::nullopt;
                                  }};
    return ui::VStack({recorder.view(*ui.context, l10n)}).withPadding(20);
  });
  const auto* laid = recorderFieldIn(shown.host->layout());
  ASSERT_TRUE(laid);
  ASSERT_EQ(laid->overlays.size(), 1u);
  const Rect clear = laid->overlays[0].frame;
  const QPoint at(int(clear.midX()), int(clear.midY()));
  auto& field = shown.only<ui::qt::RecorderField>();
  EXPECT_FALSE(field.mask().contains(at - field.pos())) << "the field leaves the button's place to it";

  QTest::mouseClick(shown.view, Qt::LeftButton, {}, at);
  shown.settle();
  EXPECT_EQ(changes, std::vector<std::optional<Hotkey>>{std::nullopt});
  EXPECT_NE(field.text().toStdString(), L10n::HotkeyRecorder(l10n).recording()) << "the click did not start a recording";
}

}  // namespace
}  // namespace zelvora
