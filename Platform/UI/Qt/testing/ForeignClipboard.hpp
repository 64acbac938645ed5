// ForeignClipboard: another application's copy, for tests of reading the clipboard: it owns the
// CLIPBOARD selection on an X connection of its own and answers requests for its targets (and for
// TARGETS) from a thread of its own, as long as it lives; a request for anything else is refused.
// Made and destroyed on the test thread.
#pragma once

#include <xcb/xcb.h>

#include <QByteArray>
#include <map>
#include <string>
#include <thread>

namespace zelvora::ui::qt::testing {

class ForeignClipboard {
 public:
  // `contents`: bytes by target name ("UTF8_STRING", "text/uri-list", "image/png").
  ForeignClipboard(const std::string& display, const std::map<std::string, QByteArray>& contents);
  ~ForeignClipboard();
  ForeignClipboard(const ForeignClipboard&) = delete;
  ForeignClipboard& operator=(const ForeignClipboard&) = delete;

  // True once the server names us the clipboard's owner.
  bool ownsClipboard();

 private:
  void serve();
  void answer(const xcb_selection_request_event_t& request);

  xcb_connection_t* connection_;
  xcb_window_t window_ = XCB_WINDOW_NONE;
  xcb_atom_t clipboard_ = XCB_ATOM_NONE;
  xcb_atom_t targets_ = XCB_ATOM_NONE;
  xcb_atom_t stop_ = XCB_ATOM_NONE;
  std::map<xcb_atom_t, QByteArray> contents_;
  std::thread server_;
};

}  // namespace zelvora::ui::qt::testing
