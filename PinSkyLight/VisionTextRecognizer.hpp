// VisionTextRecognizer: the on-device text recognition of captured frames (Tesseract, Simplified
// Chinese then English, no dictionary correction). Recognition engines are set up once and reused;
// each recognition runs on the concurrent pool with an engine of its own, so several may run at
// once. Any thread.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "PinCore/CapturedFrame.hpp"
#include "PinCore/ChangeWatching.hpp"
#include "PinCore/TextRecognizing.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/Runtime/Env.hpp"

namespace tesseract {
class TessBaseAPI;
}

namespace zelvora {

class VisionTextRecognizer final : public TextRecognizing {
 public:
  // `env` outlives the recognizer; the recognizer outlives every recognition it started.
  explicit VisionTextRecognizer(runtime::Env& env);
  ~VisionTextRecognizer() override;
  VisionTextRecognizer(const VisionTextRecognizer&) = delete;
  VisionTextRecognizer& operator=(const VisionTextRecognizer&) = delete;

  runtime::Async<std::vector<RecognizedText>> recognize(CapturedFrame frame, Rect rect) override;

  // The same recognition, on the calling thread (which it blocks for the duration).
  std::vector<RecognizedText> recognizeNow(const CapturedFrame& frame, const Rect& rect);

  // A line's box, normalised to the recognised image with the origin at its bottom-left corner,
  // in window points, for an image that showed `area` (window points).
  static Rect windowRect(const Rect& normalizedBox, const Rect& area);

 private:
  using Engine = std::unique_ptr<tesseract::TessBaseAPI>;

  // An idle engine, or a new one; nothing when no engine can be set up.
  Engine takeEngine();
  void giveBack(Engine engine);

  runtime::Env& env_;
  std::mutex mutex_;
  std::vector<Engine> idle_;  // guarded by mutex_
};

}  // namespace zelvora
