// Blocking whole-buffer reads and writes on descriptors, shared by the host's start-up and relay.
// Called only from the host's single thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zelvora {

// Reads exactly `count` bytes into `destination`, repeating interrupted reads. False when the input
// ends or fails first.
bool readExact(int fd, std::uint8_t* destination, std::size_t count);
std::optional<std::vector<std::uint8_t>> readExact(int fd, std::size_t count);

enum class WriteTarget { stream, socket };

// Writes every byte, waiting up to 50 ms at a time for writability when the descriptor would block
// or the call was interrupted. False on a 0-byte write or any other error. A write to a socket
// whose peer went away fails instead of raising SIGPIPE.
bool writeAll(int fd, const std::uint8_t* bytes, std::size_t count, WriteTarget target);

}  // namespace zelvora
