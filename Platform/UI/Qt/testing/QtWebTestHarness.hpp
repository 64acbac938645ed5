// Web views on the real engine for tests, offscreen: the Qt interface on the manual clock, a
// loopback HTTP server, a temporary data folder and the engine, with a loop that runs Qt's events
// and the main actor's work until a condition holds (the engine works in other processes, so
// waiting for it is waiting for an outside event, bounded by a deadline). Test (GUI) thread only.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>

#include "Platform/UI/Model/View.hpp"
#include "Platform/UI/Qt/QtWebEngine.hpp"
#include "Platform/UI/Qt/QtWebView.hpp"
#include "Platform/UI/Qt/testing/LoopbackHttpServer.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"
#include "Platform/UI/Web/tests/WebPortTestSupport.hpp"

namespace zelvora::ui::qt::testing {

class TemporaryDataFolder {
 public:
  TemporaryDataFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("zelvora-web-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TemporaryDataFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  TemporaryDataFolder(const TemporaryDataFolder&) = delete;
  TemporaryDataFolder& operator=(const TemporaryDataFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class QtWebHarness : public contract::WebPortHarness {
 public:
  static constexpr int deadlineMilliseconds = 20000;

  QtWebHarness() {
    server.serve("/plain", {200, "<!DOCTYPE html><title>plain</title><p>plain page</p>"});
  }

  WebEngine& engine() override { return webEngine; }

  bool runUntil(const std::function<bool()>& done) override {
    QDeadlineTimer deadline(deadlineMilliseconds);
    while (!deadline.hasExpired()) {
      ui.env.runUntilIdle();
      if (done()) return true;
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    ui.env.runUntilIdle();
    return done();
  }

  void settle() override {
    for (int round = 0; round < 5; ++round) {
      QCoreApplication::processEvents();
      ui.env.runUntilIdle();
    }
  }

  void loadPlainPage(WebView& view) override { loadAndWait(view, server.url("/plain")); }

  void loadAndWait(WebView& view, const std::string& url) {
    ASSERT_TRUE(view.load({url}).has_value()) << url;
    ASSERT_TRUE(runUntil([&] { return !view.isLoading(); })) << url;
  }

  void pagePosts(WebView& view, const WebContentWorld& world, const std::string& name,
                 const std::string& body) override {
    const std::string literal = nlohmann::json(body).dump();
    view.evaluate("window.webkit.messageHandlers['" + name + "'].postMessage(JSON.parse(" + literal + ")); true;",
                  world, nullptr);
  }

  // The view shown in a window of its own, so that the page paints and animates.
  std::shared_ptr<Window> show(WebView& view, Size size = {800, 600}) {
    auto content = std::make_shared<View>();
    auto window = ui.show(Rect{100, 100, size.width, size.height}, WindowStyle{}, 0, content);
    view.setFrame(Rect{0, 0, size.width, size.height});
    content->addSubview(view.view());
    ui.env.runUntilIdle();
    QCoreApplication::processEvents();
    return window;
  }

  // The JSON text of what `script` gives in `world` (an empty text when it failed).
  std::string evaluateAndWait(WebView& view, const std::string& script, const WebContentWorld& world) {
    contract::CompletionProbe<std::string> probe;
    view.evaluate(script, world, probe.completion());
    if (!runUntil([&] { return probe.calls > 0; }) || !probe.result->has_value()) return {};
    return **probe.result;
  }

  QtTestUi ui;
  LoopbackHttpServer server;
  TemporaryDataFolder data;
  QtWebEngine webEngine{ui.context->queue(), data.path(), &ui.backend};
};

}  // namespace zelvora::ui::qt::testing
