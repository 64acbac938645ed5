// Text helpers shared by every line-oriented log: a message always stays one line. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace zelvora::foundation {

// Folds the line breaks of a message into blanks so that it stays on one line: every CR LF pair
// becomes one blank, then every remaining LF, then every remaining CR becomes a blank. Nothing
// else is escaped or cut.
std::string foldLineBreaks(std::string_view message);

}  // namespace zelvora::foundation
