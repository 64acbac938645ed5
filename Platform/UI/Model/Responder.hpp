// Responder: something that can take events: views and windows. Each handler answers whether it
// took the event; an event nobody takes goes on to nextResponder(). Main actor only.
#pragma once

#include "Platform/UI/Model/Event.hpp"

namespace zelvora::ui {

class Responder {
 public:
  virtual ~Responder() = default;

  virtual Responder* nextResponder() const { return nullptr; }
  // Whether it may become a window's first responder (key events start there).
  virtual bool acceptsFirstResponder() const { return false; }
  // True while it edits text: single keys then belong to it, not to shortcuts.
  virtual bool isTextEditor() const { return false; }

  virtual bool mouseDown(const Event&) { return false; }
  virtual bool mouseUp(const Event&) { return false; }
  virtual bool mouseDragged(const Event&) { return false; }
  virtual bool mouseMoved(const Event&) { return false; }
  virtual bool rightMouseDown(const Event&) { return false; }
  virtual bool rightMouseUp(const Event&) { return false; }
  virtual bool scrollWheel(const Event&) { return false; }
  virtual bool magnify(const Event&) { return false; }
  virtual bool keyDown(const Event&) { return false; }
  virtual bool keyUp(const Event&) { return false; }
  virtual bool flagsChanged(const Event&) { return false; }
  virtual void mouseEntered(const Event&) {}
  virtual void mouseExited(const Event&) {}
};

}  // namespace zelvora::ui
