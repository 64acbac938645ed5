#include "Platform/UI/Model/Cursor.hpp"

#include "Platform/UI/Model/UiBackend.hpp"

namespace zelvora::ui {

void CursorStack::set(CursorKind cursor) {
  const auto before = current();
  stack_.back() = cursor;
  changed(before);
}

void CursorStack::push(CursorKind cursor) {
  const auto before = current();
  stack_.push_back(cursor);
  changed(before);
}

void CursorStack::pop() {
  if (stack_.size() <= 1) return;
  const auto before = current();
  stack_.pop_back();
  changed(before);
}

void CursorStack::changed(CursorKind before) {
  if (current() != before) backend_.cursorChanged(current());
}

}  // namespace zelvora::ui
