// FakeWebEngine: the web port for tests, scripted by the test. A test emits each navigation event,
// posts script messages from a chosen world and frame, answers or holds evaluate and callAsync,
// makes store operations fail, and reads every call a view or the stores received. It keeps the
// port's own rules (only http and https load, argument checks, each completion once, pending
// calls failing on navigation, process end and teardown, a store in use cannot be removed).
// Completions run on a later turn of the main queue. Main actor only.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UI/Model/MainQueue.hpp"
#include "Platform/UI/Web/WebStores.hpp"
#include "Platform/UI/Web/WebView.hpp"

namespace zelvora::ui::testing {

class FakeWebEngine;

// A script the view was asked to run; `answered` once its completion has its result.
struct FakeScriptCall {
  enum class Kind { evaluate, callAsync };
  Kind kind = Kind::evaluate;
  std::string script;     // the source, or the async body
  std::string arguments;  // callAsync's JSON object
  WebContentWorld world;
  bool hasCompletion = false;
  bool answered = false;
};

class FakeWebView final : public WebView {
 public:
  FakeWebView(FakeWebEngine& engine, std::uint64_t generation, WebViewConfiguration configuration);
  ~FakeWebView() override;

  // --- The port ---
  std::uint64_t generation() const override { return generation_; }
  void setEventHandler(std::function<void(const WebViewEvent&)> handler) override { handler_ = std::move(handler); }
  Result<void, WebError> load(const WebURLRequest& request) override;
  void loadHTML(const std::string& html, const std::string& baseURL) override;
  void stopLoading() override;
  bool isLoading() const override { return loading_; }
  std::string url() const override { return url_; }
  void evaluate(const std::string& script, const WebContentWorld& world, WebScriptCompletion completion) override;
  void callAsync(const std::string& body, const std::string& argumentsJSON, const WebContentWorld& world,
                 WebScriptCompletion completion) override;
  void addUserScript(const WebUserScript& script) override;
  void removeAllUserScripts() override;
  void removeHandler(const std::string& name, const WebContentWorld& world) override;
  double pageZoom() const override { return zoom_; }
  void setPageZoom(double zoom) override;
  void snapshot(const Rect& rect, double widthPoints, bool afterUpdates, WebSnapshotCompletion completion) override;
  void setMediaSuspended(bool suspended) override;
  void setCardMenu(std::string title, std::function<std::shared_ptr<Menu>()> provider) override {
    cardMenuTitle_ = std::move(title);
    cardMenuProvider_ = std::move(provider);
  }
  std::shared_ptr<View> view() const override { return view_; }

  // --- Scripting ---
  // Delivers `event` with this view's generation (whatever the event carried). A commit of a new
  // document fails the pending script calls, as does the end of the content process; a finish or
  // a failure ends the load.
  void emit(WebViewEvent event);
  // A page posts `body` (JSON text) to handler `name` from `world`; delivered only when a handler
  // of that name is registered in that world. Answers whether it was delivered.
  bool post(const std::string& name, const WebContentWorld& world, bool isMainFrame, const std::string& body);
  // Answers the oldest unanswered script call that has a completion (evaluate or callAsync).
  void answerNext(Result<std::string, WebError> result);
  // Answers every script call from now on, by what `responder` says (none: hold it).
  void setScriptResponder(std::function<std::optional<Result<std::string, WebError>>(const FakeScriptCall&)> responder);
  void answerSnapshot(Result<Image, WebError> result);

  // --- What it received ---
  const WebViewConfiguration& configuration() const { return configuration_; }
  const std::vector<WebUserScript>& userScripts() const { return configuration_.userScripts; }
  const std::vector<WebMessageHandlerName>& handlers() const { return configuration_.handlers; }
  const std::vector<FakeScriptCall>& scriptCalls() const { return scriptCalls_; }
  // Every call, in order, as one line each ("load https://a", "stopLoading", "evaluate Zelvora ...").
  const std::vector<std::string>& calls() const { return calls_; }
  bool isMediaSuspended() const { return mediaSuspended_; }
  // The card menu a right click would offer now, and its title.
  const std::string& cardMenuTitle() const { return cardMenuTitle_; }
  std::shared_ptr<Menu> cardMenu() const { return cardMenuProvider_ ? cardMenuProvider_() : nullptr; }
  std::size_t pendingSnapshots() const { return snapshots_.size(); }

 private:
  void runScript(FakeScriptCall call, WebScriptCompletion completion);
  void failPending(WebError error);
  void complete(std::size_t index, Result<std::string, WebError> result);

  FakeWebEngine& engine_;
  std::uint64_t generation_;
  WebViewConfiguration configuration_;
  std::shared_ptr<View> view_;
  std::function<void(const WebViewEvent&)> handler_;
  std::string url_;
  double zoom_ = 1;
  bool loading_ = false;
  bool mediaSuspended_ = false;
  std::vector<FakeScriptCall> scriptCalls_;
  std::map<std::size_t, WebScriptCompletion> pending_;
  std::function<std::optional<Result<std::string, WebError>>(const FakeScriptCall&)> responder_;
  std::deque<WebSnapshotCompletion> snapshots_;
  std::vector<std::string> calls_;
  std::string cardMenuTitle_;
  std::function<std::shared_ptr<Menu>()> cardMenuProvider_;
};

class FakeWebEngine final : public WebEngine, public WebDataStoreRegistry {
 public:
  explicit FakeWebEngine(MainQueue& queue);
  ~FakeWebEngine() override;

  // --- The port ---
  std::shared_ptr<WebView> makeWebView(const WebViewConfiguration& configuration) override;
  WebDataStoreRegistry& dataStores() override { return *this; }
  void list(std::function<void(Result<std::vector<Uuid>, WebError>)> completion) override;
  void remove(const Uuid& store, WebDoneCompletion completion) override;
  void clear(const Uuid& store, WebDoneCompletion completion) override;
  WebCookieStore& cookies(const Uuid& store) override;

  // --- Scripting ---
  // The views made so far that still exist, oldest first.
  std::vector<std::shared_ptr<FakeWebView>> views() const;
  std::shared_ptr<FakeWebView> lastView() const;
  // The next store or cookie operation fails with `error` (queued: one failure each call).
  void failNextStoreOperation(WebError error) { storeFailures_.push_back(error); }
  // Every store and cookie call, one line each ("remove <uuid>", "cookies.set <uuid> name").
  const std::vector<std::string>& storeCalls() const { return storeCalls_; }
  // The jar of a store, as it stands.
  std::vector<WebHTTPCookie> jar(const Uuid& store) const;

  // For the views and jars: run work on a later turn; take the next scripted failure.
  MainQueue& queue() { return queue_; }
  std::optional<WebError> takeStoreFailure();
  void recordStoreCall(std::string line) { storeCalls_.push_back(std::move(line)); }
  void touchStore(const Uuid& store) { known_.emplace(store.text(), store); }

 private:
  class Jar;
  bool isInUse(const Uuid& store) const;

  MainQueue& queue_;
  std::uint64_t nextGeneration_ = 1;
  std::vector<std::weak_ptr<FakeWebView>> views_;
  std::map<std::string, Uuid> known_;
  std::map<std::string, std::unique_ptr<Jar>> jars_;
  std::deque<WebError> storeFailures_;
  std::vector<std::string> storeCalls_;
};

}  // namespace zelvora::ui::testing
