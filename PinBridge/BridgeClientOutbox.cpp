#include "PinBridge/BridgeClientOutbox.hpp"

#include <algorithm>
#include <utility>

namespace zelvora {

bool BridgeClientOutbox::push(Bytes frame, std::size_t alreadySent) {
  if (frames_.empty()) {
    if (alreadySent >= frame.size()) return true;
    queuedBytes_ = frame.size();
    headOffset_ = alreadySent;
    frames_.push_back(std::move(frame));
    return true;
  }
  if (frame.empty()) return true;
  if (unsentBytes() + frame.size() > maxUnsentBytes_) return false;
  queuedBytes_ += frame.size();
  frames_.push_back(std::move(frame));
  return true;
}

std::span<const std::uint8_t> BridgeClientOutbox::unsentHead() const {
  if (frames_.empty()) return {};
  return std::span<const std::uint8_t>(frames_.front()).subspan(headOffset_);
}

bool BridgeClientOutbox::markSent(std::size_t count) {
  if (frames_.empty()) return false;
  headOffset_ += std::min(count, frames_.front().size() - headOffset_);
  if (headOffset_ < frames_.front().size()) return false;
  queuedBytes_ -= frames_.front().size();
  frames_.pop_front();
  headOffset_ = 0;
  return true;
}

void BridgeClientOutbox::clear() {
  frames_.clear();
  queuedBytes_ = 0;
  headOffset_ = 0;
}

}  // namespace zelvora
