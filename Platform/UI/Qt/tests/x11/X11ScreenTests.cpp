// Under Xvfb and openbox, read back from the screen itself (what offscreen grabs cannot show):
// see-through windows show what lies below them with and without a compositing manager, a
// backing layer's opacity and transform reach its view's subviews, the HUD material keeps its
// rounded corners, a swapped live surface shows, an alert stands above floating panels, frames
// far outside X11's coordinates are clamped, embedded widgets stay inside their masking
// container, the clipboard is the system's, and buttons held over other applications are seen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDialog>
#include <QScopeGuard>
#include <QTimer>
#include <limits>

#include "Platform/UI/Model/Layer.hpp"
#include "Platform/UI/Model/VisualEffectView.hpp"
#include "Platform/UI/Qt/QtSystemSources.hpp"
#include "Platform/UI/Qt/testing/ForeignClipboard.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"
#include "Platform/UI/Qt/testing/X11Probe.hpp"
#include "Platform/UI/Qt/testing/X11TestSession.hpp"
#include "Platform/UI/Qt/testing/X11TestViews.hpp"

namespace zelvora::ui::qt {
namespace {

using testing::QtTestUi;
using testing::waitUntil;
using testing::X11Probe;
using testing::X11TestSession;
using testing::xid;

const QColor kRoot(0, 200, 80);
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
// A bounded wait for what the screen shows next (a real server takes milliseconds).
constexpr int kScreenLimitMs = 5000;

bool near(QColor a, QColor b, int tolerance = 10) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

WindowStyle panel() { return WindowStyle{.nonActivating = true, .keyPolicy = KeyPolicy::never}; }

// A shown window that paints only what its views paint.
std::shared_ptr<Window> showSeeThrough(QtTestUi& ui, const Rect& frame, int level, std::shared_ptr<View> content) {
  auto window = ui.context->windows().makeWindow(frame, panel());
  window->setLevel(level);
  window->setOpaque(false);
  window->setBackgroundColor(Color::clear());
  window->setContentView(std::move(content));
  window->orderFrontRegardless();
  ui.env.runUntilIdle();
  return window;
}

std::shared_ptr<Layer> layerFilling(QtTestUi& ui, Size size, std::optional<Color> fill) {
  auto layer = Layer::make(ui.context->compositor());
  layer->setFrame({0, 0, size.width, size.height});
  layer->update([&](LayerState& s) { s.backgroundColor = fill; });
  return layer;
}

// Where the window's content is on the screen, once it is mapped there.
QRect onScreen(QtTestUi& ui, X11Probe& x, const Window& window) {
  EXPECT_TRUE(waitUntil([&] { return x.isViewable(xid(ui, window)); }));
  return x.geometry(xid(ui, window));
}

// Waits until the screen shows `colour` at `point`; the colour seen last on failure.
::testing::AssertionResult showsAt(X11Probe& x, QPoint point, QColor colour) {
  QColor seen;
  if (waitUntil([&] { return near(seen = x.screenPixel(point.x(), point.y()), colour); }, kScreenLimitMs)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "at " << point.x() << "," << point.y() << " the screen shows "
                                       << seen.name().toStdString() << ", not " << colour.name().toStdString();
}

class X11Screen : public ::testing::Test {
 protected:
  void SetUp() override { x.setRootColour(kRoot); }

  QtTestUi ui;
  X11Probe x{X11TestSession::get().display()};
};

TEST_F(X11Screen, SeeThroughWindowsShowWhatLiesBelowWithAndWithoutACompositingManager) {
  auto rounded = layerFilling(ui, {120, 80}, kRed);
  rounded->update([](LayerState& s) {
    s.cornerRadius = 20;
    s.masksToBounds = true;
  });
  auto content = std::make_shared<View>(Rect{0, 0, 120, 80});
  content->setLayer(rounded);
  auto hud = showSeeThrough(ui, {100, 300, 120, 80}, WindowLevel::floating, content);
  const QRect shown = onScreen(ui, x, *hud);
  EXPECT_TRUE(showsAt(x, shown.center(), Qt::red));
  EXPECT_TRUE(showsAt(x, shown.topLeft() + QPoint(2, 2), kRoot));
  EXPECT_TRUE(showsAt(x, shown.bottomRight() - QPoint(2, 2), kRoot));

  // A full-screen overlay that paints one small square leaves the rest of the screen as it was.
  auto square = std::make_shared<View>(Rect{0, 0, 1280, 800});
  auto squareLayer = layerFilling(ui, {20, 20}, kBlue);
  squareLayer->setFrame({600, 400, 20, 20});
  square->setLayer(layerFilling(ui, {1280, 800}, std::nullopt));
  square->layer()->addSublayer(squareLayer);
  auto overlay = showSeeThrough(ui, {0, 0, 1280, 800}, WindowLevel::screenSaver, square);
  overlay->setIgnoresMouseEvents(true);
  const QRect cover = onScreen(ui, x, *overlay);
  EXPECT_TRUE(showsAt(x, cover.topLeft() + QPoint(610, 390), Qt::blue));
  EXPECT_TRUE(showsAt(x, shown.center(), Qt::red));
  EXPECT_TRUE(showsAt(x, shown.topLeft() + QPoint(2, 2), kRoot));
  overlay->close();
  ui.env.runUntilIdle();

  // With a compositing manager the window keeps its alpha (a 32-bit visual) and no shape.
  const auto hudWindow = xid(ui, *hud);
  ASSERT_TRUE(x.isBoundingShaped(hudWindow));
  EXPECT_EQ(x.depth(hudWindow), 32);
  x.claimCompositorSelection();
  content->setNeedsDisplay();
  ui.env.runUntilIdle();
  EXPECT_TRUE(waitUntil([&] { return !x.isBoundingShaped(hudWindow); }, kScreenLimitMs));
  x.releaseCompositorSelection();
  content->setNeedsDisplay();
  ui.env.runUntilIdle();
  EXPECT_TRUE(waitUntil([&] { return x.isBoundingShaped(hudWindow); }, kScreenLimitMs));
}

TEST_F(X11Screen, ABackingLayersOpacityAndScaleReachItsSubviews) {
  auto content = std::make_shared<View>(Rect{0, 0, 200, 100});
  auto backing = layerFilling(ui, {200, 100}, std::nullopt);
  content->setLayer(backing);
  auto leftQuarter = testing::filledView(ui, {50, 100}, kRed);
  content->addSubview(leftQuarter);
  auto window = showSeeThrough(ui, {100, 500, 200, 100}, WindowLevel::normal, content);
  const QRect shown = onScreen(ui, x, *window);
  const QPoint left = shown.topLeft() + QPoint(10, 50);
  EXPECT_TRUE(showsAt(x, left, Qt::red));

  // Halved about the middle: the quarter now covers 50..75.
  backing->setTransform(Transform3D::scale(0.5, 0.5));
  ui.env.runUntilIdle();
  EXPECT_TRUE(showsAt(x, left, kRoot));
  EXPECT_TRUE(showsAt(x, shown.topLeft() + QPoint(60, 50), Qt::red));

  backing->setTransform(Transform3D::identity());
  backing->setOpacity(0);
  ui.env.runUntilIdle();
  EXPECT_TRUE(showsAt(x, left, kRoot));
  backing->setOpacity(1);
  ui.env.runUntilIdle();
  EXPECT_TRUE(showsAt(x, left, Qt::red));
}

TEST_F(X11Screen, TheHudMaterialKeepsItsLayersRoundedCorners) {
  auto material = std::make_shared<VisualEffectView>(Rect{0, 0, 120, 80});
  material->material = Material::hudWindow;
  auto layer = layerFilling(ui, {120, 80}, std::nullopt);
  layer->update([](LayerState& s) {
    s.cornerRadius = 20;
    s.masksToBounds = true;
  });
  material->setLayer(layer);
  auto window = showSeeThrough(ui, {400, 300, 120, 80}, WindowLevel::floating, material);
  const QRect shown = onScreen(ui, x, *window);
  EXPECT_TRUE(waitUntil([&] { return x.screenPixel(shown.center().x(), shown.center().y()).lightness() < 60; },
                        kScreenLimitMs));
  EXPECT_TRUE(showsAt(x, shown.topLeft() + QPoint(2, 2), kRoot));
  EXPECT_TRUE(showsAt(x, shown.topRight() + QPoint(-2, 2), kRoot));
}

std::shared_ptr<const PixelImage> solidSurface(QColor colour) {
  auto surface = std::make_shared<PixelImage>(4, 4);
  auto bytes = surface->bytes();
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    // Qt's premultiplied 32-bit layout: blue, green, red, alpha in memory.
    bytes[i] = static_cast<std::uint8_t>(colour.blue());
    bytes[i + 1] = static_cast<std::uint8_t>(colour.green());
    bytes[i + 2] = static_cast<std::uint8_t>(colour.red());
    bytes[i + 3] = 255;
  }
  return surface;
}

TEST_F(X11Screen, ASwappedLiveSurfaceShowsAtTheNextPaint) {
  auto content = std::make_shared<View>(Rect{0, 0, 100, 100});
  auto layer = layerFilling(ui, {100, 100}, std::nullopt);
  layer->surface = solidSurface(Qt::red);
  content->setLayer(layer);
  auto window = ui.show({700, 300, 100, 100}, panel(), WindowLevel::normal, content);
  const QRect shown = onScreen(ui, x, *window);
  EXPECT_TRUE(showsAt(x, shown.center(), Qt::red));
  layer->surface = solidSurface(Qt::blue);
  ui.env.runUntilIdle();
  EXPECT_TRUE(showsAt(x, shown.center(), Qt::blue));
}

TEST_F(X11Screen, AnAlertStandsAboveFloatingPanelsWhileItRuns) {
  auto cover = ui.show({0, 0, 1280, 800}, panel(), WindowLevel::floating, testing::filledView(ui, {1280, 800}, kBlue));
  onScreen(ui, x, *cover);
  bool checked = false;
  QTimer::singleShot(0, [&] {
    QWidget* alert = nullptr;
    const bool mapped = waitUntil([&] {
      alert = QApplication::activeModalWidget();
      return alert && x.isViewable(static_cast<xcb_window_t>(alert->winId()));
    });
    ASSERT_TRUE(alert);
    auto answer = qScopeGuard([&] { qobject_cast<QDialog*>(alert)->done(alertFirstButtonReturn); });
    ASSERT_TRUE(mapped);
    const QRect area = x.geometry(static_cast<xcb_window_t>(alert->winId()));
    const QColor background = alert->palette().color(QPalette::Window);
    EXPECT_TRUE(showsAt(x, area.topLeft() + QPoint(3, 3), background));
    EXPECT_TRUE(showsAt(x, area.bottomRight() - QPoint(3, 3), background));
    // Another reorder of our windows while it runs leaves it on top.
    cover->orderFrontRegardless();
    ui.env.runUntilIdle();
    EXPECT_TRUE(showsAt(x, area.topLeft() + QPoint(3, 3), background));
    checked = true;
  });
  AlertSpec spec;
  spec.message = "Delete the deck?";
  spec.buttons = {"Delete", "Cancel"};
  const auto result = ui.context->alerts().runModal(spec);
  EXPECT_TRUE(checked);
  EXPECT_EQ(result.response, alertFirstButtonReturn);
}

TEST_F(X11Screen, FramesOutsideX11sCoordinatesAreClampedAndNonFiniteOnesIgnored) {
  auto window = ui.show({100, 100, 100, 100}, panel(), WindowLevel::screenSaver, testing::filledView(ui, {100, 100}, kRed));
  onScreen(ui, x, *window);
  const auto id = xid(ui, *window);
  window->setFrame({0, 0, 3e9, 100});
  ui.env.runUntilIdle();
  EXPECT_TRUE(waitUntil([&] { return x.geometry(id) == QRect(0, 700, 32767, 100); }, kScreenLimitMs))
      << x.geometry(id).x() << "," << x.geometry(id).y() << " " << x.geometry(id).width();
  window->setFrame({100, 100, 100, 100});
  ui.env.runUntilIdle();
  EXPECT_TRUE(waitUntil([&] { return x.geometry(id) == QRect(100, 600, 100, 100); }, kScreenLimitMs));
  window->setFrame({std::numeric_limits<double>::quiet_NaN(), 0, 100, 100});
  ui.env.runUntilIdle();
  QCoreApplication::processEvents();
  EXPECT_EQ(x.geometry(id), QRect(100, 600, 100, 100));
}

TEST_F(X11Screen, AnEmbedClippedByItsContainerLeavesThePixelsOutsideAndHidesAtAlphaZero) {
  // A white window whose middle half masks to bounds; the embedded red widget sticks out of it.
  auto content = testing::filledView(ui, {200, 100}, Color::white());
  auto container = std::make_shared<View>(Rect{50, 0, 100, 100});
  auto clip = layerFilling(ui, {100, 100}, std::nullopt);
  clip->update([](LayerState& s) { s.masksToBounds = true; });
  container->setLayer(clip);
  auto embedded = std::make_shared<View>(Rect{50, 0, 100, 100});
  container->addSubview(embedded);
  content->addSubview(container);
  auto window = ui.show({300, 300, 200, 100}, panel(), WindowLevel::normal, content);
  auto* widget = testing::solidWidget(Qt::red);
  ui.backend.embed(*window, embedded, widget);
  const QRect shown = onScreen(ui, x, *window);
  EXPECT_TRUE(showsAt(x, shown.topLeft() + QPoint(120, 50), Qt::red));
  for (const int outside : {155, 180, 198}) EXPECT_TRUE(showsAt(x, shown.topLeft() + QPoint(outside, 50), Qt::white));

  clip->setOpacity(0);
  ui.env.runUntilIdle();
  EXPECT_TRUE(showsAt(x, shown.topLeft() + QPoint(120, 50), Qt::white));
  EXPECT_TRUE(widget->isVisible());
}

TEST_F(X11Screen, ThePasteboardIsTheSystemClipboard) {
  auto& pasteboard = ui.context->pasteboard();
  pasteboard.clearContents();
  const std::string png = "\x89PNG\r\n\x1a\n-not-really";
  ASSERT_TRUE(pasteboard.writeItems({PasteboardItem::text("Pinned ✓"),
                                     {PasteboardType::fileURL, {}},
                                     {PasteboardType::png, std::vector<std::uint8_t>(png.begin(), png.end())}}));
  EXPECT_EQ(x.clipboard("UTF8_STRING"), QByteArray("Pinned ✓"));
  EXPECT_EQ(x.clipboard("image/png"), QByteArray(png.data(), static_cast<qsizetype>(png.size())));

  pasteboard.clearContents();
  const std::string url = "file:///tmp/a%20b.png";
  pasteboard.writeItems({{PasteboardType::fileURL, std::vector<std::uint8_t>(url.begin(), url.end())}});
  const auto uris = x.clipboard("text/uri-list");
  ASSERT_TRUE(uris);
  EXPECT_TRUE(uris->startsWith(QByteArray::fromStdString(url))) << uris->toStdString();

  // What another program puts there is what the pasteboard reads.
  const auto before = pasteboard.changeCount();
  QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
  EXPECT_EQ(pasteboard.string(), "from elsewhere");
  EXPECT_GT(pasteboard.changeCount(), before);
}

TEST_F(X11Screen, ThePasteboardReadsWhatAnotherApplicationCopied) {
  QImage picture(2, 1, QImage::Format_RGB32);
  picture.fill(Qt::green);
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(picture.save(&buffer, "BMP"));
  struct Case {
    const char* name;
    std::map<std::string, QByteArray> offered;
    PasteboardType type;
    std::string expected;  // empty: a picture to compare
  };
  const Case cases[] = {
      {"text", {{"UTF8_STRING", "copied elsewhere ✓"}}, PasteboardType::string, "copied elsewhere ✓"},
      {"files", {{"text/uri-list", "file:///tmp/one.png\r\nfile:///tmp/two%20words.png\r\n"}}, PasteboardType::fileURL,
       "file:///tmp/one.png"},
      {"PNG", {{"image/png", "\x89PNG-bytes"}}, PasteboardType::png, "\x89PNG-bytes"},
      {"a picture of another kind", {{"image/bmp", bmp}}, PasteboardType::png, ""},
  };
  auto& pasteboard = ui.context->pasteboard();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = pasteboard.changeCount();
    testing::ForeignClipboard other(X11TestSession::get().display(), c.offered);
    ASSERT_TRUE(waitUntil([&] { return other.ownsClipboard(); }));
    EXPECT_TRUE(waitUntil([&] { return pasteboard.changeCount() > before; }, kScreenLimitMs));
    const auto items = pasteboard.items();
    const auto found = std::find_if(items.begin(), items.end(), [&](const PasteboardItem& item) { return item.type == c.type; });
    ASSERT_NE(found, items.end());
    if (c.expected.empty()) {
      // Handed over as PNG: the same picture.
      QImage read;
      ASSERT_TRUE(read.loadFromData(found->bytes.data(), static_cast<int>(found->bytes.size()), "PNG"));
      EXPECT_EQ(read.pixelColor(1, 0), QColor(Qt::green));
    } else {
      EXPECT_EQ(pasteboard.string(c.type), c.expected);
    }
  }
}

TEST_F(X11Screen, AButtonHeldOverAnotherApplicationsWindowIsSeen) {
  const auto foreign = x.showWindow(QRect(900, 100, 100, 100), Qt::gray);
  ASSERT_TRUE(waitUntil([&] { return x.isViewable(foreign); }));
  QtPointer pointer;
  x.press(950, 150, 1);
  EXPECT_TRUE(waitUntil([&] { return pointer.pressedMouseButtons() == 1u; }, kScreenLimitMs));
  x.release(1);
  x.press(950, 150, 3);
  EXPECT_TRUE(waitUntil([&] { return pointer.pressedMouseButtons() == 2u; }, kScreenLimitMs));
  x.release(3);
  EXPECT_TRUE(waitUntil([&] { return pointer.pressedMouseButtons() == 0u; }, kScreenLimitMs));
  x.destroyWindow(foreign);
}

}  // namespace
}  // namespace zelvora::ui::qt
