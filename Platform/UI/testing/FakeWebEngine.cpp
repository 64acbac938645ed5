#include "Platform/UI/testing/FakeWebEngine.hpp"

#include <algorithm>

#include "Platform/UI/Model/View.hpp"
#include "Platform/UI/Web/WebPortRules.hpp"

namespace zelvora::ui::testing {
namespace {

std::string worldLabel(const WebContentWorld& world) { return world.isPage() ? "page" : world.name; }

bool sameIdentity(const WebHTTPCookie& left, const WebHTTPCookie& right) {
  return left.name == right.name && left.domain == right.domain && left.path == right.path;
}

}  // namespace

// --- FakeWebView ---

FakeWebView::FakeWebView(FakeWebEngine& engine, std::uint64_t generation, WebViewConfiguration configuration)
    : engine_(engine), generation_(generation), configuration_(std::move(configuration)),
      view_(std::make_shared<View>()) {}

FakeWebView::~FakeWebView() { failPending(WebError::viewClosed); }

Result<void, WebError> FakeWebView::load(const WebURLRequest& request) {
  calls_.push_back("load " + request.url);
  if (!isLoadableURL(request.url)) return make_unexpected(WebError::schemeRefused);
  failPending(WebError::navigatedAway);
  url_ = request.url;
  loading_ = true;
  return {};
}

void FakeWebView::loadHTML(const std::string& html, const std::string& baseURL) {
  calls_.push_back("loadHTML " + baseURL + " " + std::to_string(html.size()));
  failPending(WebError::navigatedAway);
  url_ = baseURL;
  loading_ = true;
}

void FakeWebView::stopLoading() { calls_.push_back("stopLoading"); }

void FakeWebView::evaluate(const std::string& script, const WebContentWorld& world, WebScriptCompletion completion) {
  calls_.push_back("evaluate " + worldLabel(world) + " " + script);
  runScript({FakeScriptCall::Kind::evaluate, script, {}, world, static_cast<bool>(completion), false},
            std::move(completion));
}

void FakeWebView::callAsync(const std::string& body, const std::string& argumentsJSON, const WebContentWorld& world,
                            WebScriptCompletion completion) {
  calls_.push_back("callAsync " + worldLabel(world) + " " + body);
  if (!parseCallArguments(argumentsJSON)) {
    engine_.queue().post([completion = std::move(completion)] {
      if (completion) completion(make_unexpected(WebError::invalidArguments));
    });
    return;
  }
  runScript({FakeScriptCall::Kind::callAsync, body, argumentsJSON, world, static_cast<bool>(completion), false},
            std::move(completion));
}

void FakeWebView::runScript(FakeScriptCall call, WebScriptCompletion completion) {
  const std::size_t index = scriptCalls_.size();
  scriptCalls_.push_back(call);
  if (completion) pending_.emplace(index, std::move(completion));
  if (!responder_) return;
  if (auto answer = responder_(call)) complete(index, std::move(*answer));
}

void FakeWebView::complete(std::size_t index, Result<std::string, WebError> result) {
  scriptCalls_[index].answered = true;
  auto found = pending_.find(index);
  if (found == pending_.end()) return;
  engine_.queue().post([completion = std::move(found->second), result = std::move(result)] { completion(result); });
  pending_.erase(found);
}

void FakeWebView::answerNext(Result<std::string, WebError> result) {
  if (pending_.empty()) return;
  complete(pending_.begin()->first, std::move(result));
}

void FakeWebView::setScriptResponder(
    std::function<std::optional<Result<std::string, WebError>>(const FakeScriptCall&)> responder) {
  responder_ = std::move(responder);
}

void FakeWebView::failPending(WebError error) {
  const auto indices = [&] {
    std::vector<std::size_t> keys;
    for (const auto& entry : pending_) keys.push_back(entry.first);
    return keys;
  }();
  for (std::size_t index : indices) complete(index, make_unexpected(error));
  while (!snapshots_.empty()) {
    engine_.queue().post([completion = std::move(snapshots_.front()), error] { completion(make_unexpected(error)); });
    snapshots_.pop_front();
  }
}

void FakeWebView::addUserScript(const WebUserScript& script) {
  calls_.push_back("addUserScript " + worldLabel(script.world));
  configuration_.userScripts.push_back(script);
}

void FakeWebView::removeAllUserScripts() {
  calls_.push_back("removeAllUserScripts");
  configuration_.userScripts.clear();
}

void FakeWebView::removeHandler(const std::string& name, const WebContentWorld& world) {
  calls_.push_back("removeHandler " + worldLabel(world) + " " + name);
  std::erase(configuration_.handlers, WebMessageHandlerName{world, name});
}

void FakeWebView::setPageZoom(double zoom) {
  calls_.push_back("setPageZoom " + std::to_string(zoom));
  zoom_ = zoom;
}

void FakeWebView::snapshot(const Rect& rect, double widthPoints, bool afterUpdates, WebSnapshotCompletion completion) {
  calls_.push_back("snapshot " + std::to_string(rect.width()) + "x" + std::to_string(rect.height()) + " " +
                   std::to_string(widthPoints) + (afterUpdates ? " afterUpdates" : ""));
  snapshots_.push_back(std::move(completion));
}

void FakeWebView::answerSnapshot(Result<Image, WebError> result) {
  if (snapshots_.empty()) return;
  engine_.queue().post([completion = std::move(snapshots_.front()), result = std::move(result)] { completion(result); });
  snapshots_.pop_front();
}

void FakeWebView::setMediaSuspended(bool suspended) {
  calls_.push_back(suspended ? "suspendMedia" : "resumeMedia");
  mediaSuspended_ = suspended;
}

void FakeWebView::emit(WebViewEvent event) {
  std::visit([&](auto& value) { value.generation = generation_; }, event);
  if (std::holds_alternative<web_event::DidCommit>(event)) failPending(WebError::navigatedAway);
  if (std::holds_alternative<web_event::ProcessTerminated>(event)) failPending(WebError::processTerminated);
  if (std::holds_alternative<web_event::DidFinish>(event) || std::holds_alternative<web_event::DidFail>(event) ||
      std::holds_alternative<web_event::ProcessTerminated>(event)) {
    loading_ = false;
  }
  if (handler_) handler_(event);
}

bool FakeWebView::post(const std::string& name, const WebContentWorld& world, bool isMainFrame, const std::string& body) {
  const bool registered = std::find(configuration_.handlers.begin(), configuration_.handlers.end(),
                                    WebMessageHandlerName{world, name}) != configuration_.handlers.end();
  if (!registered) return false;
  if (handler_) handler_(web_event::ScriptMessage{generation_, name, world, isMainFrame, body});
  return true;
}

// --- The stores ---

class FakeWebEngine::Jar final : public WebCookieStore {
 public:
  Jar(FakeWebEngine& engine, Uuid store) : engine_(engine), store_(std::move(store)) {}

  void getAll(std::function<void(Result<std::vector<WebHTTPCookie>, WebError>)> completion) override {
    engine_.recordStoreCall("cookies.getAll " + store_.text());
    finish(std::move(completion), cookies_);
  }
  void set(const WebHTTPCookie& cookie, WebDoneCompletion completion) override {
    engine_.recordStoreCall("cookies.set " + store_.text() + " " + cookie.name);
    if (engine_.takeStoreFailure()) return fail(std::move(completion));
    engine_.touchStore(store_);
    std::erase_if(cookies_, [&](const WebHTTPCookie& kept) { return sameIdentity(kept, cookie); });
    cookies_.push_back(cookie);
    engine_.queue().post([completion = std::move(completion)] { completion({}); });
  }
  void remove(const WebHTTPCookie& cookie, WebDoneCompletion completion) override {
    engine_.recordStoreCall("cookies.remove " + store_.text() + " " + cookie.name);
    if (engine_.takeStoreFailure()) return fail(std::move(completion));
    std::erase_if(cookies_, [&](const WebHTTPCookie& kept) { return sameIdentity(kept, cookie); });
    engine_.queue().post([completion = std::move(completion)] { completion({}); });
  }

  void clear() { cookies_.clear(); }
  const std::vector<WebHTTPCookie>& cookies() const { return cookies_; }

 private:
  template <class Completion, class Value>
  void finish(Completion completion, const Value& value) {
    if (auto failure = engine_.takeStoreFailure()) {
      engine_.queue().post([completion = std::move(completion), failure] { completion(make_unexpected(*failure)); });
      return;
    }
    engine_.queue().post([completion = std::move(completion), value] { completion(value); });
  }
  void fail(WebDoneCompletion completion) {
    engine_.queue().post([completion = std::move(completion)] { completion(make_unexpected(WebError::storeFailed)); });
  }

  FakeWebEngine& engine_;
  Uuid store_;
  std::vector<WebHTTPCookie> cookies_;
};

FakeWebEngine::FakeWebEngine(MainQueue& queue) : queue_(queue) {}
FakeWebEngine::~FakeWebEngine() = default;

std::shared_ptr<WebView> FakeWebEngine::makeWebView(const WebViewConfiguration& configuration) {
  touchStore(configuration.dataStore);
  auto view = std::make_shared<FakeWebView>(*this, nextGeneration_++, configuration);
  views_.push_back(view);
  return view;
}

std::vector<std::shared_ptr<FakeWebView>> FakeWebEngine::views() const {
  std::vector<std::shared_ptr<FakeWebView>> live;
  for (const auto& weak : views_) {
    if (auto view = weak.lock()) live.push_back(std::move(view));
  }
  return live;
}

std::shared_ptr<FakeWebView> FakeWebEngine::lastView() const {
  auto live = views();
  return live.empty() ? nullptr : live.back();
}

std::optional<WebError> FakeWebEngine::takeStoreFailure() {
  if (storeFailures_.empty()) return std::nullopt;
  const WebError error = storeFailures_.front();
  storeFailures_.pop_front();
  return error;
}

bool FakeWebEngine::isInUse(const Uuid& store) const {
  const auto live = views();
  return std::any_of(live.begin(), live.end(),
                     [&](const auto& view) { return view->configuration().dataStore == store; });
}

void FakeWebEngine::list(std::function<void(Result<std::vector<Uuid>, WebError>)> completion) {
  recordStoreCall("list");
  if (auto failure = takeStoreFailure()) {
    queue_.post([completion = std::move(completion), failure] { completion(make_unexpected(*failure)); });
    return;
  }
  std::vector<Uuid> stores;
  for (const auto& entry : known_) stores.push_back(entry.second);
  queue_.post([completion = std::move(completion), stores = std::move(stores)] { completion(stores); });
}

void FakeWebEngine::remove(const Uuid& store, WebDoneCompletion completion) {
  recordStoreCall("remove " + store.text());
  std::optional<WebError> failure = takeStoreFailure();
  if (!failure && isInUse(store)) failure = WebError::storeInUse;
  if (!failure) {
    known_.erase(store.text());
    if (auto jar = jars_.find(store.text()); jar != jars_.end()) jar->second->clear();
  }
  queue_.post([completion = std::move(completion), failure] {
    if (failure) return completion(make_unexpected(*failure));
    completion({});
  });
}

void FakeWebEngine::clear(const Uuid& store, WebDoneCompletion completion) {
  recordStoreCall("clear " + store.text());
  const std::optional<WebError> failure = takeStoreFailure();
  if (!failure) {
    if (auto jar = jars_.find(store.text()); jar != jars_.end()) jar->second->clear();
    if (!isInUse(store)) known_.erase(store.text());
  }
  queue_.post([completion = std::move(completion), failure] {
    if (failure) return completion(make_unexpected(*failure));
    completion({});
  });
}

WebCookieStore& FakeWebEngine::cookies(const Uuid& store) {
  auto& jar = jars_[store.text()];
  if (!jar) jar = std::make_unique<Jar>(*this, store);
  return *jar;
}

std::vector<WebHTTPCookie> FakeWebEngine::jar(const Uuid& store) const {
  auto found = jars_.find(store.text());
  return found == jars_.end() ? std::vector<WebHTTPCookie>{} : found->second->cookies();
}

}  // namespace zelvora::ui::testing
