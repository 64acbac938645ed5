// The one writer of diagnostic lines to standard error, for every part of the program down to the
// runtime, which links nothing above this folder. Any thread.
#pragma once

#include <string_view>

namespace zelvora {

// Writes a line and its line feed to standard error in one write, so concurrent lines never mix.
void writeLineToStandardError(std::string_view line);

}  // namespace zelvora
