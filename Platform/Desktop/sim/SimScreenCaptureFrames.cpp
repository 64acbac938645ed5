// The pictures of simulated display streams.
#include "Platform/Desktop/sim/SimCaptureState.hpp"
#include "Platform/Desktop/sim/SimScreenCapture.hpp"
#include "Platform/Desktop/sim/SimStreamInner.hpp"

namespace zelvora::desktop {

void SimDisplayStream::startFrames() {}

void SimDisplayStream::stopFrames() {}

}  // namespace zelvora::desktop
