#include "Zelvora/AppUpdater.hpp"

namespace zelvora {

std::shared_ptr<AppUpdater> AppUpdater::makeIfAvailable(const UpdateConfiguration& configuration,
                                                        AppInstallLocation location, const Maker& make) {
  if (configuration.feedURL.empty() || configuration.publicKey.empty()) return nullptr;
  // An update written over a copy that will not last would be lost, or fail on a read-only volume.
  if (location.isTemporary()) return nullptr;
  return make ? make(configuration) : nullptr;
}

}  // namespace zelvora
