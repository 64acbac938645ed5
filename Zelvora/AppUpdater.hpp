// AppUpdater: the program's software updater as the shell uses it: the user's check-now command and
// the automatic-checks switch of the About page. An updater exists only when the build names an
// update feed and the key that signs it, and the program runs from a place that lasts; our builds
// name neither (the package manager or a rebuild updates the program), so the running program has
// none: no status-menu command and no switch. Main actor only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "PinSystem/AppInstallLocation.hpp"

namespace zelvora {

// What the build says about updates: where the feed is and the public key its updates are signed
// with. Empty in every build of ours.
struct UpdateConfiguration {
  std::string feedURL;
  std::string publicKey;

  static UpdateConfiguration ofThisBuild() { return {}; }
};

class AppUpdater {
 public:
  // Makes the updater that carries out the checks once the configuration allows one.
  using Maker = std::function<std::shared_ptr<AppUpdater>(const UpdateConfiguration&)>;

  virtual ~AppUpdater() = default;

  // Whether the updater checks on its own schedule.
  virtual bool automaticallyChecksForUpdates() const = 0;
  // The updater may refuse or adjust the value; read it back after setting it.
  virtual void setAutomaticallyChecksForUpdates(bool enabled) = 0;
  // A check the user asked for, showing its outcome.
  virtual void checkForUpdates() = 0;

  // An updater only when the feed address and the public key are both given and the program does
  // not run from a temporary place; otherwise none, silently, and `make` is never called. Without a
  // maker (no update machinery in the build) none as well.
  static std::shared_ptr<AppUpdater> makeIfAvailable(const UpdateConfiguration& configuration,
                                                     AppInstallLocation location, const Maker& make);
};

}  // namespace zelvora
