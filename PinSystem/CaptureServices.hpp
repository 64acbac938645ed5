// CaptureServices: what the capture engines reach the system through: the environment (executors
// and clocks), the capture service, the occlusion checks, the window directory and the capture
// logger. Owned by the shell, which keeps them alive longer than the capture provider. A plain
// value; any thread.
#pragma once

#include "PinSystem/WindowOcclusion.hpp"
#include "PinSystem/WindowServerDirectory.hpp"
#include "Platform/Desktop/Displays.hpp"
#include "Platform/Desktop/ScreenCapture.hpp"
#include "Platform/Foundation/SystemLogger.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora {

struct CaptureServices {
  runtime::Env* env = nullptr;
  desktop::ScreenCapture* screenCapture = nullptr;
  const WindowOcclusion* occlusion = nullptr;
  const WindowServerDirectory* directory = nullptr;
  // The capture subsystem's one logger, category "capture"; the default one writes nothing.
  foundation::Logger log{};
  // Which display is the main one (the keepalive stream shows it); without it the first display
  // of the shareable content is taken.
  desktop::Displays* displays = nullptr;
};

}  // namespace zelvora
