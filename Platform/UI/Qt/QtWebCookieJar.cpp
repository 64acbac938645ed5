#include "Platform/UI/Qt/QtWebCookieJar.hpp"

#include <QDateTime>
#include <QWebEngineCookieStore>
#include <algorithm>
#include <cmath>

namespace zelvora::ui::qt {
namespace {

QByteArray withoutLeadingDot(const QString& domain) {
  return (domain.startsWith('.') ? domain.mid(1) : domain).toLower().toUtf8();
}

// 0001-01-01 00:00:00 and 9999-12-31 23:59:59 UTC as seconds since 1970: the dates a cookie's
// expiry is held within before it becomes milliseconds.
constexpr double kEarliestExpiry = -62135596800.0;
constexpr double kLatestExpiry = 253402300799.0;

bool sameIdentity(const QNetworkCookie& left, const QNetworkCookie& right) {
  return left.name() == right.name() && withoutLeadingDot(left.domain()) == withoutLeadingDot(right.domain()) &&
         (left.path().isEmpty() ? QString("/") : left.path()) == (right.path().isEmpty() ? QString("/") : right.path());
}

}  // namespace

QtWebCookieJar::QtWebCookieJar(MainQueue& queue, QWebEngineCookieStore& store) : queue_(queue), store_(store) {
  std::weak_ptr<int> alive = alive_;
  QObject::connect(&store_, &QWebEngineCookieStore::cookieAdded, &store_, [this, alive](const QNetworkCookie& cookie) {
    if (alive.lock()) onAdded(cookie);
  });
  QObject::connect(&store_, &QWebEngineCookieStore::cookieRemoved, &store_, [this, alive](const QNetworkCookie& cookie) {
    if (alive.lock()) onRemoved(cookie);
  });
  store_.loadAllCookies();
}

QtWebCookieJar::~QtWebCookieJar() {
  alive_.reset();
  for (auto& [id, waiting] : waiting_) {
    queue_.post([completion = std::move(waiting.completion)] { completion(make_unexpected(WebError::storeFailed)); });
  }
  for (auto& [id, reading] : reading_) {
    queue_.post([completion = std::move(reading.completion)] { completion(make_unexpected(WebError::storeFailed)); });
  }
}

QNetworkCookie QtWebCookieJar::toQt(const WebHTTPCookie& cookie) {
  QNetworkCookie converted(QByteArray::fromStdString(cookie.name), QByteArray::fromStdString(cookie.value));
  // A domain without its leading dot is the host's alone: the store takes that from the origin.
  if (cookie.domain.starts_with(".")) converted.setDomain(QString::fromStdString(cookie.domain));
  converted.setPath(QString::fromStdString(cookie.path.empty() ? "/" : cookie.path));
  // The expiry comes from outside: a time past either end of the calendar reads as that end, and
  // a NaN, which names no time at all, leaves a session cookie.
  if (cookie.expiresAt && !std::isnan(*cookie.expiresAt)) {
    const double seconds = std::clamp(*cookie.expiresAt, kEarliestExpiry, kLatestExpiry);
    converted.setExpirationDate(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(seconds * 1000), Qt::UTC));
  }
  converted.setSecure(cookie.isSecure);
  converted.setHttpOnly(cookie.isHTTPOnly);
  if (cookie.sameSite) {
    const QString policy = QString::fromStdString(*cookie.sameSite).toLower();
    if (policy == "strict") converted.setSameSitePolicy(QNetworkCookie::SameSite::Strict);
    if (policy == "lax") converted.setSameSitePolicy(QNetworkCookie::SameSite::Lax);
    if (policy == "none") converted.setSameSitePolicy(QNetworkCookie::SameSite::None);
  }
  return converted;
}

WebHTTPCookie QtWebCookieJar::fromQt(const QNetworkCookie& cookie) {
  WebHTTPCookie converted;
  converted.name = cookie.name().toStdString();
  converted.value = cookie.value().toStdString();
  converted.domain = cookie.domain().toStdString();
  converted.path = cookie.path().isEmpty() ? "/" : cookie.path().toStdString();
  if (!cookie.isSessionCookie()) converted.expiresAt = cookie.expirationDate().toMSecsSinceEpoch() / 1000.0;
  converted.isSecure = cookie.isSecure();
  converted.isHTTPOnly = cookie.isHttpOnly();
  switch (cookie.sameSitePolicy()) {
    case QNetworkCookie::SameSite::Strict: converted.sameSite = "Strict"; break;
    case QNetworkCookie::SameSite::Lax: converted.sameSite = "Lax"; break;
    case QNetworkCookie::SameSite::None: converted.sameSite = "None"; break;
    case QNetworkCookie::SameSite::Default: break;
  }
  return converted;
}

void QtWebCookieJar::getAll(std::function<void(Result<std::vector<WebHTTPCookie>, WebError>)> completion) {
  const std::uint64_t id = nextId_++;
  const QByteArray barrier = "zelvora-barrier-" + QByteArray::number(static_cast<qulonglong>(id));
  std::weak_ptr<int> alive = alive_;
  auto fallback = queue_.after(echoFallback, [this, alive, id] {
    if (alive.lock()) finishReading(id);
  });
  reading_.emplace(id, Reading{barrier, std::move(completion), std::move(fallback)});
  store_.loadAllCookies();
  QNetworkCookie marker(barrier, "1");
  marker.setDomain(barrierHost);
  marker.setPath("/");
  store_.setCookie(marker, QUrl(QString("http://") + barrierHost + "/"));
}

void QtWebCookieJar::set(const WebHTTPCookie& cookie, WebDoneCompletion completion) {
  const std::uint64_t id = nextId_++;
  const QNetworkCookie converted = toQt(cookie);
  QNetworkCookie identity = converted;
  identity.setDomain(QString::fromStdString(cookie.domain));
  std::weak_ptr<int> alive = alive_;
  auto fallback = queue_.after(echoFallback, [this, alive, id] {
    if (alive.lock()) finishWaiting(id);
  });
  waiting_.emplace(id, Waiting{identity, false, std::move(completion), std::move(fallback)});
  const QString host = QString::fromStdString(cookie.domain).remove(0, cookie.domain.starts_with(".") ? 1 : 0);
  store_.setCookie(converted, QUrl(QString(cookie.isSecure ? "https://" : "http://") + host + "/"));
}

void QtWebCookieJar::remove(const WebHTTPCookie& cookie, WebDoneCompletion completion) {
  QNetworkCookie converted = toQt(cookie);
  converted.setDomain(QString::fromStdString(cookie.domain));
  const bool known = std::any_of(shadow_.begin(), shadow_.end(),
                                 [&](const QNetworkCookie& kept) { return sameIdentity(kept, converted); });
  if (!known) {
    queue_.post([completion = std::move(completion)] { completion({}); });
    return;
  }
  const std::uint64_t id = nextId_++;
  std::weak_ptr<int> alive = alive_;
  auto fallback = queue_.after(echoFallback, [this, alive, id] {
    if (alive.lock()) finishWaiting(id);
  });
  waiting_.emplace(id, Waiting{converted, true, std::move(completion), std::move(fallback)});
  for (const auto& kept : shadow_) {
    if (sameIdentity(kept, converted)) store_.deleteCookie(kept);
  }
}

void QtWebCookieJar::onAdded(const QNetworkCookie& cookie) {
  if (cookie.domain().endsWith(".invalid") && cookie.name().startsWith("zelvora-barrier-")) {
    for (const auto& [id, reading] : reading_) {
      if (reading.barrier == cookie.name()) {
        finishReading(id);
        break;
      }
    }
    store_.deleteCookie(cookie);
    return;
  }
  std::erase_if(shadow_, [&](const QNetworkCookie& kept) { return sameIdentity(kept, cookie); });
  shadow_.push_back(cookie);
  for (const auto& [id, waiting] : waiting_) {
    if (!waiting.removal && sameIdentity(waiting.cookie, cookie)) {
      finishWaiting(id);
      break;
    }
  }
}

void QtWebCookieJar::onRemoved(const QNetworkCookie& cookie) {
  std::erase_if(shadow_, [&](const QNetworkCookie& kept) { return sameIdentity(kept, cookie); });
  for (const auto& [id, waiting] : waiting_) {
    if (waiting.removal && sameIdentity(waiting.cookie, cookie)) {
      finishWaiting(id);
      break;
    }
  }
}

void QtWebCookieJar::finishWaiting(std::uint64_t id) {
  auto found = waiting_.find(id);
  if (found == waiting_.end()) return;
  auto completion = std::move(found->second.completion);
  waiting_.erase(found);
  queue_.post([completion = std::move(completion)] { completion({}); });
}

void QtWebCookieJar::finishReading(std::uint64_t id) {
  auto found = reading_.find(id);
  if (found == reading_.end()) return;
  auto completion = std::move(found->second.completion);
  reading_.erase(found);
  std::vector<WebHTTPCookie> cookies;
  for (const auto& cookie : shadow_) cookies.push_back(fromQt(cookie));
  queue_.post([completion = std::move(completion), cookies = std::move(cookies)] { completion(cookies); });
}

}  // namespace zelvora::ui::qt
