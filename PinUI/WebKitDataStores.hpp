// WebKitDataStores: the janitor's stores on the web engine's store registry (the folders
// <data>/WebStores/<UUID>). A store that a page still uses cannot be deleted; clearing a store
// removes its cookies and cache. Main actor only; the registry outlives it.
#pragma once

#include "PinUI/WebDataStoreBackend.hpp"
#include "Platform/UI/Web/WebStores.hpp"

namespace zelvora {

class WebKitDataStores final : public WebDataStoreBackend {
 public:
  explicit WebKitDataStores(ui::WebDataStoreRegistry& registry) : registry_(registry) {}

  void fetchAllIdentifiers(std::function<void(std::optional<std::vector<Uuid>>)> completion) override;
  void remove(const Uuid& store, std::function<void(bool)> completion) override;
  void clearAllData(const Uuid& store, std::function<void()> completion) override;

 private:
  ui::WebDataStoreRegistry& registry_;
};

}  // namespace zelvora
