// WebMirrorStateMachine: a web pin's decisions about the live DOM mirror of its browser tab. For
// each mirror event routed to the pin it says what the pin's view does (load a snapshot page,
// apply patches, styles or scroll positions, show a notice, give the mirror up and load the page
// itself, ignore it, or ask for a fresh copy); it checks sequence numbers and holds changes back
// while a snapshot page is loading. A plain value owned by one web pin view; main actor. Its only
// outside calls are text look-ups.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "PinCore/WebMirrorMessages.hpp"
#include "PinEngine/WebMirrorRouter.hpp"
#include "PinUI/L10n.hpp"

namespace zelvora {

class WebMirrorStateMachine {
 public:
  enum class Mode {
    off,      // the pin loads its page itself, or the mirror ended
    waiting,  // the pin asked for its mirror and waits for a snapshot
    showing,  // the pin shows a snapshot page and applies changes to it
  };

  // What the view does with an event.
  struct LoadSnapshot {
    std::string html;
    std::optional<std::string> baseURL;
    friend bool operator==(const LoadSnapshot&, const LoadSnapshot&) = default;
  };
  struct ApplyPatches {
    std::vector<WebMirrorEvent::Patch> patches;
    friend bool operator==(const ApplyPatches&, const ApplyPatches&) = default;
  };
  struct ApplyStyles {
    std::string html;
    friend bool operator==(const ApplyStyles&, const ApplyStyles&) = default;
  };
  struct ApplyScrolls {
    std::vector<WebMirrorEvent::ScrollPosition> scrolls;
    friend bool operator==(const ApplyScrolls&, const ApplyScrolls&) = default;
  };
  struct ShowNotice {
    std::string text;
    friend bool operator==(const ShowNotice&, const ShowNotice&) = default;
  };
  // Shows the notice, when there is one, and loads the page itself.
  struct DetachAndFallback {
    std::optional<std::string> notice;
    friend bool operator==(const DetachAndFallback&, const DetachAndFallback&) = default;
  };
  struct Ignore {
    friend bool operator==(const Ignore&, const Ignore&) = default;
  };
  // Asks the bridge side for a fresh copy of the mirror.
  struct RequestResend {
    friend bool operator==(const RequestResend&, const RequestResend&) = default;
  };
  using Action =
      std::variant<LoadSnapshot, ApplyPatches, ApplyStyles, ApplyScrolls, ShowNotice, DetachAndFallback, Ignore, RequestResend>;

  // What the machine needs to know of its pin for an event.
  struct Recipient {
    std::optional<std::string> expectedMirrorID{};  // the pin's mirror, when it names one
    bool followsMirror = false;                     // the pin follows a mirror at all
    bool isExpanded = false;                        // the pin shows its whole page
    std::optional<std::string> browserName{};       // named in the notice of a lost extension
  };

  // The most changes held back while a snapshot page loads (the router's bound for the events it
  // holds), and the most page text they may carry; past either, they are dropped and a fresh copy
  // is asked for.
  static constexpr std::size_t bufferLimit = WebMirrorRouter::defaultBufferLimit;
  static constexpr std::size_t bufferedHTMLLimit = std::size_t{64} << 20;

  // Starts waiting for a snapshot: the count starts again from 0, nothing is held.
  void beginWaiting();
  // Ends the mirror; the count is kept.
  void turnOff();
  // The snapshot did not come in time: turns off and answers true while waiting; otherwise false.
  bool handleWaitTimeout();
  // The snapshot page finished loading: the changes held back for it, oldest first (once).
  std::vector<Action> finishSnapshotLoad();

  // The answer to one routed event, and the state it leaves.
  Action receive(const WebMirrorEvent& event, const Recipient& recipient, const L10n& l10n);

  // The notice of a mirror that ended for `reason`; none when a mirror that showed nothing yet
  // ended because the extension or the session went away.
  static std::optional<std::string> detachedNotice(const std::optional<std::string>& reason,
                                                   const std::optional<std::string>& browserName, bool wasShowing,
                                                   const L10n& l10n);
  static std::string popupNoticeText(const L10n& l10n);
  static std::string hiddenTabNoticeText(const L10n& l10n);

  Mode mode() const { return mode_; }
  std::int64_t seq() const { return seq_; }
  bool isSnapshotLoaded() const { return isSnapshotLoaded_; }
  const std::vector<Action>& bufferedActions() const { return bufferedActions_; }
  bool isActive() const { return mode_ != Mode::off; }
  bool isShowing() const { return mode_ == Mode::showing; }

  // Compares the mode, the count, whether the page loaded and what is held back.
  friend bool operator==(const WebMirrorStateMachine& left, const WebMirrorStateMachine& right);

 private:
  Action receiveSnapshot(const WebMirrorEvent& event);
  // A patch or styles event: applied, or held back, when it carries the number after the count.
  Action receiveNumbered(std::int64_t eventSeq, Action change);
  Action receiveScroll(const WebMirrorEvent& event);
  Action receiveDetached(const WebMirrorEvent& event, const Recipient& recipient, const L10n& l10n);
  // Holds `change` back until the snapshot page has loaded; too much held back drops it all.
  bool hold(Action change);
  void clearPage();

  Mode mode_ = Mode::off;
  std::int64_t seq_ = 0;  // the number of the last accepted snapshot, patch or styles event
  bool isSnapshotLoaded_ = false;
  std::vector<Action> bufferedActions_;  // oldest first
  std::size_t bufferedHTMLBytes_ = 0;    // the page text bufferedActions_ carries
};

}  // namespace zelvora
