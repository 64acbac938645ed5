#include "Zelvora/WebDataHousekeeping.hpp"

#include <utility>

namespace zelvora {

WebDataHousekeeping::WebDataHousekeeping(Services services)
    : services_(std::move(services)), self_(std::make_shared<WebDataHousekeeping*>(this)) {}

void WebDataHousekeeping::updateWebDataCleanup(std::optional<std::set<Uuid>> liveWebStores) {
  liveWebStores_ = std::move(liveWebStores);
  handOverKeepSet();
  if (services_.coordinator.mayHaveLostWebData() && liveWebStores_) {
    resumeWebDataCleanupIfNothingIsOrphaned(*liveWebStores_);
  }
}

void WebDataHousekeeping::handOverKeepSet() {
  auto keeping = services_.coordinator.webDataStoresToKeep();
  // The janitor retries its own failures: the same set is not handed over twice.
  if (keeping == storesKeptByJanitor_) return;
  storesKeptByJanitor_ = keeping;
  services_.janitor.reconcile(std::move(keeping));
}

void WebDataHousekeeping::resumeWebDataCleanupIfNothingIsOrphaned(std::set<Uuid> live) {
  std::weak_ptr<WebDataHousekeeping*> weak = self_;
  services_.janitor.allStoresBelong(live, [weak, live](bool allBelong) {
    auto self = weak.lock();
    if (!self || !allBelong) return;
    WebDataHousekeeping& housekeeping = **self;
    // The pins changed while the stores were listed: the next synchronisation asks again.
    if (housekeeping.liveWebStores_ != live || !housekeeping.services_.coordinator.mayHaveLostWebData()) return;
    housekeeping.services_.log(resumedLine);
    housekeeping.services_.coordinator.markLostWebDataAccountedFor();
    if (housekeeping.services_.coordinator.knowsAllPins()) housekeeping.handOverKeepSet();
  });
}

void WebDataHousekeeping::clearWebData(std::function<void()> reloadAll) {
  if (!services_.confirmClearWebData()) return;
  services_.janitor.clearAllData(liveWebStores_.value_or(std::set<Uuid>{}), std::move(reloadAll));
}

}  // namespace zelvora
