// QtWebView: the web port's view on Qt WebEngine 6.4. One page (in its data store's profile) shown
// by a QWebEngineView embedded where its model view sits. What the engine lacks is emulated:
// handlers through a web channel and a shim in the application's world, async calls answered over
// that channel, the main-frame status and commit put together from the load's end and the shim's
// "document created", long HTML moved in chunks, zoom kept at or above the engine's minimum, the
// load time-out on the project clock, and media suspension by muting plus a world script. GUI
// thread (the main actor) only.
#pragma once

#include <QPointer>
#include <QWebEngineView>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Platform/UI/Model/MainQueue.hpp"
#include "Platform/UI/Web/WebLoadSequencer.hpp"
#include "Platform/UI/Web/WebView.hpp"

class QWebEngineProfile;
class QWebEngineLoadingInfo;
class QWebChannel;

namespace zelvora::ui::qt {

class QtBackend;
class QtWebBridge;
class QtWebPage;
class QtWebHostView;

class QtWebView final : public WebView {
 public:
  static constexpr double minimumZoom = 0.25;
  static constexpr double maximumZoom = 5.0;
  // setHtml carries the document in a data URL, which the engine refuses from about 2 MB.
  static constexpr std::size_t largestInlineHTML = 1'900'000;
  static constexpr std::size_t htmlChunkBytes = 1 << 20;

  QtWebView(MainQueue& queue, QWebEngineProfile& profile, QtBackend* backend, std::uint64_t generation,
            const WebViewConfiguration& configuration);
  ~QtWebView() override;

  std::uint64_t generation() const override { return generation_; }
  void setEventHandler(std::function<void(const WebViewEvent&)> handler) override { handler_ = std::move(handler); }
  Result<void, WebError> load(const WebURLRequest& request) override;
  void loadHTML(const std::string& html, const std::string& baseURL) override;
  void stopLoading() override;
  bool isLoading() const override { return loads_.isLoading() || swapping_; }
  std::string url() const override;
  void evaluate(const std::string& script, const WebContentWorld& world, WebScriptCompletion completion) override;
  void callAsync(const std::string& body, const std::string& argumentsJSON, const WebContentWorld& world,
                 WebScriptCompletion completion) override;
  void addUserScript(const WebUserScript& script) override;
  void removeAllUserScripts() override;
  void removeHandler(const std::string& name, const WebContentWorld& world) override;
  double pageZoom() const override;
  void setPageZoom(double zoom) override;
  void snapshot(const Rect& rect, double widthPoints, bool afterUpdates, WebSnapshotCompletion completion) override;
  void setMediaSuspended(bool suspended) override;
  void setCardMenu(std::string title, std::function<std::shared_ptr<Menu>()> provider) override;
  std::shared_ptr<View> view() const override;

  const std::string& dataStore() const { return dataStore_; }
  // The engine's widget, for tests and the embedding.
  QWebEngineView* widget() const { return widget_.data(); }
  // The id of the render process, 0 when none runs.
  qint64 renderProcessId() const;

  // For the engine: a download the page started was refused.
  void downloadRefused();

 private:
  int worldId(const WebContentWorld& world);
  void installShim();
  void installUserScript(const WebUserScript& script);
  void onLoadingChanged(const QWebEngineLoadingInfo& info);
  void showContextMenu(const QPoint& position);
  void onDocumentCreated();
  void emitLoadEvents(std::vector<WebViewEvent> events);
  void onPost(const std::string& name, const std::string& body, bool isMainFrame);
  void onReply(int id, const std::string& answer);
  void startLargeHTMLTransfer();
  void emitEvent(WebViewEvent event);
  int addPending(WebScriptCompletion completion);
  void completePending(int id, Result<std::string, WebError> result);
  void failPending(WebError error);

  MainQueue& queue_;
  QWebEngineProfile& profile_;
  QtBackend* backend_;  // none: the card menu shows no pictures
  std::uint64_t generation_;
  std::string dataStore_;
  WebContentWorld channelWorld_;
  std::vector<WebMessageHandlerName> handlers_;
  std::vector<WebUserScript> userScripts_;
  std::map<std::string, int> worldIds_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::string cardMenuTitle_;
  std::function<std::shared_ptr<Menu>()> cardMenuProvider_;
  std::unique_ptr<QtWebBridge> bridge_;
  std::unique_ptr<QWebChannel> channel_;
  std::unique_ptr<QtWebPage> page_;
  QPointer<QWebEngineView> widget_;
  std::shared_ptr<QtWebHostView> hostView_;
  std::function<void(const WebViewEvent&)> handler_;
  WebLoadSequencer loads_;
  ScheduledWork loadTimeout_;
  std::optional<std::string> pendingHTML_;
  bool swapping_ = false;
  std::map<int, WebScriptCompletion> pending_;
  int nextCallId_ = 1;
};

}  // namespace zelvora::ui::qt
