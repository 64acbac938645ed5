// X11SharedSegments: System V shared-memory segments attached to the X server (MIT-SHM), lent to
// window reads and then held by the images read into them, so that a read's pixels are never
// copied out of the segment. A lease gives its segment back when the last image holding it goes,
// from any thread; a segment that is lent is never lent again before it comes back, so a later
// read never changes an earlier image. A few idle segments are kept for the next reads; past a
// limit of segments held at once, lend() answers nothing and the reader copies instead, so that
// images kept for long cannot attach segments without bound.
// Images may outlive the reader and its connection: close() gives up the idle segments, and a
// segment coming back after it is only unmapped (the server drops its side with the connection).
// Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "Platform/Desktop/x11/X11Connection.hpp"

namespace zelvora::desktop::x11 {

// One segment, mapped here and attached to the server.
struct X11SharedSegment {
  std::uint32_t id = 0;  // the server's name for it
  std::uint8_t* memory = nullptr;
  std::size_t size = 0;
};

// A new segment of `size` bytes, mapped here and attached to the server; nothing when the system
// or the server refuses one. It is marked for removal at once, so it goes away with both sides.
std::optional<X11SharedSegment> attachSharedSegment(const X11Connection& connection, std::size_t size);
// Detaches the segment from the server and unmaps it here.
void detachSharedSegment(const X11Connection& connection, const X11SharedSegment& segment);

struct X11SegmentLimits {
  std::size_t idle = 4;   // idle segments kept for the next reads; more are given up
  std::size_t held = 64;  // segments lent at once
};

class X11SharedSegments;

// A segment lent for one read and then held by the image read into it (through a shared_ptr, the
// image's owner); gives the segment back when it goes.
class X11SegmentLease {
 public:
  X11SegmentLease(std::shared_ptr<X11SharedSegments> segments, X11SharedSegment segment);
  ~X11SegmentLease();
  X11SegmentLease(const X11SegmentLease&) = delete;
  X11SegmentLease& operator=(const X11SegmentLease&) = delete;

  const X11SharedSegment& segment() const { return segment_; }

 private:
  std::shared_ptr<X11SharedSegments> segments_;
  X11SharedSegment segment_;
};

class X11SharedSegments : public std::enable_shared_from_this<X11SharedSegments> {
 public:
  static std::shared_ptr<X11SharedSegments> make(const X11Connection& connection, X11SegmentLimits limits = {});
  X11SharedSegments(const X11SharedSegments&) = delete;
  X11SharedSegments& operator=(const X11SharedSegments&) = delete;

  // An idle segment of exactly `size` bytes, else a new one; nothing when none can be had (the
  // limit of lent segments reached, the system or the server refused one, or closed).
  std::shared_ptr<X11SegmentLease> lend(std::size_t size);

  // The connection is about to close: the idle segments are given up, and from now on no segment
  // is made and the connection is never touched again.
  void close();

 private:
  friend class X11SegmentLease;
  X11SharedSegments(const X11Connection& connection, X11SegmentLimits limits);
  // A lent segment came back: kept for the next reads, or given up.
  void giveBack(const X11SharedSegment& segment);
  // With the lock held and the connection open.
  void release(const X11SharedSegment& segment);

  const X11SegmentLimits limits_;
  std::mutex mutex_;                  // guards what follows
  const X11Connection* connection_;  // nothing once closed
  std::deque<X11SharedSegment> idle_;
  std::size_t lent_ = 0;
};

}  // namespace zelvora::desktop::x11
