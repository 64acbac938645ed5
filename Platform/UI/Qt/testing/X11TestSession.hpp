// The X session the X11 test program runs in, as its main() started it. Test thread only.
#pragma once

#include "Platform/UI/Qt/testing/XvfbSession.hpp"

namespace zelvora::ui::qt::testing {

class X11TestSession {
 public:
  static void set(XvfbSession& session) { current() = &session; }
  static XvfbSession& get() { return *current(); }

 private:
  static XvfbSession*& current() {
    static XvfbSession* session = nullptr;
    return session;
  }
};

}  // namespace zelvora::ui::qt::testing
