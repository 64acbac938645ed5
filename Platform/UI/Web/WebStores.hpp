// The persistent website data stores of web views, one a UUID, with their cookie jars: list,
// remove and clear the stores; read, write and delete cookies. Every operation completes through
// its completion on the main actor, once. Main actor only.
#pragma once

#include <functional>
#include <vector>

#include "Platform/Base/Result.hpp"
#include "Platform/Base/Uuid.hpp"
#include "Platform/UI/Web/WebTypes.hpp"

namespace zelvora::ui {

using WebDoneCompletion = std::function<void(Result<void, WebError>)>;

class WebCookieStore {
 public:
  virtual ~WebCookieStore() = default;
  virtual void getAll(std::function<void(Result<std::vector<WebHTTPCookie>, WebError>)> completion) = 0;
  virtual void set(const WebHTTPCookie& cookie, WebDoneCompletion completion) = 0;
  virtual void remove(const WebHTTPCookie& cookie, WebDoneCompletion completion) = 0;
};

class WebDataStoreRegistry {
 public:
  virtual ~WebDataStoreRegistry() = default;
  // The stores that exist on disk or in use.
  virtual void list(std::function<void(Result<std::vector<Uuid>, WebError>)> completion) = 0;
  // Deletes the store and its folder; fails with storeInUse while a view uses it.
  virtual void remove(const Uuid& store, WebDoneCompletion completion) = 0;
  // Deletes the store's cookies and cache; its folder too when no view uses it.
  virtual void clear(const Uuid& store, WebDoneCompletion completion) = 0;
  // The cookie jar of a store (made on first use).
  virtual WebCookieStore& cookies(const Uuid& store) = 0;
};

// What makes web views: the engine behind the port.
class WebEngine {
 public:
  virtual ~WebEngine() = default;
  // A new view on the configuration's store; none when the store cannot be opened (its folder
  // cannot be made).
  virtual std::shared_ptr<class WebView> makeWebView(const WebViewConfiguration& configuration) = 0;
  virtual WebDataStoreRegistry& dataStores() = 0;
};

}  // namespace zelvora::ui
