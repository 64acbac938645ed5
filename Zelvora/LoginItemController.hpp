// LoginItemController: opens Zelvora when the user logs in, through an XDG autostart entry
// ("<config>/autostart/zelvora.desktop", <config> being $XDG_CONFIG_HOME or ~/.config) that names
// this program's executable, and says whether it does. Only the installed program can: one at
// "<prefix>/bin/zelvora" beside its desktop entry "<prefix>/share/applications/zelvora.desktop";
// a build folder has neither, and there the login item is unavailable. Linux never asks the user
// to approve a login item. Every call reads the entry afresh: the registration lives in the file,
// which the user or the desktop's own settings may change at any time. Main actor (the texts come
// from L10n).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Base/Result.hpp"
#include "PinUI/L10n.hpp"

namespace zelvora {

struct LoginItemStatus {
  enum class Kind { enabled, notRegistered, requiresApproval, unavailable };
  Kind kind = Kind::notRegistered;
  // Why it is unavailable, in the interface language; empty otherwise.
  std::string message{};

  static LoginItemStatus unavailable(std::string message) { return {Kind::unavailable, std::move(message)}; }

  friend bool operator==(const LoginItemStatus&, const LoginItemStatus&) = default;
};

// A change that could not be made; `message` is for the user as it is.
struct LoginItemError {
  std::string message;

  const std::string& localizedDescription() const { return message; }

  friend bool operator==(const LoginItemError&, const LoginItemError&) = default;
};

class LoginItemController {
 public:
  // Where the program runs from and where the user's configuration lives.
  struct Place {
    // This program's executable as an absolute path; none when it cannot be read.
    std::optional<std::filesystem::path> executable;
    // $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; empty without either (the
    // status is then unknown).
    std::filesystem::path configHome;

    // "/proc/self/exe" and the environment read through `lookUp`.
    static Place ofThisProcess(const std::function<std::optional<std::string>(std::string_view)>& lookUp);
  };

  static constexpr std::string_view entryName = "zelvora.desktop";

  // The texts outlive the controller.
  LoginItemController(Place place, const L10n& l10n);

  // Unavailable ("loginItem.notFromAppBundle") outside the installed program; enabled when the
  // entry names this executable; not registered without an entry, with "Hidden=true", or with an
  // entry naming another program; unavailable ("loginItem.unknownStatus") when the entry cannot be
  // read.
  LoginItemStatus status() const;

  // Enabling writes the entry atomically, replacing one that is hidden or names another program;
  // disabling removes it. A change already in place does nothing. Unavailable: fails with that
  // state's message and touches nothing; a failed write or removal: "loginItem.enableFailed" or
  // "loginItem.disableFailed" with the system's description.
  Result<void, LoginItemError> setEnabled(bool enabled);

  // The folder the desktop starts entries from, which the manager opens for the user.
  std::filesystem::path autostartFolder() const { return place_.configHome / "autostart"; }
  std::filesystem::path entryPath() const { return autostartFolder() / std::string(entryName); }

  // The installed program: an executable named "zelvora" in a "bin" folder whose prefix holds
  // "share/applications/zelvora.desktop".
  static bool isRunningFromAppBundle(const std::optional<std::filesystem::path>& executable);

  // The entry that starts `executable` (the path quoted and escaped as the desktop entry
  // format's Exec key wants it).
  static std::string entryText(const std::filesystem::path& executable);
  // The program an entry's text starts; none when the entry is hidden or turned off
  // ("X-GNOME-Autostart-enabled=false"), has no Exec key in its main group, or its command cannot
  // be read.
  static std::optional<std::string> startedProgram(std::string_view entry);

 private:
  Place place_;
  const L10n& l10n_;
};

}  // namespace zelvora
