// L10n: every user-visible text of the interface, looked up by dotted key ("deck.menu.inDeck") in
// the string table of the chosen interface language, with format texts filled in that language.
// Owners make one and pass it down. Lookups may run on any thread; reload() and observing language
// changes belong to the main actor.
//
// The typed accessors of every key are in L10nAccessors.hpp: L10n::Deck(l10n).menuInDeck(name).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "PinUI/LanguageInputs.hpp"
#include "PinUI/TextFormat.hpp"

namespace zelvora {

class StringTable;

namespace detail {
struct LanguageObservers;
}  // namespace detail

// Keeps a language-change observer registered while it lives. Main actor.
class [[nodiscard]] LanguageObservation {
 public:
  LanguageObservation() = default;
  LanguageObservation(LanguageObservation&& other) noexcept;
  LanguageObservation& operator=(LanguageObservation&& other) noexcept;
  LanguageObservation(const LanguageObservation&) = delete;
  LanguageObservation& operator=(const LanguageObservation&) = delete;
  ~LanguageObservation();

  // Ends the observation; calling it again does nothing.
  void cancel();

 private:
  friend class L10n;
  LanguageObservation(std::weak_ptr<detail::LanguageObservers> observers, std::uint64_t id);

  std::weak_ptr<detail::LanguageObservers> observers_;
  std::uint64_t id_ = 0;
};

class L10n {
 public:
  // The name under which a change of interface language is announced.
  static constexpr std::string_view languageDidChange = "PinUI.L10n.languageDidChange";

  // Gathers the inputs of the language choice afresh; called at creation and at every reload.
  using InputsSource = std::function<LanguageInputs()>;
  // Where problems with the resource bundle are reported, each once.
  using DiagnosticSink = std::function<void(std::string_view message)>;

  // Chooses the language from `inputs` and reads its table from `resourceBundle`, the folder found
  // by locateResourceBundle(). Without a bundle (or with a table that cannot be read) the
  // interface still works, in the English texts built into the program; the problem is reported
  // to `log` once.
  L10n(std::optional<std::filesystem::path> resourceBundle, InputsSource inputs,
       DiagnosticSink log = standardErrorSink());
  ~L10n();
  L10n(const L10n&) = delete;
  L10n& operator=(const L10n&) = delete;

  // The text of `key` in the current language; the key itself when the table has no text for it.
  std::string string(std::string_view key) const;

  // The format text of `key` filled with `arguments` in placeholder order, without leading and
  // trailing spaces. A key without a text shows the key (its arguments have nowhere to go).
  std::string format(std::string_view key, std::initializer_list<FormatArgument> arguments) const;

  // `word` (a browser's or application's name) ready to be put into a sentence: in Chinese, one
  // space on each side that meets Latin text; in other languages unchanged.
  std::string embedded(std::string_view word) const;

  // The current language, as its folder in the bundle names it ("en", "zh-Hans").
  std::string language() const;

  // Chooses the language again from fresh inputs; when it changed, switches the table and then
  // tells every observer once, on this thread. Main actor.
  void reload();

  // Calls `onChange` after every change of language, until the observation ends. Main actor.
  LanguageObservation observeLanguageChange(std::function<void()> onChange);

  // Writes each message as one line on standard error, until the application's logger exists.
  static DiagnosticSink standardErrorSink();

  // One accessor type a key namespace, defined in L10nAccessors.hpp.
  // BEGIN generated text namespaces
  struct App;
  struct CardMenu;
  struct ClickThrough;
  struct Common;
  struct Deck;
  struct Detail;
  struct Diagnostics;
  struct DisplayRegistry;
  struct ElementRole;
  struct ExtensionGuide;
  struct ExtensionStatus;
  struct ExtensionTip;
  struct Freeze;
  struct Hotkey;
  struct HotkeyRecorder;
  struct InstallLocation;
  struct LoginItem;
  struct Manager;
  struct Menu;
  struct MenuBar;
  struct Mirror;
  struct Notification;
  struct Operation;
  struct PermissionGuide;
  struct Picker;
  struct PinActivity;
  struct PinKind;
  struct PinNotice;
  struct PinState;
  struct PinStatus;
  struct Settings;
  struct TitleField;
  struct Toolbar;
  struct UndoClose;
  struct Verification;
  struct WebCard;
  struct WebMessage;
  struct WebPopup;
  struct WebSession;
  struct Window;
  // END generated text namespaces

 private:
  struct Table {
    std::shared_ptr<const StringTable> texts;
    std::string language;
  };

  std::shared_ptr<const Table> currentTable() const;
  std::string chooseLanguage() const;
  std::shared_ptr<const StringTable> loadTexts(const std::string& language);
  std::shared_ptr<const StringTable> builtInEnglish();
  void reportOnce(const std::string& message);

  const std::optional<std::filesystem::path> bundle_;
  const InputsSource inputs_;
  const DiagnosticSink log_;
  const std::shared_ptr<detail::LanguageObservers> observers_;

  mutable std::mutex tableLock_;  // guards table_ only; never held across a lookup or a call out
  std::shared_ptr<const Table> table_;

  std::mutex reportLock_;  // guards reported_ and builtInEnglish_
  std::set<std::string> reported_;
  std::shared_ptr<const StringTable> builtInEnglish_;
};

}  // namespace zelvora
