// The frames waiting for one bridge client's socket to take them, with the part of the first one
// already sent and a cap on what may wait: a client that reads slower than it is sent to must not
// hold ever more memory. Plain state with no socket; the bridge server's executor owns each one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>

#include "PinBridge/NativeMessagingFraming.hpp"

namespace zelvora {

class BridgeClientOutbox {
 public:
  explicit BridgeClientOutbox(std::size_t maxUnsentBytes) : maxUnsentBytes_(maxUnsentBytes) {}

  bool empty() const { return frames_.empty(); }
  // The bytes still to be sent: every waiting frame less what of the first one has gone out.
  std::size_t unsentBytes() const { return queuedBytes_ - headOffset_; }

  // Puts `frame` behind the others, `alreadySent` of its bytes already written (only for a frame
  // that becomes the first). False, queuing nothing, when the unsent bytes would pass the cap; an
  // empty outbox takes any frame, so one large message alone never counts as a slow reader.
  // An empty frame or one already sent whole is not queued.
  [[nodiscard]] bool push(Bytes frame, std::size_t alreadySent = 0);

  // What of the first frame has not been sent yet; empty when nothing waits.
  std::span<const std::uint8_t> unsentHead() const;
  // Records that `count` more bytes of the first frame went out (at most what is unsent). True
  // when that finished it: it leaves the outbox, and the next frame (if any) is the first.
  bool markSent(std::size_t count);

  void clear();

 private:
  std::size_t maxUnsentBytes_;
  std::deque<Bytes> frames_;
  std::size_t queuedBytes_ = 0;  // the sizes of the frames in frames_, the head's sent part included
  std::size_t headOffset_ = 0;   // how much of frames_.front() has been sent
};

}  // namespace zelvora
