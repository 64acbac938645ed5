#include "Zelvora/LoginItemController.hpp"

#include <system_error>
#include <utility>

#include "PinUI/L10nAccessors.hpp"
#include "Platform/Foundation/AtomicFile.hpp"

namespace zelvora {

namespace {

constexpr std::string_view kMainGroup = "[Desktop Entry]";
constexpr std::string_view kProgramName = "zelvora";
// An entry is a few lines; anything much larger is not ours to read.
constexpr std::uintmax_t kMaxEntryBytes = 64 * 1024;
// The characters that make an argument of the Exec key need quotes.
constexpr std::string_view kReservedInExec = " \t\n\"'\\><~|&;$*?#()`";
// The characters a backslash escapes inside a quoted argument.
constexpr std::string_view kEscapedInQuotes = "\"`$\\";

std::string_view trimmedLeft(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

std::string_view trimmedRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The value of a string key with the format's escapes (\s \n \t \r \\) undone.
std::string unescapedValue(std::string_view value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      text += value[i];
      continue;
    }
    switch (const char next = value[++i]) {
      case 's': text += ' '; break;
      case 'n': text += '\n'; break;
      case 't': text += '\t'; break;
      case 'r': text += '\r'; break;
      case '\\': text += '\\'; break;
      default: text += '\\'; text += next;
    }
  }
  return text;
}

// The first argument of an Exec command: quoted (backslash escapes "`$\ inside) or up to the first
// blank; "%%" stands for "%". None for an empty command or an unclosed quote.
std::optional<std::string> firstArgument(std::string_view command) {
  command = trimmedLeft(command);
  if (command.empty()) return std::nullopt;
  std::string argument;
  const bool quoted = command.front() == '"';
  for (std::size_t i = quoted ? 1 : 0; i < command.size(); ++i) {
    const char c = command[i];
    if (quoted && c == '\\' && i + 1 < command.size() && kEscapedInQuotes.find(command[i + 1]) != std::string_view::npos) {
      argument += command[++i];
    } else if (quoted && c == '"') {
      return argument;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      return argument;
    } else if (c == '%' && i + 1 < command.size() && command[i + 1] == '%') {
      argument += '%';
      ++i;
    } else {
      argument += c;
    }
  }
  if (quoted) return std::nullopt;
  return argument;
}

// The Exec value that starts `program` with no arguments.
std::string execValue(const std::string& program) {
  const bool quoted = program.find_first_of(kReservedInExec) != std::string::npos;
  std::string argument;
  for (const char c : program) {
    if (quoted && kEscapedInQuotes.find(c) != std::string_view::npos) argument += '\\';
    argument += c;
    if (c == '%') argument += '%';
  }
  if (quoted) argument = '"' + argument + '"';
  // The string escapes apply on top of the quoting.
  std::string value;
  for (const char c : argument) {
    switch (c) {
      case '\\': value += "\\\\"; break;
      case '\n': value += "\\n"; break;
      case '\t': value += "\\t"; break;
      case '\r': value += "\\r"; break;
      default: value += c;
    }
  }
  return value;
}

}  // namespace

LoginItemController::Place LoginItemController::Place::ofThisProcess(
    const std::function<std::optional<std::string>(std::string_view)>& lookUp) {
  Place place;
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && executable.is_absolute()) place.executable = executable;
  const auto configured = lookUp("XDG_CONFIG_HOME");
  if (configured && std::filesystem::path(*configured).is_absolute()) {
    place.configHome = *configured;
  } else if (const auto home = lookUp("HOME"); home && std::filesystem::path(*home).is_absolute()) {
    place.configHome = std::filesystem::path(*home) / ".config";
  }
  return place;
}

LoginItemController::LoginItemController(Place place, const L10n& l10n) : place_(std::move(place)), l10n_(l10n) {}

bool LoginItemController::isRunningFromAppBundle(const std::optional<std::filesystem::path>& executable) {
  if (!executable || !executable->is_absolute() || executable->filename() != kProgramName) return false;
  const auto bin = executable->parent_path();
  if (bin.filename() != "bin") return false;
  std::error_code error;
  const auto entry = bin.parent_path() / "share" / "applications" / std::string(entryName);
  return std::filesystem::is_regular_file(entry, error);
}

std::string LoginItemController::entryText(const std::filesystem::path& executable) {
  return std::string(kMainGroup) +
         "\n"
         "Type=Application\n"
         "Name=Zelvora\n"
         "Comment=Keeps live copies of parts of other windows on top\n"
         "Exec=" +
         execValue(executable.string()) +
         "\n"
         "Terminal=false\n";
}

std::optional<std::string> LoginItemController::startedProgram(std::string_view entry) {
  bool inMainGroup = false;
  bool hidden = false;
  bool disabled = false;
  std::optional<std::string> exec;
  while (!entry.empty()) {
    const auto end = entry.find('\n');
    const std::string_view line = trimmedRight(trimmedLeft(entry.substr(0, end)));
    entry.remove_prefix(end == std::string_view::npos ? entry.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      inMainGroup = line == kMainGroup;
      continue;
    }
    const auto equals = line.find('=');
    if (!inMainGroup || equals == std::string_view::npos) continue;
    const std::string_view key = trimmedRight(line.substr(0, equals));
    const std::string_view value = trimmedLeft(line.substr(equals + 1));
    if (key == "Hidden") hidden = value == "true";
    // GNOME's session settings turn an entry off this way instead of hiding it.
    if (key == "X-GNOME-Autostart-enabled") disabled = value == "false";
    if (key == "Exec") exec = unescapedValue(value);
  }
  if (hidden || disabled || !exec) return std::nullopt;
  return firstArgument(*exec);
}

LoginItemStatus LoginItemController::status() const {
  const L10n::LoginItem texts(l10n_);
  if (!isRunningFromAppBundle(place_.executable)) return LoginItemStatus::unavailable(texts.notFromAppBundle());
  // Without a home there is no telling where the entry would be.
  if (!place_.configHome.is_absolute()) return LoginItemStatus::unavailable(texts.unknownStatus());
  const auto entry = foundation::readWholeFile(entryPath(), kMaxEntryBytes);
  if (!entry) {
    // A missing folder on the way (or a file where a folder should be) holds no entry either.
    if (entry.error().isNoSuchFile() || entry.error().code == std::errc::not_a_directory) {
      return {LoginItemStatus::Kind::notRegistered};
    }
    return LoginItemStatus::unavailable(texts.unknownStatus());
  }
  const auto program = startedProgram(*entry);
  if (program && *program == place_.executable->string()) return {LoginItemStatus::Kind::enabled};
  return {LoginItemStatus::Kind::notRegistered};
}

Result<void, LoginItemError> LoginItemController::setEnabled(bool enabled) {
  const L10n::LoginItem texts(l10n_);
  const LoginItemStatus current = status();
  if (current.kind == LoginItemStatus::Kind::unavailable) return make_unexpected(LoginItemError{current.message});
  if (enabled) {
    if (current.kind != LoginItemStatus::Kind::notRegistered) return {};
    auto written = foundation::writeFileAtomically(entryPath(), entryText(*place_.executable));
    if (!written) return make_unexpected(LoginItemError{texts.enableFailed(written.error().description())});
    return {};
  }
  if (current.kind == LoginItemStatus::Kind::notRegistered) return {};
  std::error_code error;
  std::filesystem::remove(entryPath(), error);
  if (error) return make_unexpected(LoginItemError{texts.disableFailed(error.message())});
  return {};
}

}  // namespace zelvora
