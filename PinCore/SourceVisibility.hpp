// SourceVisibility: what a capture currently sees of its source window. Any thread.
#pragma once

namespace zelvora {

enum class SourceVisibility {
  visible,         // the frames show the window's live content
  hidden,          // the window is not on screen
  notDrawing,      // the window is listed but comes out blank: it stopped drawing
  onAnotherSpace,  // the window is on another desktop space
};

}  // namespace zelvora
