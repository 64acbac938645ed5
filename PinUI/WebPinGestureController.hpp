// WebPinGestureController: the zoom and drag gestures of one web pin's view. For now it only has
// its lifetime (start, stop) and the page zoom of the expanded whole-page mode, which stays 1 until
// the gestures themselves are built. Main actor only.
#pragma once

namespace zelvora {

class WebPinGestureController {
 public:
  void start() { isRunning_ = true; }
  void stop() { isRunning_ = false; }
  bool isRunning() const { return isRunning_; }
  // The page zoom of the expanded page.
  double expandedPageZoom() const { return 1.0; }

 private:
  bool isRunning_ = false;
};

}  // namespace zelvora
