// WebDataStoreBackend: where the persistent website data stores of web pins are listed, deleted and
// wiped, as the janitor reaches them. Every completion runs on the main actor, once, and never inside
// the call that asked for it. Main actor only.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "Platform/Base/Uuid.hpp"

namespace zelvora {

class WebDataStoreBackend {
 public:
  virtual ~WebDataStoreBackend() = default;
  // The identifiers of every persistent store, in the order they were found; none when the stores
  // could not be listed at all.
  virtual void fetchAllIdentifiers(std::function<void(std::optional<std::vector<Uuid>>)> completion) = 0;
  // Deletes the store; true when it is gone.
  virtual void remove(const Uuid& store, std::function<void(bool)> completion) = 0;
  // Deletes every kind of data the store holds; the store itself stays. Failures are not reported.
  virtual void clearAllData(const Uuid& store, std::function<void()> completion) = 0;
};

}  // namespace zelvora
