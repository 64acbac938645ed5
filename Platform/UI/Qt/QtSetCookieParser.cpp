#include "Platform/UI/Qt/QtSetCookieParser.hpp"

#include <QNetworkCookie>
#include <QUrl>

#include "Platform/UI/Qt/QtWebCookieJar.hpp"

namespace zelvora::ui::qt {
namespace {

// The host may take a cookie for `domain`: it is that host, or one of its subdomains.
bool belongsTo(const QString& host, QString domain) {
  if (domain.startsWith('.')) domain.remove(0, 1);
  return !domain.isEmpty() && (host == domain || host.endsWith('.' + domain));
}

}  // namespace

std::vector<WebHTTPCookie> QtSetCookieParser::parse(std::string_view headerValue, std::string_view url) const {
  const QUrl origin(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())));
  const QString host = origin.host().toLower();
  if (!origin.isValid() || host.isEmpty()) return {};
  std::vector<WebHTTPCookie> cookies;
  for (QNetworkCookie cookie : QNetworkCookie::parseCookies(QByteArray(headerValue.data(), static_cast<qsizetype>(headerValue.size())))) {
    const bool hasDomain = !cookie.domain().isEmpty();
    if (hasDomain && !belongsTo(host, cookie.domain().toLower())) continue;
    cookie.normalize(origin);
    WebHTTPCookie converted = QtWebCookieJar::fromQt(cookie);
    // Without a Domain attribute the cookie belongs to the host alone.
    if (!hasDomain) converted.domain = host.toStdString();
    cookies.push_back(std::move(converted));
  }
  return cookies;
}

}  // namespace zelvora::ui::qt
