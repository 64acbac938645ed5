// CursorStack: the pointer's shape. push() and pop() nest (a drag pushes the closed hand and pops it
// at the end); set() changes the shape on top. The backend hears every change. Main actor only.
#pragma once

#include <vector>

namespace zelvora::ui {

class UiBackend;

enum class CursorKind { arrow, pointingHand, openHand, closedHand, crosshair, iBeam, resizeLeftRight, resizeUpDown };

class CursorStack {
 public:
  explicit CursorStack(UiBackend& backend) : backend_(backend) {}

  CursorKind current() const { return stack_.back(); }
  void set(CursorKind cursor);
  void push(CursorKind cursor);
  // Pops the shape pushed last; the bottom arrow always stays.
  void pop();

 private:
  void changed(CursorKind before);

  UiBackend& backend_;
  std::vector<CursorKind> stack_{CursorKind::arrow};
};

}  // namespace zelvora::ui
