// QtWebCookieJar: awaited cookie operations over a profile's cookie store, which has no
// completions of its own. Writes and deletions complete on their echo from the store (or after a
// 2 s fallback); getAll answers from a shadow jar the store's echoes keep, made complete by a
// barrier cookie on a ".invalid" host: the store reports cookies in order, so once the barrier's
// echo arrives every cookie loaded before it has been seen. SameSite of a cookie the port did not
// write reads as unspecified (the engine does not report it). GUI thread (the main actor) only.
#pragma once

#include <QNetworkCookie>
#include <map>
#include <memory>
#include <vector>

#include "Platform/UI/Model/MainQueue.hpp"
#include "Platform/UI/Web/WebStores.hpp"

class QWebEngineCookieStore;

namespace zelvora::ui::qt {

class QtWebCookieJar final : public WebCookieStore {
 public:
  static constexpr runtime::Duration echoFallback = std::chrono::seconds(2);
  static constexpr const char* barrierHost = "barrier.zelvora.invalid";

  QtWebCookieJar(MainQueue& queue, QWebEngineCookieStore& store);
  ~QtWebCookieJar() override;

  void getAll(std::function<void(Result<std::vector<WebHTTPCookie>, WebError>)> completion) override;
  void set(const WebHTTPCookie& cookie, WebDoneCompletion completion) override;
  void remove(const WebHTTPCookie& cookie, WebDoneCompletion completion) override;

  static QNetworkCookie toQt(const WebHTTPCookie& cookie);
  static WebHTTPCookie fromQt(const QNetworkCookie& cookie);

 private:
  struct Waiting {
    QNetworkCookie cookie;
    bool removal = false;
    WebDoneCompletion completion;
    ScheduledWork fallback;
  };
  struct Reading {
    QByteArray barrier;
    std::function<void(Result<std::vector<WebHTTPCookie>, WebError>)> completion;
    ScheduledWork fallback;
  };

  void onAdded(const QNetworkCookie& cookie);
  void onRemoved(const QNetworkCookie& cookie);
  void finishWaiting(std::uint64_t id);
  void finishReading(std::uint64_t id);

  MainQueue& queue_;
  QWebEngineCookieStore& store_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::vector<QNetworkCookie> shadow_;
  std::map<std::uint64_t, Waiting> waiting_;
  std::map<std::uint64_t, Reading> reading_;
  std::uint64_t nextId_ = 1;
};

}  // namespace zelvora::ui::qt
