// Generation: a counter that makes stale work recognisable. Take a token before an await, and
// after it proceed only if the token is still current; anything that supersedes the work calls
// advance(). Used on one actor (not synchronised).
#pragma once

#include <cstdint>

namespace zelvora::runtime {

class Generation {
 public:
  using Token = std::uint64_t;

  Token current() const { return value_; }
  // Starts a new generation, making every earlier token stale; returns the new token.
  Token advance() { return ++value_; }
  bool isCurrent(Token token) const { return token == value_; }

 private:
  Token value_ = 0;
};

}  // namespace zelvora::runtime
