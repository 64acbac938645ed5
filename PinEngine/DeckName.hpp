// DeckName: how a deck name the user typed is stored: white space and line breaks trimmed from
// both ends, then cut to its first characters (user-perceived characters, never inside one).
// Pure function; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelvora {

// `text` is UTF-8; a malformed byte counts as a character and comes back as U+FFFD, so the name
// can always be stored. The result may be empty.
std::string normalizedDeckName(std::string_view text, std::size_t maximumCharacters);

}  // namespace zelvora
