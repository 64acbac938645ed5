#include "PinUI/WebKitDataStores.hpp"

#include <utility>

namespace zelvora {

// The registry answers on a later turn of the main queue, so the completions never run inside
// these calls.

void WebKitDataStores::fetchAllIdentifiers(std::function<void(std::optional<std::vector<Uuid>>)> completion) {
  registry_.list([completion = std::move(completion)](Result<std::vector<Uuid>, ui::WebError> stores) {
    if (!stores) {
      completion(std::nullopt);
      return;
    }
    completion(std::move(*stores));
  });
}

void WebKitDataStores::remove(const Uuid& store, std::function<void(bool)> completion) {
  registry_.remove(store, [completion = std::move(completion)](Result<void, ui::WebError> removed) {
    completion(removed.has_value());
  });
}

void WebKitDataStores::clearAllData(const Uuid& store, std::function<void()> completion) {
  registry_.clear(store, [completion = std::move(completion)](Result<void, ui::WebError>) { completion(); });
}

}  // namespace zelvora
