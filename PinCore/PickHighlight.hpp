// PickHighlight: the element or window the picker overlay highlights under the pointer, with its
// caption and which of the nested candidates under the pointer it is. Plain value; any thread.
#pragma once

#include <string>

#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

struct PickHighlight {
  Rect frame;         // window-server coordinates
  std::string label;  // the application's name, " · ", then the element's label
  int level = 0;      // 0 is the innermost candidate under the pointer
  int levelCount = 0; // the user steps level between 0 and levelCount - 1

  friend bool operator==(const PickHighlight&, const PickHighlight&) = default;
};

}  // namespace zelvora
