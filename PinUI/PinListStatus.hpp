// PinListStatus: the status a pin shows in the manager's list, its rows and its detail pane when
// its runtime state needs the user's attention, with its tone and its title and detail texts.
// Plain value; any thread, like L10n.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "PinCore/PinEvent.hpp"
#include "PinUI/L10n.hpp"

namespace zelvora {

class PinListStatus {
 public:
  enum class Kind { showingLastFrame, needsVerification, needsLogin, sourceLost, loadFailed, needsScreenRecording };
  static constexpr std::array<Kind, 6> allKinds{Kind::showingLastFrame, Kind::needsVerification, Kind::needsLogin,
                                                Kind::sourceLost,       Kind::loadFailed,        Kind::needsScreenRecording};

  // A status that can wait (stale) or one that lost the pin's content (lost).
  enum class Tone { stale, lost };

  explicit PinListStatus(Kind kind) : kind_(kind) {}

  // None while the pin binds, is live or searches; otherwise the status its state shows.
  static std::optional<PinListStatus> of(PinState state);

  Kind kind() const { return kind_; }
  Tone tone() const;
  // Looked up each time, in the current language.
  std::string text(const L10n& l10n) const;
  std::string detail(const L10n& l10n) const;

  friend bool operator==(const PinListStatus&, const PinListStatus&) = default;

 private:
  Kind kind_;
};

}  // namespace zelvora
