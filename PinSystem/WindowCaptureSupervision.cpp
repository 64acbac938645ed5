// WindowCapture: the supervision tick.
#include "PinSystem/WindowCapture.hpp"

namespace zelvora {

void WindowCapture::onTick() {}

}  // namespace zelvora
