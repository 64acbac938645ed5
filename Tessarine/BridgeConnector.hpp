// One connection attempt to the application's bridge socket, refusing a socket folder or a
// listener that another user could control. Called only from the host's single thread.
#pragma once

#include "Platform/Base/Result.hpp"

#include <string>
#include <sys/types.h>

namespace zelvora {

enum class ConnectFailure {
  noListener,       // nothing accepts at the path (or the path cannot be used): worth retrying
  unsafeFolder,     // the socket folder is a link, another user's, or open to group or others
  foreignListener,  // the listener runs as another user
};

// The connected socket descriptor, owned by the caller. `user` is the user the application must
// run as: the host's own.
Result<int, ConnectFailure> connectToBridge(const std::string& socketPath, uid_t user);

}  // namespace zelvora
