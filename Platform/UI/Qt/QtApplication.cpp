#include "Platform/UI/Qt/QtApplication.hpp"

#include <xcb/xcb.h>

#include <QApplication>
#include <QEvent>
#include <QSessionManager>
#include <cstdlib>

#include "Platform/UI/Qt/QtBackend.hpp"
#include "Platform/UI/Qt/QtWebEngineStartup.hpp"
#include "Platform/UI/Qt/QtMainLoop.hpp"
#include "Platform/UI/Qt/QtModalRunner.hpp"
#include "Platform/UI/Qt/QtSymbolCatalog.hpp"
#include "Platform/UI/Qt/QtSystemSources.hpp"
#include "Platform/UI/Qt/QtTextMeasurer.hpp"

namespace zelvora::ui::qt {

namespace {

// True when DISPLAY names an X server that accepts us.
bool xServerAnswers() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return false;
  xcb_connection_t* connection = xcb_connect(display, nullptr);
  const bool answers = connection && xcb_connection_has_error(connection) == 0;
  if (connection) xcb_disconnect(connection);
  return answers;
}

// Chooses the platform before Qt starts: the user's choice, else X11 when it answers, else
// offscreen. Returns whether a display is there.
bool chooseDisplay() {
  // A platform the user named is the display asked for, offscreen included.
  if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return true;
  if (xServerAnswers()) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  return false;
}

// Everything Qt must know before its application object exists: the display, and the web engine's
// safe start.
bool prepareStartup(int& argc, char** argv) {
  prepareWebEngineStartup(argc, argv);
  return chooseDisplay();
}

// Hears the application's locale-change events without taking them from anyone.
class LocaleChangeFilter final : public QObject {
 public:
  explicit LocaleChangeFilter(std::function<void()> handler) : handler_(std::move(handler)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange) handler_();
    return false;
  }

 private:
  std::function<void()> handler_;
};

}  // namespace

struct QtApplication::Impl {
  Impl(int& argc, char** argv, std::filesystem::path symbolsDirectory)
      : hasDisplay(prepareStartup(argc, argv)),
        application(argc, argv),
        loop(std::make_shared<QtMainLoop>()),
        runner(backend),
        symbols(std::move(symbolsDirectory)) {
    // Closing the last window does not end the application: only a quit request does.
    QApplication::setQuitOnLastWindowClosed(false);
  }

  bool hasDisplay;
  QApplication application;
  std::shared_ptr<QtMainLoop> loop;
  QtBackend backend;
  QtModalRunner runner;
  QtPointer pointer;
  QtAppearance appearance;
  QtTextMeasurer measurer;
  QtSymbolCatalog symbols;
};

QtApplication::QtApplication(int& argc, char** argv, std::filesystem::path symbolsDirectory)
    : impl_(std::make_unique<Impl>(argc, argv, std::move(symbolsDirectory))) {}

QtApplication::~QtApplication() = default;

bool QtApplication::hasDisplay() const { return impl_->hasDisplay; }

std::shared_ptr<runtime::MainLoop> QtApplication::mainLoop() const { return impl_->loop; }

UiServices QtApplication::services() {
  return UiServices{impl_->backend,    impl_->runner,   impl_->pointer, impl_->appearance,
                    impl_->appearance, impl_->measurer, impl_->symbols};
}

void QtApplication::attach(UiContext& context) { impl_->backend.attach(context); }

void QtApplication::onSessionEnd(std::function<void()> handler) {
  QObject::connect(&impl_->application, &QGuiApplication::commitDataRequest, &impl_->application,
                   [handler](QSessionManager&) { handler(); });
  QObject::connect(&impl_->application, &QCoreApplication::aboutToQuit, &impl_->application, handler);
}

void QtApplication::onLocaleChange(std::function<void()> handler) {
  // Owned by the application object, which deletes it with itself.
  auto* filter = new LocaleChangeFilter(std::move(handler));
  filter->setParent(&impl_->application);
  impl_->application.installEventFilter(filter);
}

void QtApplication::onApplicationActive(std::function<void()> handler) {
  QObject::connect(&impl_->application, &QGuiApplication::applicationStateChanged, &impl_->application,
                   [handler = std::move(handler)](Qt::ApplicationState state) {
                     if (state == Qt::ApplicationActive) handler();
                   });
}

void QtApplication::runQueuedWork() {
  for (int i = 0; i < 8; ++i) QCoreApplication::sendPostedEvents();
}

void QtApplication::discardQueuedWork() { QCoreApplication::removePostedEvents(nullptr); }

QtBackend& QtApplication::backend() { return impl_->backend; }

}  // namespace zelvora::ui::qt
