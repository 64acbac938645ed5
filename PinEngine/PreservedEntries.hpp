// PreservedEntries: the archive elements a store could not take as values (unknown versions,
// damaged or repeated entries), kept as parsed JSON so that every save writes them back behind the
// known values and nothing the user once had is dropped. Shared by the copies of one store; its
// lock is held only while the list is replaced, copied or counted, so any thread may ask.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

namespace zelvora::detail {

class PreservedEntries {
 public:
  void replace(std::vector<nlohmann::json> entries) {
    std::lock_guard guard(lock_);
    entries_ = std::move(entries);
  }
  std::vector<nlohmann::json> copy() const {
    std::lock_guard guard(lock_);
    return entries_;
  }
  std::size_t count() const {
    std::lock_guard guard(lock_);
    return entries_.size();
  }

 private:
  mutable std::mutex lock_;
  std::vector<nlohmann::json> entries_;
};

}  // namespace zelvora::detail
