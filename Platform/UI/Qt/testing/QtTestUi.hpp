// The interface model over the Qt backend for tests: the runtime's manual clock (painting reads
// it), the Qt backend and modal runner, the fake pointer (or a pointer the test gives, such as the
// system's) and appearance, the Qt text measurer and a headless symbol catalogue. Declare it first
// in a test so it goes last. Also a plain coloured widget to embed. Test (GUI) thread only.
#pragma once

#include <QApplication>
#include <QImage>
#include <memory>

#include "Platform/Runtime/testing/TestEnv.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Qt/QtBackend.hpp"
#include "Platform/UI/Qt/QtModalRunner.hpp"
#include "Platform/UI/Qt/QtTextMeasurer.hpp"
#include "Platform/UI/Qt/QtWindowHost.hpp"
#include "Platform/UI/testing/FakeAppearance.hpp"
#include "Platform/UI/testing/FakePointer.hpp"

namespace zelvora::ui::qt::testing {

// What a UiContext over the Qt backend is built on in tests, whichever environment runs it.
struct QtTestServices {
  // Reads `systemPointer` where one is given, else the fake pointer.
  UiServices services(Pointer* systemPointer = nullptr) {
    Pointer& used = systemPointer ? *systemPointer : pointer;
    return UiServices{backend, runner, used, appearance, appearance, measurer, symbols};
  }

  QtBackend backend;
  QtModalRunner runner{backend};
  ui::testing::FakePointer pointer;
  ui::testing::FakeAppearance appearance;
  QtTextMeasurer measurer;
  NamedSymbolCatalog symbols;
};

struct QtTestUi : QtTestServices {
  explicit QtTestUi(Pointer* systemPointer = nullptr) {
    context = std::make_unique<UiContext>(env, services(systemPointer));
    backend.attach(*context);
  }
  ~QtTestUi() {
    context.reset();
    env.runUntilIdle();
  }

  // A shown window of `style` at `level` whose content view is `content` (sized to the window).
  std::shared_ptr<Window> show(const Rect& frame, WindowStyle style, int level, std::shared_ptr<View> content) {
    auto window = context->windows().makeWindow(frame, style);
    window->setLevel(level);
    window->setContentView(std::move(content));
    window->orderFrontRegardless();
    env.runUntilIdle();
    return window;
  }

  QtWindowHost& host(const Window& window) { return *backend.host(window.windowNumber()); }
  QImage grab(const Window& window) {
    QCoreApplication::processEvents();
    return host(window).grab().toImage().convertToFormat(QImage::Format_ARGB32);
  }

  runtime::TestEnv env;
  std::unique_ptr<UiContext> context;
};

// A plain widget filled with `colour`, to embed; whoever embeds it owns it.
inline QWidget* solidWidget(QColor colour) {
  auto* widget = new QWidget();
  widget->setAutoFillBackground(true);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  return widget;
}

}  // namespace zelvora::ui::qt::testing
