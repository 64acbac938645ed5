// DesktopEntry: an installed application as its XDG desktop entry describes it (the
// "[Desktop Entry]" group of <data folder>/applications/<id>.desktop): its id, its name and the
// command of its Exec key, split into arguments by the entry's quoting rules with the field codes
// taken out, so that it can be started without a shell. Only plain ids are looked up: letters,
// digits, '.', '_' and '-', never a path. Values and free functions; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Base/Result.hpp"

namespace zelvora::desktop::x11 {

enum class DesktopEntryError {
  notFound,     // no entry of that id in the folders, a hidden one, or an id that is not plain
  unreadable,   // the file cannot be read
  notAnApp,     // no "[Desktop Entry]" group of Type=Application with an Exec key
  invalidExec,  // the Exec key breaks the quoting rules or uses an unknown field code
};

struct DesktopEntry {
  std::string id;
  // The entry's file.
  std::string path;
  std::optional<std::string> name;
  // The Exec command without its field codes; the program first, as the entry names it.
  std::vector<std::string> command;
  // Where the entry takes a file or URL (%f, %F, %u or %U standing alone): the index in `command`
  // before which it goes. Nothing when the entry takes none.
  std::optional<std::size_t> targetAt;

  // The command opening `target` (a URL or a file), which goes in as one argument: where the
  // entry takes it, else at the end.
  std::vector<std::string> commandOpening(const std::string& target) const;

  friend bool operator==(const DesktopEntry&, const DesktopEntry&) = default;
};

// Letters, digits, '.', '_' and '-', not starting with '.' or '-': a name that reaches no other
// folder and is no option.
bool isPlainDesktopEntryID(std::string_view id);

// The entry's text, read as the desktop entry format says; `id` and `path` are given back in it.
Result<DesktopEntry, DesktopEntryError> parseDesktopEntry(std::string_view text, std::string id, std::string path);

// The entry of `id` in the first of `folders` (the "applications" folders, most important first)
// that has one.
Result<DesktopEntry, DesktopEntryError> findDesktopEntry(const std::vector<std::string>& folders, std::string_view id);

// The id of the entry at `path` when it is <folder>/<plain id>.desktop for one of `folders`.
std::optional<std::string> desktopEntryIDOf(const std::vector<std::string>& folders, std::string_view path);

// The program as the system would run it: an absolute path as it is, a plain name looked up in
// the folders of `searchPath` (a PATH value; absolute folders only); it must be an executable
// file. Nothing otherwise (a relative path with a slash, too).
std::optional<std::string> resolveProgram(std::string_view program, std::string_view searchPath);

}  // namespace zelvora::desktop::x11
