#include "Platform/Desktop/x11/X11SharedSegments.hpp"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <utility>

namespace zelvora::desktop::x11 {

X11SegmentLease::X11SegmentLease(std::shared_ptr<X11SharedSegments> segments, X11SharedSegment segment)
    : segments_(std::move(segments)), segment_(segment) {}

X11SegmentLease::~X11SegmentLease() { segments_->giveBack(segment_); }

std::shared_ptr<X11SharedSegments> X11SharedSegments::make(const X11Connection& connection, X11SegmentLimits limits) {
  return std::shared_ptr<X11SharedSegments>(new X11SharedSegments(connection, limits));
}

X11SharedSegments::X11SharedSegments(const X11Connection& connection, X11SegmentLimits limits)
    : limits_(limits), connection_(&connection) {}

std::shared_ptr<X11SegmentLease> X11SharedSegments::lend(std::size_t size) {
  const X11Connection* connection = nullptr;
  std::optional<X11SharedSegment> segment;
  {
    std::lock_guard lock(mutex_);
    if (connection_ == nullptr || lent_ >= limits_.held) return nullptr;
    ++lent_;
    const auto found = std::find_if(idle_.begin(), idle_.end(), [&](const auto& idle) { return idle.size == size; });
    if (found != idle_.end()) {
      segment = *found;
      idle_.erase(found);
    }
    connection = connection_;
  }
  // A new segment is made outside the lock: attaching it waits for the server.
  if (!segment) segment = attachSharedSegment(*connection, size);
  if (!segment) {
    std::lock_guard lock(mutex_);
    --lent_;
    return nullptr;
  }
  return std::make_shared<X11SegmentLease>(shared_from_this(), *segment);
}

void X11SharedSegments::giveBack(const X11SharedSegment& segment) {
  std::lock_guard lock(mutex_);
  --lent_;
  if (connection_ == nullptr) {
    shmdt(segment.memory);
    return;
  }
  idle_.push_back(segment);
  while (idle_.size() > limits_.idle) {
    release(idle_.front());
    idle_.pop_front();
  }
}

void X11SharedSegments::close() {
  std::lock_guard lock(mutex_);
  for (const auto& segment : idle_) release(segment);
  idle_.clear();
  connection_ = nullptr;
}

void X11SharedSegments::release(const X11SharedSegment& segment) { detachSharedSegment(*connection_, segment); }

std::optional<X11SharedSegment> attachSharedSegment(const X11Connection& connection, std::size_t size) {
  const int shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  if (shmid < 0) return std::nullopt;
  void* memory = shmat(shmid, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(shmid, IPC_RMID, nullptr);
    return std::nullopt;
  }
  const auto id = xcb_generate_id(connection.raw());
  const bool attached = connection.succeeded(xcb_shm_attach_checked(connection.raw(), id, static_cast<std::uint32_t>(shmid), 0));
  // Marked for removal now: the segment goes away once both sides have detached, even after a crash.
  shmctl(shmid, IPC_RMID, nullptr);
  if (!attached) {
    shmdt(memory);
    return std::nullopt;
  }
  return X11SharedSegment{id, static_cast<std::uint8_t*>(memory), size};
}

void detachSharedSegment(const X11Connection& connection, const X11SharedSegment& segment) {
  xcb_shm_detach(connection.raw(), segment.id);
  connection.flush();
  shmdt(segment.memory);
}

}  // namespace zelvora::desktop::x11
