// ClickCounter: counts clicks as the interface does (a press close in time and place to the one
// before continues the count), since the toolkit reports double clicks only. Plain value; GUI thread.
#pragma once

#include <QPoint>
#include <cstdint>

namespace zelvora::ui::qt {

class ClickCounter {
 public:
  ClickCounter(int intervalMs, int slopPixels) : intervalMs_(intervalMs), slop_(slopPixels) {}

  // A press at `where` at `timestampMs` with `button`: its click count.
  int press(QPoint where, std::uint64_t timestampMs, int button) {
    const bool continues = count_ > 0 && button == button_ && timestampMs - last_ <= std::uint64_t(intervalMs_) &&
                           (where - where_).manhattanLength() <= slop_;
    count_ = continues ? count_ + 1 : 1;
    last_ = timestampMs;
    where_ = where;
    button_ = button;
    return count_;
  }
  int current() const { return count_; }

 private:
  int intervalMs_;
  int slop_;
  int count_ = 0;
  std::uint64_t last_ = 0;
  QPoint where_;
  int button_ = 0;
};

}  // namespace zelvora::ui::qt
