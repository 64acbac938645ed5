// QtWebEngine: the web port's engine on Qt WebEngine 6.4: one QWebEngineProfile a data store,
// kept in <data>/WebStores/<UUID> (mode 0700), with a cookie jar each, and the web views made on
// them. Every profile and page refuses unknown URL schemes and file access from local content and
// never prints the page's console; downloads are refused. Its views must go before it. GUI thread
// (the main actor) only.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "Platform/UI/Model/MainQueue.hpp"
#include "Platform/UI/Web/WebStores.hpp"

class QWebEngineProfile;
class QWebEnginePage;

namespace zelvora::ui::qt {

class QtBackend;
class QtWebView;
class QtWebCookieJar;

class QtWebEngine final : public WebEngine, public WebDataStoreRegistry {
 public:
  // `dataFolder` holds WebStores/; `backend` embeds the views' widgets (none: views stay unshown).
  QtWebEngine(MainQueue& queue, std::filesystem::path dataFolder, QtBackend* backend);
  ~QtWebEngine() override;
  QtWebEngine(const QtWebEngine&) = delete;
  QtWebEngine& operator=(const QtWebEngine&) = delete;

  std::shared_ptr<WebView> makeWebView(const WebViewConfiguration& configuration) override;
  WebDataStoreRegistry& dataStores() override { return *this; }
  void list(std::function<void(Result<std::vector<Uuid>, WebError>)> completion) override;
  void remove(const Uuid& store, WebDoneCompletion completion) override;
  void clear(const Uuid& store, WebDoneCompletion completion) override;
  WebCookieStore& cookies(const Uuid& store) override;

  std::filesystem::path storeFolder(const Uuid& store) const;

 private:
  struct Store {
    Store();
    Store(Store&&) noexcept;
    ~Store();
    std::unique_ptr<QWebEngineProfile> profile;
    // The engine starts a profile's storage (its cookie store included) with its first page; this
    // empty page starts it at once, so that cookies can be written before any page loads.
    std::unique_ptr<QWebEnginePage> starter;
    std::unique_ptr<QtWebCookieJar> jar;
  };

  Store* open(const Uuid& store);
  bool isInUse(const Uuid& store) const;
  void close(const Uuid& store);
  void removeFolder(const Uuid& store, int attempt);

  static constexpr int folderRemovalAttempts = 10;
  static constexpr runtime::Duration folderRemovalRetry = std::chrono::seconds(1);

  MainQueue& queue_;
  std::filesystem::path storesFolder_;
  QtBackend* backend_;
  std::uint64_t nextGeneration_ = 1;
  std::map<std::string, Store> stores_;
  std::vector<std::weak_ptr<QtWebView>> views_;
  std::unique_ptr<WebCookieStore> unavailable_;
  // Stores removed whose folders are still being deleted.
  std::map<std::string, ScheduledWork> removing_;
};

}  // namespace zelvora::ui::qt
