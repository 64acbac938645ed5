// Opener: hands an address or a path to the desktop, which opens it with the handler the user
// chose (a browser for a web page, the file manager for a folder, a settings application for its
// own addresses). XdgOpener does it with xdg-open, the target always one argument of an argument
// vector, never through a shell. An interface, so that the simulated desktop and tests record
// what would be opened. Any executor; the caller is resumed on its own.
#pragma once

#include <string>
#include <string_view>

#include "Platform/Foundation/ProcessRunner.hpp"

namespace zelvora::foundation {

class Opener {
 public:
  virtual ~Opener() = default;

  // Answers whether the desktop opened the target.
  virtual runtime::Async<bool> open(std::string target) = 0;
};

class XdgOpener final : public Opener {
 public:
  // The desktop's default handler of addresses and files.
  static constexpr std::string_view program = "/usr/bin/xdg-open";

  // The runner outlives the opener.
  explicit XdgOpener(ProcessRunner& runner) : runner_(runner) {}

  // True when xdg-open ran and ended well (it ends with a failure for an address no handler takes
  // and for a path that does not exist); false when it could not start.
  runtime::Async<bool> open(std::string target) override;

  // What open() runs for `target`.
  static ProcessRequest request(std::string target);

 private:
  ProcessRunner& runner_;
};

}  // namespace zelvora::foundation
