// What libatspi leaves behind that a test program's leak check must not count: it gives up on a
// call that timed out but never frees libdbus's record of it, and now and then leaves a small
// string of GLib's behind at exit, on its own thread. A test program that reads element trees
// returns this from its __lsan_default_suppressions().
#pragma once

namespace zelvora::desktop::x11::testing {

inline constexpr const char* kAtspiLeakSuppressions =
    "leak:_dbus_pending_call_new_unlocked\n"
    "leak:_dbus_timeout_new\n"
    "leak:libdbus-1.so\n"
    "leak:libglib-2.0.so\n";

}  // namespace zelvora::desktop::x11::testing
