// An L10n whose texts are their own keys (format texts show their arguments in brackets), so that
// a test sees which text was chosen and with what. Test thread only.
#pragma once

#include <map>
#include <string>

#include "PinUI/L10n.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "PinUI/tests/TemporaryBundle.hpp"

namespace zelvora::testing {

class KeyEchoL10n {
 public:
  const L10n& l10n() const { return l10n_; }

 private:
  // Runs before the L10n below reads the bundle.
  static bool fill(TemporaryBundle& bundle) {
    bundle.addLanguage("en", {
                                  {"extensionStatus.notInstalled", "extensionStatus.notInstalled"},
                                  {"freeze.frozenAt", "freeze.frozenAt(%@)"},
                                  {"freeze.sourceWithTime", "freeze.sourceWithTime(%1$@, %2$@)"},
                                  {"manager.page.pins", "manager.page.pins"},
                                  {"manager.page.about", "manager.page.about"},
                                  {"manager.sourceHidden", "manager.sourceHidden"},
                                  {"manager.sourceWithHidden", "manager.sourceWithHidden(%@)"},
                                  {"pinKind.element", "pinKind.element"},
                                  {"pinKind.live", "pinKind.live"},
                                  {"pinKind.periodic", "pinKind.periodic"},
                                  {"pinKind.webCard", "pinKind.webCard"},
                                  {"pinKind.window", "pinKind.window"},
                                  {"pinStatus.sourceLost.title", "pinStatus.sourceLost.title"},
                                  {"pinStatus.sourceLost.detail", "pinStatus.sourceLost.detail"},
                                  {"window.desktopWidget", "window.desktopWidget"},
                              });
    return true;
  }

  TemporaryBundle bundle_;
  bool filled_ = fill(bundle_);
  RecordedLog log_;
  L10n l10n_{bundle_.path(), preferring("en"), log_.sink()};
};

}  // namespace zelvora::testing
