#include "Platform/UI/Qt/QtWebEngine.hpp"

#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>
#include <system_error>

#include "Platform/Base/Check.hpp"

#include "Platform/UI/Qt/QtWebCookieJar.hpp"
#include "Platform/UI/Qt/QtWebView.hpp"

namespace zelvora::ui::qt {

QtWebEngine::QtWebEngine(MainQueue& queue, std::filesystem::path dataFolder, QtBackend* backend)
    : queue_(queue), storesFolder_(std::move(dataFolder) / "WebStores"), backend_(backend) {}

namespace {

// The jar of a store whose folder could not be made: every operation fails.
class UnavailableCookieStore final : public WebCookieStore {
 public:
  explicit UnavailableCookieStore(MainQueue& queue) : queue_(queue) {}
  void getAll(std::function<void(Result<std::vector<WebHTTPCookie>, WebError>)> completion) override {
    queue_.post([completion = std::move(completion)] { completion(make_unexpected(WebError::storeFailed)); });
  }
  void set(const WebHTTPCookie&, WebDoneCompletion completion) override { fail(std::move(completion)); }
  void remove(const WebHTTPCookie&, WebDoneCompletion completion) override { fail(std::move(completion)); }

 private:
  void fail(WebDoneCompletion completion) {
    queue_.post([completion = std::move(completion)] { completion(make_unexpected(WebError::storeFailed)); });
  }
  MainQueue& queue_;
};

}  // namespace

QtWebEngine::Store::Store() = default;
QtWebEngine::Store::Store(Store&&) noexcept = default;
QtWebEngine::Store::~Store() {
  jar.reset();
  starter.reset();
  profile.reset();
}

QtWebEngine::~QtWebEngine() {
  ZELVORA_CHECK(!std::any_of(views_.begin(), views_.end(), [](const auto& weak) { return !weak.expired(); }),
                "web views must go before their engine");
  for (auto& [name, store] : stores_) store.jar.reset();
}

std::filesystem::path QtWebEngine::storeFolder(const Uuid& store) const { return storesFolder_ / store.text(); }

QtWebEngine::Store* QtWebEngine::open(const Uuid& store) {
  auto found = stores_.find(store.text());
  if (found != stores_.end()) return &found->second;
  // A store used again is kept.
  removing_.erase(store.text());
  const auto folder = storeFolder(store);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return nullptr;
  std::filesystem::permissions(storesFolder_, std::filesystem::perms::owner_all, error);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
  if (error) return nullptr;

  auto profile = std::make_unique<QWebEngineProfile>(QString::fromStdString("zelvora-" + store.text()));
  profile->setPersistentStoragePath(QString::fromStdString(folder.string()));
  profile->setCachePath(QString::fromStdString((folder / "Cache").string()));
  QWebEngineSettings& settings = *profile->settings();
  settings.setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings.setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings.setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
  // Nothing a page offers is saved: the page that started it hears that its load was interrupted.
  QObject::connect(profile.get(), &QWebEngineProfile::downloadRequested, profile.get(),
                   [this](QWebEngineDownloadRequest* download) {
                     download->cancel();
                     for (const auto& weak : views_) {
                       auto view = weak.lock();
                       if (view && view->widget() && view->widget()->page() == download->page()) view->downloadRefused();
                     }
                   });
  auto starter = std::make_unique<QWebEnginePage>(profile.get());
  starter->load(QUrl("about:blank"));
  auto jar = std::make_unique<QtWebCookieJar>(queue_, *profile->cookieStore());
  auto& entry = stores_[store.text()];
  entry.profile = std::move(profile);
  entry.starter = std::move(starter);
  entry.jar = std::move(jar);
  return &entry;
}

bool QtWebEngine::isInUse(const Uuid& store) const {
  return std::any_of(views_.begin(), views_.end(), [&](const std::weak_ptr<QtWebView>& weak) {
    auto view = weak.lock();
    return view && view->dataStore() == store.text();
  });
}

std::shared_ptr<WebView> QtWebEngine::makeWebView(const WebViewConfiguration& configuration) {
  Store* store = open(configuration.dataStore);
  if (!store) return nullptr;
  std::erase_if(views_, [](const std::weak_ptr<QtWebView>& weak) { return weak.expired(); });
  auto view = std::make_shared<QtWebView>(queue_, *store->profile, backend_, nextGeneration_++, configuration);
  views_.push_back(view);
  return view;
}

void QtWebEngine::close(const Uuid& store) {
  auto found = stores_.find(store.text());
  if (found == stores_.end()) return;
  stores_.erase(found);
}

void QtWebEngine::list(std::function<void(Result<std::vector<Uuid>, WebError>)> completion) {
  std::vector<Uuid> stores;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(storesFolder_, error)) {
    // Only a folder named exactly as a store is named is one: anything else there is left alone.
    const std::string name = entry.path().filename().string();
    auto uuid = Uuid::parse(name);
    if (uuid && uuid->text() == name && entry.is_directory() && !removing_.contains(name)) stores.push_back(*uuid);
  }
  for (const auto& [name, store] : stores_) {
    auto uuid = Uuid::parse(name);
    if (uuid && std::find(stores.begin(), stores.end(), *uuid) == stores.end()) stores.push_back(*uuid);
  }
  queue_.post([completion = std::move(completion), stores = std::move(stores)] { completion(stores); });
}

void QtWebEngine::remove(const Uuid& store, WebDoneCompletion completion) {
  if (isInUse(store)) {
    queue_.post([completion = std::move(completion)] { completion(make_unexpected(WebError::storeInUse)); });
    return;
  }
  close(store);
  removing_[store.text()] = {};
  // The profile lets go of its files once it is gone; the folder follows on the next turn.
  queue_.post([this, store] { removeFolder(store, 0); });
  queue_.post([completion = std::move(completion)] { completion({}); });
}

void QtWebEngine::removeFolder(const Uuid& store, int attempt) {
  auto removing = removing_.find(store.text());
  if (removing == removing_.end()) return;
  std::error_code error;
  std::filesystem::remove_all(storeFolder(store), error);
  if (!error || attempt + 1 >= folderRemovalAttempts) {
    removing_.erase(removing);
    return;
  }
  // The engine may still be writing into it while it winds the profile down.
  removing->second = queue_.after(folderRemovalRetry, [this, store, attempt] { removeFolder(store, attempt + 1); });
}

void QtWebEngine::clear(const Uuid& store, WebDoneCompletion completion) {
  if (Store* opened = open(store)) {
    opened->profile->cookieStore()->deleteAllCookies();
    opened->profile->clearHttpCache();
  }
  if (isInUse(store)) {
    queue_.post([completion = std::move(completion)] { completion({}); });
    return;
  }
  remove(store, std::move(completion));
}

WebCookieStore& QtWebEngine::cookies(const Uuid& store) {
  Store* opened = open(store);
  if (opened) return *opened->jar;
  if (!unavailable_) unavailable_ = std::make_unique<UnavailableCookieStore>(queue_);
  return *unavailable_;
}

}  // namespace zelvora::ui::qt
