// Opening the bridge's listening socket: the folder with its owner and mode checks, the
// single-instance lock, and the socket itself. Plain system calls; called by the server's start().
#pragma once

#include <string>
#include <system_error>

#include "Platform/Base/Result.hpp"

namespace zelvora::detail {

// The longest socket path the Unix socket address holds (its terminating NUL not counted).
std::size_t maxSocketPathBytes();

// Creates the socket's folder (0700 for what is created) and checks it: a real directory owned by
// this user, its group and other bits cleared. "/tmp" and "/var/tmp" themselves are exempt.
Result<void, std::error_code> secureSocketFolder(const std::string& folder);

// Takes the lock file "bridge.lock" in `dataFolder`, so that a second Zelvora never removes the
// socket of a running one. Returns the locked descriptor; EADDRINUSE when another holds it.
Result<int, std::error_code> lockSingleInstance(const std::string& dataFolder);

// Removes what is at the path, binds a non-blocking, close-on-exec stream socket there with mode
// 0600 and listens with a backlog of 8.
Result<int, std::error_code> openListeningSocket(const std::string& socketPath);

}  // namespace zelvora::detail
