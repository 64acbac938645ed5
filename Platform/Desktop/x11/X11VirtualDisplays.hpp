// X11VirtualDisplays: displays made in software on an X server: each is an area of the root
// window that no monitor shows, right of every monitor, declared as a RandR monitor of its own
// (without outputs) so that the window manager keeps windows there instead of pulling them back
// onto a monitor. Where the root is too small for the area, it is grown (RRSetScreenSize, within
// the server's limits); removing the last such display removes its monitor and gives the root
// its size back. Windows there are drawn and redirected like any other, so their pixels keep
// coming, but no output shows them.
//
// The display's identity (vendor, product, serial) is written into its monitor's name, so that
// every reader of the monitors (also another run, after a crash) recognises it; its id is the
// monitor's name atom, like every monitor's. One pixel is one point: a HiDPI setting is refused.
// Displays stand where they are made: they place themselves, no one arranges them.
//
// Made through X11Desktop::makeVirtualDisplays(), which answers nothing where the server can
// neither grow its root nor declare monitors (no RandR 1.5, or no room right of the monitors).
// Any thread; a display must not outlive the backend.
#pragma once

#include <memory>

#include "Platform/Desktop/VirtualDisplays.hpp"

namespace zelvora::desktop::x11 {

struct X11DesktopCore;

class X11VirtualDisplays final : public VirtualDisplays {
 public:
  struct Stage;

  // Nothing where the server cannot offer such displays.
  static std::unique_ptr<X11VirtualDisplays> make(std::shared_ptr<X11DesktopCore> core);

  std::unique_ptr<VirtualDisplay> makeVirtualDisplay(const VirtualDisplayDescriptor& descriptor) override;
  bool placesDisplaysItself() const override { return true; }

 private:
  explicit X11VirtualDisplays(std::shared_ptr<Stage> stage) : stage_(std::move(stage)) {}

  std::shared_ptr<Stage> stage_;
};

}  // namespace zelvora::desktop::x11
