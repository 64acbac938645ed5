#include "Platform/Foundation/Opener.hpp"

#include <utility>

namespace zelvora::foundation {

ProcessRequest XdgOpener::request(std::string target) {
  ProcessRequest request;
  request.executable = std::string(program);
  request.arguments.push_back(std::move(target));
  request.capturesOutput = false;
  return request;
}

runtime::Async<bool> XdgOpener::open(std::string target) {
  ProcessRequest started = request(std::move(target));
  auto outcome = co_await runner_.run(std::move(started));
  co_return outcome && outcome->succeeded();
}

}  // namespace zelvora::foundation
