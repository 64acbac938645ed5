// X11Atspi: what the X11 backend keeps of AT-SPI: the libatspi thread, the element tree below the
// windows, the observers over its events and the permissions read from the accessibility bus.
// Made by X11Desktop on first use; destroyed with it. Any thread.
#pragma once

#include <chrono>
#include <functional>

#include "Platform/Desktop/x11/X11AtspiObservers.hpp"
#include "Platform/Desktop/x11/X11AtspiThread.hpp"
#include "Platform/Desktop/x11/X11AtspiTree.hpp"
#include "Platform/Desktop/x11/X11AtspiTrust.hpp"

namespace zelvora::desktop::x11 {

struct X11Atspi {
  X11Atspi(runtime::Env& env, std::chrono::milliseconds messagingTimeout,
           std::function<ElementRef(ElementRef)> toDesktopElement)
      : thread(env, messagingTimeout), tree(thread), observers(thread, tree, std::move(toDesktopElement)),
        trust(messagingTimeout) {}

  X11AtspiThread thread;
  X11AtspiTree tree;
  X11AtspiObservers observers;
  X11AtspiTrust trust;
};

}  // namespace zelvora::desktop::x11
