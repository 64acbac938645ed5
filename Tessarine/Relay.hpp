// The host's copy loop: bytes from the extension go to the application and back, unchanged, until
// either side ends. Called only from the host's single thread.
#pragma once

namespace zelvora {

// Returns when either side ends or fails; closes nothing. Each pass serves the input before the
// socket and moves at most one 64 KiB chunk each way, so neither direction starves the other.
void relay(int input, int output, int socket);

}  // namespace zelvora
