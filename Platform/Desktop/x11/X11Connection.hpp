// X11Connection: one xcb connection to an X server, with the checked forms of its requests that
// every part of the X11 backend uses: a reply is either the server's answer or nothing (the window
// went away, the request was refused, or the connection is lost), never an error left unread.
// xcb is thread-safe, so any thread may make requests; see X11EventLoop for who reads events.
#pragma once

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Platform/Base/Result.hpp"
#include "Platform/Desktop/x11/X11Errors.hpp"

namespace zelvora::desktop::x11 {

struct FreeWithFree {
  void operator()(void* memory) const { std::free(memory); }
};
// A reply or event that xcb allocated; released with free().
template <class T>
using XPtr = std::unique_ptr<T, FreeWithFree>;

class X11Connection {
 public:
  static Result<std::unique_ptr<X11Connection>, X11OpenError> open(const std::string& displayName);
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  xcb_connection_t* raw() const { return connection_; }
  const xcb_screen_t& screen() const { return *screen_; }
  xcb_window_t root() const { return screen_->root; }
  const xcb_setup_t& setup() const { return *xcb_get_setup(connection_); }
  int descriptor() const { return xcb_get_file_descriptor(connection_); }
  // The connection broke (the server went away or sent something unreadable); it never recovers.
  bool hasFailed() const { return xcb_connection_has_error(connection_) != 0; }

  // The reply to a request made with `cookie`; nothing when the server answered with an error
  // (which is dropped) or the connection failed. An answer already in is taken without waiting;
  // otherwise the caller blocks (see waits()).
  template <class Reply, class Cookie>
  XPtr<Reply> reply(Reply* (*read)(xcb_connection_t*, Cookie, xcb_generic_error_t**), Cookie cookie) const {
    void* arrived = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (xcb_poll_for_reply(connection_, cookie.sequence, &arrived, &error) != 0) {
      std::free(error);
      return XPtr<Reply>(static_cast<Reply*>(arrived));
    }
    waits_.fetch_add(1, std::memory_order_relaxed);
    XPtr<Reply> answer(read(connection_, cookie, &error));
    std::free(error);
    return answer;
  }
  // How many times a caller blocked on this connection for the server's answer (a reply, or the
  // outcome of a checked request) that had not arrived yet. Each is at most one round trip, and
  // a series of requests sent before their replies are read costs one wait however long it is,
  // as long as the server keeps up: so this counts what latency a reading costs, where counting
  // requests would not. For tests and diagnostics; the count only grows.
  std::uint64_t waits() const { return waits_.load(std::memory_order_relaxed); }
  // Whether the server offers this extension (xcb asks it once per connection).
  bool hasExtension(xcb_extension_t* extension) const;
  // The outcome of a request made in its checked form: true when the server carried it out.
  bool succeeded(xcb_void_cookie_t cookie) const;
  void flush() const { xcb_flush(connection_); }
  // A request that changes nothing and waits for the server, so that every request before it has
  // been handled; false when the connection failed.
  bool roundTrip() const;

  // Drops the events and errors xcb holds for this connection: the request connection selects no
  // events, but errors of requests sent without waiting (a message to a window that went away)
  // and events every client gets would otherwise pile up.
  void discardQueuedEvents() const;

  // The visual with this id on the connection's screen, if any.
  const xcb_visualtype_t* visual(xcb_visualid_t id) const;
  // The depth of that visual; 0 when unknown.
  std::uint8_t depthOf(xcb_visualid_t id) const;

 private:
  X11Connection(xcb_connection_t* connection, const xcb_screen_t* screen);

  xcb_connection_t* connection_;
  const xcb_screen_t* screen_;
  mutable std::atomic<std::uint64_t> waits_ = 0;
};

}  // namespace zelvora::desktop::x11
