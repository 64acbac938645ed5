#include "PinUI/WebMirrorStateMachine.hpp"

#include <limits>
#include <utility>

#include "PinCore/CanonicalText.hpp"
#include "PinUI/L10nAccessors.hpp"

namespace zelvora {
namespace {

using Action = WebMirrorStateMachine::Action;

std::size_t htmlBytes(const Action& action) {
  if (const auto* patches = std::get_if<WebMirrorStateMachine::ApplyPatches>(&action)) {
    std::size_t bytes = 0;
    for (const auto& patch : patches->patches) bytes += patch.html.size();
    return bytes;
  }
  if (const auto* styles = std::get_if<WebMirrorStateMachine::ApplyStyles>(&action)) return styles->html.size();
  return 0;
}

bool isAddressedTo(const WebMirrorEvent& event, const WebMirrorStateMachine::Recipient& recipient) {
  return recipient.followsMirror && !recipient.isExpanded && recipient.expectedMirrorID &&
         canonicallyEqual(*recipient.expectedMirrorID, event.mirrorID);
}

}  // namespace

bool operator==(const WebMirrorStateMachine& left, const WebMirrorStateMachine& right) {
  return left.mode_ == right.mode_ && left.seq_ == right.seq_ && left.isSnapshotLoaded_ == right.isSnapshotLoaded_ &&
         left.bufferedActions_ == right.bufferedActions_;
}

void WebMirrorStateMachine::beginWaiting() {
  mode_ = Mode::waiting;
  seq_ = 0;
  clearPage();
}

void WebMirrorStateMachine::turnOff() {
  mode_ = Mode::off;
  clearPage();
}

bool WebMirrorStateMachine::handleWaitTimeout() {
  if (mode_ != Mode::waiting) return false;
  turnOff();
  return true;
}

std::vector<Action> WebMirrorStateMachine::finishSnapshotLoad() {
  if (mode_ != Mode::showing || isSnapshotLoaded_) return {};
  isSnapshotLoaded_ = true;
  std::vector<Action> held = std::move(bufferedActions_);
  bufferedActions_.clear();
  bufferedHTMLBytes_ = 0;
  return held;
}

Action WebMirrorStateMachine::receive(const WebMirrorEvent& event, const Recipient& recipient, const L10n& l10n) {
  if (!isAddressedTo(event, recipient)) return Ignore{};
  switch (event.kind) {
    case WebMirrorEvent::Kind::snapshot:
      return receiveSnapshot(event);
    case WebMirrorEvent::Kind::patch:
      if (!isShowing() || !event.patches) return Ignore{};
      return receiveNumbered(event.seq, ApplyPatches{*event.patches});
    case WebMirrorEvent::Kind::styles:
      if (!isShowing() || !event.html) return Ignore{};
      return receiveNumbered(event.seq, ApplyStyles{*event.html});
    case WebMirrorEvent::Kind::scroll:
      return receiveScroll(event);
    case WebMirrorEvent::Kind::popup:
      if (!isShowing()) return Ignore{};
      return ShowNotice{popupNoticeText(l10n)};
    case WebMirrorEvent::Kind::hiddenTab:
      if (!isShowing()) return Ignore{};
      return ShowNotice{hiddenTabNoticeText(l10n)};
    case WebMirrorEvent::Kind::detached:
      return receiveDetached(event, recipient, l10n);
  }
  return Ignore{};
}

Action WebMirrorStateMachine::receiveSnapshot(const WebMirrorEvent& event) {
  if (!event.html) return Ignore{};
  // Accepted in any mode: a snapshot that comes after the pin stopped waiting brings the mirror back.
  mode_ = Mode::showing;
  seq_ = event.seq;
  clearPage();
  return LoadSnapshot{*event.html, event.baseURL};
}

Action WebMirrorStateMachine::receiveNumbered(std::int64_t eventSeq, Action change) {
  // After a lost change nothing applies until a new snapshot: the count does not move. A count at
  // the largest number has no successor, so nothing can follow it either.
  if (seq_ == std::numeric_limits<std::int64_t>::max() || eventSeq != seq_ + 1) return RequestResend{};
  if (isSnapshotLoaded_) {
    seq_ = eventSeq;
    return change;
  }
  if (!hold(std::move(change))) return RequestResend{};
  seq_ = eventSeq;
  return Ignore{};
}

Action WebMirrorStateMachine::receiveScroll(const WebMirrorEvent& event) {
  if (!isShowing() || !event.scrolls || event.scrolls->empty()) return Ignore{};
  // Scroll positions are not numbered: they neither check nor move the count.
  ApplyScrolls scrolls{*event.scrolls};
  if (isSnapshotLoaded_) return scrolls;
  if (!hold(std::move(scrolls))) return RequestResend{};
  return Ignore{};
}

Action WebMirrorStateMachine::receiveDetached(const WebMirrorEvent& event, const Recipient& recipient,
                                              const L10n& l10n) {
  if (mode_ == Mode::off) return Ignore{};
  const bool wasShowing = isShowing();
  turnOff();
  return DetachAndFallback{detachedNotice(event.reason, recipient.browserName, wasShowing, l10n)};
}

bool WebMirrorStateMachine::hold(Action change) {
  bufferedHTMLBytes_ += htmlBytes(change);
  bufferedActions_.push_back(std::move(change));
  if (bufferedActions_.size() <= bufferLimit && bufferedHTMLBytes_ <= bufferedHTMLLimit) return true;
  // The page would miss what is dropped here: it needs a fresh copy, as after a lost change.
  bufferedActions_.clear();
  bufferedHTMLBytes_ = 0;
  return false;
}

void WebMirrorStateMachine::clearPage() {
  isSnapshotLoaded_ = false;
  bufferedActions_.clear();
  bufferedHTMLBytes_ = 0;
}

std::optional<std::string> WebMirrorStateMachine::detachedNotice(const std::optional<std::string>& reason,
                                                                 const std::optional<std::string>& browserName,
                                                                 bool wasShowing, const L10n& l10n) {
  const L10n::Mirror texts(l10n);
  std::string detail;
  if (!reason) {
    detail = texts.detachedContentGone();
  } else if (*reason == WebMirrorEvent::tabClosedReason) {
    detail = texts.detachedTabClosed();
  } else if (*reason == WebMirrorEvent::navigatedReason) {
    detail = texts.detachedNavigated();
  } else if (*reason == WebMirrorEvent::extensionDisconnectedReason) {
    // A mirror that never showed anything falls back silently.
    if (!wasShowing) return std::nullopt;
    const std::string browser = browserName ? *browserName : L10n::Menu(l10n).browserGeneric();
    detail = texts.detachedExtensionDisconnected(l10n.embedded(browser));
  } else if (*reason == WebMirrorEvent::sessionGoneReason) {
    if (!wasShowing) return std::nullopt;
    detail = texts.detachedSessionGone();
  } else {
    detail = texts.detachedContentGone();
  }
  return texts.detached(detail);
}

std::string WebMirrorStateMachine::popupNoticeText(const L10n& l10n) { return L10n::Mirror(l10n).popupOpened(); }

std::string WebMirrorStateMachine::hiddenTabNoticeText(const L10n& l10n) { return L10n::Mirror(l10n).hiddenTab(); }

}  // namespace zelvora
