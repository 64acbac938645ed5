// Point and Size: plain pairs of 64-bit coordinates in points, the building blocks of Rect. Any thread.
#pragma once

namespace zelvora {

struct Point {
  double x = 0;
  double y = 0;

  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  double width = 0;
  double height = 0;

  friend bool operator==(const Size&, const Size&) = default;
};

}  // namespace zelvora
