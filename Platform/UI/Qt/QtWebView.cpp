#include "Platform/UI/Qt/QtWebView.hpp"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMenu>
#include <QPointer>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>
#include <string>
#include <nlohmann/json.hpp>

#include "Platform/UI/Model/Menu.hpp"
#include "Platform/UI/Model/View.hpp"
#include "Platform/UI/Model/Window.hpp"
#include "Platform/UI/Qt/QtBackend.hpp"
#include "Platform/UI/Qt/QtMenuBuilder.hpp"
#include "Platform/UI/Qt/QtPaintConversions.hpp"
#include "Platform/UI/Qt/QtWebBridge.hpp"
#include "Platform/UI/Web/WebPortRules.hpp"

namespace zelvora::ui::qt {

// The page of a web view: the page itself moves its main frame only to web addresses (what the
// application loads, its inline documents included, comes typed), its frames to web and inline
// content; and nothing of the page's console is ever printed (it can carry tokens).
class QtWebPage final : public QWebEnginePage {
 public:
  QtWebPage(QWebEngineProfile& profile, QObject* parent) : QWebEnginePage(&profile, parent) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == "http" || scheme == "https";
    if (isMainFrame && type != NavigationTypeTyped) return web;
    return web || scheme == "about" || scheme == "data" || scheme == "blob";
  }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
};

// The model view the page shows in: its widget is embedded in the window the view moves into.
class QtWebHostView final : public View {
 public:
  QtWebHostView(QtBackend* backend, QPointer<QWebEngineView> widget) : backend_(backend), widget_(std::move(widget)) {}

  void viewDidMoveToWindow() override {
    auto owner = window();
    if (!backend_ || !owner || !widget_ || owner.get() == embeddedIn_) return;
    embeddedIn_ = owner.get();
    backend_->embed(*owner, std::static_pointer_cast<View>(shared_from_this()), widget_.data());
  }

 private:
  QtBackend* backend_;
  QPointer<QWebEngineView> widget_;
  const Window* embeddedIn_ = nullptr;
};

namespace {

// The size the page asked for, in window.open's feature form ("width=400,height=500"); the engine
// hands over the parsed geometry only, empty when the page named no size.
std::string windowFeatures(const QWebEngineNewWindowRequest& request) {
  const QRect geometry = request.requestedGeometry();
  std::string features;
  if (geometry.width() > 0) features = "width=" + std::to_string(geometry.width());
  if (geometry.height() > 0) features += (features.empty() ? "" : ",") + std::string("height=") + std::to_string(geometry.height());
  return features;
}

constexpr const char* kBridgeName = "zelvoraBridge";
constexpr int kNetErrorAborted = -3;

std::string channelLibrary() {
  QFile file(":/qtwebchannel/qwebchannel.js");
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

// window.webkit.messageHandlers.<name>.postMessage in the application's world. Messages wait
// until the channel's handshake is done, so nothing the page does before it is lost.
std::string shimSource(const std::vector<WebMessageHandlerName>& handlers, const WebContentWorld& world) {
  nlohmann::json names = nlohmann::json::array();
  for (const auto& handler : handlers) {
    if (handler.world == world) names.push_back(handler.name);
  }
  return channelLibrary() + R"JS(
;(function () {
  'use strict';
  if (window.__zelvoraPort) return;
  var queue = [];
  var bridge = null;
  function send(call) {
    if (bridge) { call(bridge); return; }
    queue.push(call);
  }
  var handlers = {};
  )JS" + names.dump() + R"JS(.forEach(function (name) {
    handlers[name] = { postMessage: function (body) {
      var text = JSON.stringify(body === undefined ? null : body);
      var isMainFrame = window === window.top;
      send(function (target) { target.post(name, text === undefined ? 'null' : text, isMainFrame); });
    } };
  });
  window.webkit = { messageHandlers: handlers };
  window.__zelvoraPort = { reply: function (id, text) { send(function (target) { target.reply(id, text); }); } };
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.)JS" + kBridgeName + R"JS(;
    var waiting = queue;
    queue = [];
    waiting.forEach(function (call) { call(bridge); });
  });
  var created = String(location.href);
  send(function (target) { target.documentCreated(created); });
})();
)JS";
}

std::string jsonOf(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return "null";
  const QJsonValue json = QJsonValue::fromVariant(value);
  if (json.isObject()) return QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact).toStdString();
  if (json.isArray()) return QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact).toStdString();
  // Scalars go through an array, which QJsonDocument can write.
  QJsonArray wrapper{json};
  const QByteArray text = QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
  return text.mid(1, text.size() - 2).toStdString();
}

// UTF-8 pieces of at most `limit` bytes, never splitting a character.
std::vector<std::string> utf8Chunks(const std::string& text, std::size_t limit) {
  std::vector<std::string> chunks;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.size(), start + limit);
    while (end < text.size() && end > start && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    chunks.push_back(text.substr(start, end - start));
    start = end;
  }
  return chunks;
}

std::string errorDomainName(QWebEngineLoadingInfo::ErrorDomain domain) {
  switch (domain) {
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
    case QWebEngineLoadingInfo::DnsErrorDomain:
    case QWebEngineLoadingInfo::CertificateErrorDomain:
    case QWebEngineLoadingInfo::HttpErrorDomain:
    case QWebEngineLoadingInfo::FtpErrorDomain:
      return std::string(kURLErrorDomain);
    default:
      return std::string(kWebKitErrorDomain);
  }
}

void applySettings(QWebEngineSettings& settings, const WebViewConfiguration& configuration) {
  settings.setAttribute(QWebEngineSettings::JavascriptEnabled, configuration.pageJS);
  settings.setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings.setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings.setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, configuration.mediaNeedsUserAction);
  settings.setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

}  // namespace

QtWebView::QtWebView(MainQueue& queue, QWebEngineProfile& profile, QtBackend* backend, std::uint64_t generation,
                     const WebViewConfiguration& configuration)
    : queue_(queue), profile_(profile), backend_(backend), generation_(generation), dataStore_(configuration.dataStore.text()),
      channelWorld_(configuration.handlers.empty() ? WebContentWorld::named("Zelvora")
                                                   : configuration.handlers.front().world),
      handlers_(configuration.handlers) {
  std::weak_ptr<int> alive = alive_;
  auto guarded = [alive](auto work) {
    return [alive, work](auto&&... arguments) {
      if (alive.lock()) work(std::forward<decltype(arguments)>(arguments)...);
    };
  };
  bridge_ = std::make_unique<QtWebBridge>(QtWebBridge::Receiver{
      guarded([this](const QString& name, const QString& body, bool isMainFrame) {
        onPost(name.toStdString(), body.toStdString(), isMainFrame);
      }),
      guarded([this](const QString&) { onDocumentCreated(); }),
      guarded([this](int id, const QString& answer) { onReply(id, answer.toStdString()); }),
  });
  channel_ = std::make_unique<QWebChannel>();
  channel_->registerObject(kBridgeName, bridge_.get());
  page_ = std::make_unique<QtWebPage>(profile, nullptr);
  applySettings(*page_->settings(), configuration);
  page_->setWebChannel(channel_.get(), static_cast<quint32>(worldId(channelWorld_)));
  if (!configuration.uaSuffix.empty()) {
    const QString base = QWebEngineProfile::defaultProfile()->httpUserAgent();
    profile.setHttpUserAgent(base + " " + QString::fromStdString(configuration.uaSuffix));
  }
  installShim();
  for (const auto& script : configuration.userScripts) addUserScript(script);

  widget_ = new QWebEngineView();
  widget_->setPage(page_.get());
  // The page's own menu is built here, so that the card menu can follow it.
  widget_->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(widget_.data(), &QWidget::customContextMenuRequested, page_.get(),
                   guarded([this](const QPoint& position) { showContextMenu(position); }));
  hostView_ = std::make_shared<QtWebHostView>(backend, widget_);

  QObject::connect(page_.get(), &QWebEnginePage::loadingChanged, page_.get(),
                   guarded([this](const QWebEngineLoadingInfo& info) { onLoadingChanged(info); }));
  QObject::connect(page_.get(), &QWebEnginePage::renderProcessTerminated, page_.get(),
                   guarded([this](QWebEnginePage::RenderProcessTerminationStatus, int) {
                     failPending(WebError::processTerminated);
                     loads_ = WebLoadSequencer{};
                     loadTimeout_.cancel();
                     emitEvent(web_event::ProcessTerminated{});
                   }));
  QObject::connect(page_.get(), &QWebEnginePage::newWindowRequested, page_.get(),
                   guarded([this](QWebEngineNewWindowRequest& request) {
                     emitEvent(web_event::CreateWindow{0, request.requestedUrl().toString().toStdString(),
                                                       windowFeatures(request), false});
                   }));
  QObject::connect(page_.get(), &QWebEnginePage::windowCloseRequested, page_.get(),
                   guarded([this] { emitEvent(web_event::WindowClose{}); }));
}

QtWebView::~QtWebView() {
  alive_.reset();
  loadTimeout_.cancel();
  failPending(WebError::viewClosed);
  if (widget_) {
    widget_->setPage(nullptr);
    // An embedded widget belongs to its window's host, which still lists it: it stays there,
    // hidden, until the window goes.
    if (widget_->parentWidget()) {
      widget_->hide();
    } else {
      delete widget_.data();
    }
  }
  page_.reset();
}

int QtWebView::worldId(const WebContentWorld& world) {
  if (world.isPage()) return QWebEngineScript::MainWorld;
  if (world == channelWorld_) return QWebEngineScript::ApplicationWorld;
  auto found = worldIds_.find(world.name);
  if (found != worldIds_.end()) return found->second;
  const int id = QWebEngineScript::UserWorld + static_cast<int>(worldIds_.size());
  worldIds_.emplace(world.name, id);
  return id;
}

void QtWebView::installShim() {
  QWebEngineScript shim;
  shim.setName("zelvora-channel");
  shim.setSourceCode(QString::fromStdString(shimSource(handlers_, channelWorld_)));
  shim.setInjectionPoint(QWebEngineScript::DocumentCreation);
  shim.setWorldId(QWebEngineScript::ApplicationWorld);
  // Sub-frames get no channel transport in this engine; the main frame alone reports.
  shim.setRunsOnSubFrames(false);
  page_->scripts().insert(shim);
}

void QtWebView::installUserScript(const WebUserScript& script) {
  QWebEngineScript installed;
  installed.setName(QString("zelvora-user-%1").arg(userScripts_.size()));
  installed.setSourceCode(QString::fromStdString(script.source));
  installed.setInjectionPoint(script.injectionTime == WebScriptInjectionTime::documentStart
                                  ? QWebEngineScript::DocumentCreation
                                  : QWebEngineScript::DocumentReady);
  installed.setWorldId(static_cast<quint32>(worldId(script.world)));
  installed.setRunsOnSubFrames(!script.mainFrameOnly);
  page_->scripts().insert(installed);
}

void QtWebView::addUserScript(const WebUserScript& script) {
  userScripts_.push_back(script);
  installUserScript(script);
}

void QtWebView::removeAllUserScripts() {
  userScripts_.clear();
  page_->scripts().clear();
  installShim();
}

void QtWebView::removeHandler(const std::string& name, const WebContentWorld& world) {
  std::erase(handlers_, WebMessageHandlerName{world, name});
}

Result<void, WebError> QtWebView::load(const WebURLRequest& request) {
  if (!isLoadableURL(request.url)) return make_unexpected(WebError::schemeRefused);
  pendingHTML_.reset();
  loads_.started();
  page_->load(QUrl(QString::fromStdString(request.url)));
  std::weak_ptr<int> alive = alive_;
  loadTimeout_ = queue_.after(request.timeout, [this, alive] {
    if (!alive.lock() || !loads_.isLoading()) return;
    loads_.timedOut();
    stopLoading();
  });
  return {};
}

void QtWebView::loadHTML(const std::string& html, const std::string& baseURL) {
  const QUrl base(QString::fromStdString(baseURL));
  const QByteArray bytes = QByteArray::fromStdString(html);
  loadTimeout_.cancel();
  loads_.started();
  if (static_cast<std::size_t>(bytes.toBase64().size()) < largestInlineHTML) {
    pendingHTML_.reset();
    page_->setHtml(QString::fromUtf8(bytes), base);
    return;
  }
  // A stub with the base URL first; the document follows in chunks once it has committed.
  pendingHTML_ = html;
  page_->setHtml("<!DOCTYPE html><html><head></head><body></body></html>", base);
}

void QtWebView::stopLoading() {
  // A load still waiting for its response has not started for the engine, which then reports
  // nothing when stopped: the failure goes out here, and the engine's later report is ignored.
  page_->triggerAction(QWebEnginePage::Stop);
  pendingHTML_.reset();
  emitLoadEvents(loads_.stopped());
}

std::string QtWebView::url() const { return page_->url().toString().toStdString(); }

void QtWebView::onLoadingChanged(const QWebEngineLoadingInfo& info) {
  switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
      failPending(WebError::navigatedAway);
      swapping_ = false;
      loads_.started();
      return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
      emitLoadEvents(loads_.ended(200));
      return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
      emitLoadEvents(loads_.stopped());
      return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
      // The engine reports an HTTP error status as a failure; it is a page like any other.
      if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
        emitLoadEvents(loads_.ended(info.errorCode()));
      } else {
        emitLoadEvents(loads_.failed(errorDomainName(info.errorDomain()), info.errorCode(), kNetErrorAborted));
      }
      return;
  }
}

void QtWebView::onDocumentCreated() { emitLoadEvents(loads_.documentCreated()); }

void QtWebView::emitLoadEvents(std::vector<WebViewEvent> events) {
  if (events.empty()) return;
  loadTimeout_.cancel();
  for (auto& event : events) {
    if (std::holds_alternative<web_event::DidFail>(event)) pendingHTML_.reset();
    if (std::holds_alternative<web_event::DidFinish>(event) && pendingHTML_) {
      // The stub has committed: the document itself follows, and finishes once swapped in.
      startLargeHTMLTransfer();
      continue;
    }
    emitEvent(std::move(event));
  }
}

void QtWebView::startLargeHTMLTransfer() {
  const std::string html = std::move(*pendingHTML_);
  pendingHTML_.reset();
  swapping_ = true;
  const quint32 world = QWebEngineScript::ApplicationWorld;
  page_->runJavaScript("window.__zelvoraDocument = []; true;", world);
  for (const auto& chunk : utf8Chunks(html, htmlChunkBytes)) {
    const std::string literal = nlohmann::json(chunk).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    page_->runJavaScript(QString::fromStdString("window.__zelvoraDocument.push(" + literal + "); true;"), world);
  }
  // Markup parsed by DOMParser never runs its scripts, also once it is the document's.
  const char* swap = R"JS((function () {
  var text = window.__zelvoraDocument.join('');
  delete window.__zelvoraDocument;
  var parsed = new DOMParser().parseFromString(text, 'text/html');
  document.replaceChild(document.adoptNode(parsed.documentElement), document.documentElement);
  return true;
})();)JS";
  std::weak_ptr<int> alive = alive_;
  page_->runJavaScript(swap, world, [this, alive](const QVariant&) {
    if (!alive.lock() || !swapping_) return;
    swapping_ = false;
    emitEvent(web_event::DidFinish{});
  });
}

void QtWebView::onPost(const std::string& name, const std::string& body, bool isMainFrame) {
  const bool registered =
      std::find(handlers_.begin(), handlers_.end(), WebMessageHandlerName{channelWorld_, name}) != handlers_.end();
  if (!registered) return;
  emitEvent(web_event::ScriptMessage{0, name, channelWorld_, isMainFrame, body});
}

void QtWebView::emitEvent(WebViewEvent event) {
  std::visit([&](auto& value) { value.generation = generation_; }, event);
  if (handler_) handler_(event);
}

int QtWebView::addPending(WebScriptCompletion completion) {
  const int id = nextCallId_++;
  pending_.emplace(id, std::move(completion));
  return id;
}

void QtWebView::completePending(int id, Result<std::string, WebError> result) {
  auto found = pending_.find(id);
  if (found == pending_.end()) return;
  auto completion = std::move(found->second);
  pending_.erase(found);
  if (completion) queue_.post([completion = std::move(completion), result = std::move(result)] { completion(result); });
}

void QtWebView::failPending(WebError error) {
  std::vector<int> ids;
  for (const auto& entry : pending_) ids.push_back(entry.first);
  for (int id : ids) completePending(id, make_unexpected(error));
}

void QtWebView::evaluate(const std::string& script, const WebContentWorld& world, WebScriptCompletion completion) {
  const int id = addPending(std::move(completion));
  std::weak_ptr<int> alive = alive_;
  page_->runJavaScript(QString::fromStdString(script), static_cast<quint32>(worldId(world)),
                       [this, alive, id](const QVariant& value) {
                         if (alive.lock()) completePending(id, jsonOf(value));
                       });
}

void QtWebView::callAsync(const std::string& body, const std::string& argumentsJSON, const WebContentWorld& world,
                          WebScriptCompletion completion) {
  auto call = asyncCallExpression(body, argumentsJSON);
  const int id = addPending(std::move(completion));
  if (!call) {
    completePending(id, make_unexpected(call.error()));
    return;
  }
  if (worldId(world) != QWebEngineScript::ApplicationWorld) {
    // Only the channel's world can answer later; a promise returned to the engine arrives empty.
    completePending(id, make_unexpected(WebError::scriptFailed));
    return;
  }
  const std::string script = "(function () {\n  var port = window.__zelvoraPort;\n  if (!port) return false;\n  " + *call +
                             ".then(function (value) { port.reply(" + std::to_string(id) +
                             ", JSON.stringify({ value: value === undefined ? null : value })); },\n"
                             "        function (error) { port.reply(" + std::to_string(id) +
                             ", JSON.stringify({ error: String(error && error.message || error) })); });\n"
                             "  return true;\n})();";
  std::weak_ptr<int> alive = alive_;
  page_->runJavaScript(QString::fromStdString(script), QWebEngineScript::ApplicationWorld,
                       [this, alive, id](const QVariant& started) {
                         if (alive.lock() && started.toBool() != true) completePending(id, make_unexpected(WebError::scriptFailed));
                       });
}

void QtWebView::onReply(int id, const std::string& answer) {
  const auto parsed = nlohmann::json::parse(answer, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object() || parsed.contains("error") || !parsed.contains("value")) {
    completePending(id, make_unexpected(WebError::scriptFailed));
    return;
  }
  completePending(id, parsed["value"].dump());
}

double QtWebView::pageZoom() const { return page_->zoomFactor(); }

void QtWebView::setPageZoom(double zoom) {
  // The engine ignores a factor outside its range and keeps the previous one.
  page_->setZoomFactor(std::clamp(zoom, minimumZoom, maximumZoom));
}

void QtWebView::snapshot(const Rect& rect, double widthPoints, bool afterUpdates, WebSnapshotCompletion completion) {
  std::weak_ptr<int> alive = alive_;
  auto grab = [this, alive, rect, widthPoints, completion = std::move(completion)](Result<std::string, WebError> ready) {
    if (!alive.lock() || !widget_) return completion(make_unexpected(WebError::viewClosed));
    if (!ready) return completion(make_unexpected(ready.error()));
    const QRect area = QRectF(rect.minX(), rect.minY(), rect.width(), rect.height()).toAlignedRect();
    QImage picture = widget_->grab(area).toImage();
    if (picture.isNull()) return completion(make_unexpected(WebError::scriptFailed));
    const int width = std::max(1, static_cast<int>(std::lround(widthPoints)));
    picture = picture.scaledToWidth(width, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGBA8888);
    Image image;
    image.pixelWidth = picture.width();
    image.pixelHeight = picture.height();
    image.rgba.resize(static_cast<std::size_t>(picture.width()) * picture.height() * 4);
    for (int row = 0; row < picture.height(); ++row) {
      std::copy_n(picture.constScanLine(row), picture.width() * 4, image.rgba.data() + static_cast<std::size_t>(row) * picture.width() * 4);
    }
    completion(std::move(image));
  };
  if (!afterUpdates || !widget_ || !widget_->isVisible()) {
    queue_.post([grab = std::move(grab)]() mutable { grab(std::string("true")); });
    return;
  }
  callAsync("await new Promise(function (done) { requestAnimationFrame(function () { requestAnimationFrame(done); }); });\nreturn true;",
            "{}", channelWorld_, std::move(grab));
}

void QtWebView::setCardMenu(std::string title, std::function<std::shared_ptr<Menu>()> provider) {
  cardMenuTitle_ = std::move(title);
  cardMenuProvider_ = std::move(provider);
}

void QtWebView::showContextMenu(const QPoint& position) {
  QWebEngineView* widget = widget_.data();
  if (!widget) return;
  // The engine's own items exist only for a right click it reported.
  QPointer<QMenu> menu = widget->lastContextMenuRequest() ? widget->createStandardContextMenu() : new QMenu(widget);
  const std::shared_ptr<Menu> card = cardMenuProvider_ ? cardMenuProvider_() : nullptr;
  BuiltMenu built;
  if (card) {
    if (card->menuNeedsUpdate) card->menuNeedsUpdate(*card);
    built = buildQMenu(*card, backend_ ? &backend_->context().symbols() : nullptr);
    if (!menu->isEmpty()) menu->addSeparator();
    built.menu->setTitle(QString::fromStdString(cardMenuTitle_));
    menu->addMenu(built.menu.get());
  }
  if (menu->isEmpty()) {
    delete menu.data();
    return;
  }
  const QAction* chosen = menu->exec(widget->mapToGlobal(position));
  // The page (and the widget with the menu) may have gone while the menu was open.
  std::shared_ptr<MenuItem> item;
  if (const auto found = built.items.find(chosen); chosen && found != built.items.end()) item = found->second;
  if (menu) menu->deleteLater();
  if (item && item->action) item->action();
}

void QtWebView::setMediaSuspended(bool suspended) {
  page_->setAudioMuted(suspended);
  const std::string script = std::string(R"JS((function (suspend) {
  var paused = window.__zelvoraPausedMedia || [];
  if (suspend) {
    document.querySelectorAll('video, audio').forEach(function (media) {
      if (!media.paused) { media.pause(); paused.push(media); }
    });
    window.__zelvoraPausedMedia = paused;
  } else {
    window.__zelvoraPausedMedia = [];
    paused.forEach(function (media) { var playing = media.play(); if (playing && playing.catch) playing.catch(function () {}); });
  }
  return true;
}))JS") + (suspended ? "(true);" : "(false);");
  page_->runJavaScript(QString::fromStdString(script), QWebEngineScript::ApplicationWorld);
}

std::shared_ptr<View> QtWebView::view() const { return hostView_; }

qint64 QtWebView::renderProcessId() const { return page_->renderProcessPid(); }

void QtWebView::downloadRefused() {
  emitLoadEvents(loads_.failed(std::string(kWebKitErrorDomain), kWebKitErrorFrameLoadInterrupted, 0));
}

}  // namespace zelvora::ui::qt
