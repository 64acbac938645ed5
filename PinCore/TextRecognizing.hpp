// TextRecognizing: the port through which the engine has text recognised in captured frames.
// Implementations accept calls from any thread, also overlapping ones.
#pragma once

#include <vector>

#include "PinCore/CapturedFrame.hpp"
#include "PinCore/ChangeWatching.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora {

class TextRecognizing {
 public:
  virtual ~TextRecognizing() = default;

  // The lines of text in the part of the frame that `rect` (window points) covers, once `rect` is
  // intersected with the frame's region, each with its rectangle in window points. Empty when
  // that part is empty or under 2 x 2 points, when the frame has no usable pixels, or when
  // recognition fails. Recognition is in Simplified Chinese and US English, without language
  // correction, one best reading per line.
  virtual runtime::Async<std::vector<RecognizedText>> recognize(CapturedFrame frame, Rect rect) = 0;
};

}  // namespace zelvora
