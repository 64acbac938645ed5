#include "PinUI/L10n.hpp"

#include <map>
#include <string>
#include <vector>

#include "PinCore/UnicodeText.hpp"
#include "PinUI/BuiltInEnglish.hpp"
#include "PinUI/LanguageChoice.hpp"
#include "PinUI/ResourceBundle.hpp"
#include "PinUI/StringTable.hpp"
#include "Platform/Base/StandardError.hpp"

namespace zelvora {

namespace detail {

struct LanguageObservers {
  std::mutex lock;
  std::uint64_t nextId = 1;
  std::map<std::uint64_t, std::function<void()>> callbacks;
};

}  // namespace detail

namespace {

bool startsWithChinese(std::string_view language) {
  return language.size() >= 2 && (language[0] == 'z' || language[0] == 'Z') && (language[1] == 'h' || language[1] == 'H');
}

bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

bool isAsciiNonSpace(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte > 0x20 && byte < 0x7F;
}

// A user-perceived character that is a single ASCII letter, digit or sign: "e" followed by a
// combining accent is one character, and not an ASCII one.
bool isAsciiNonSpaceCharacter(std::string_view character) {
  return character.size() == 1 && isAsciiNonSpace(character.front());
}

// The first and the last user-perceived characters of a non-empty text.
std::pair<std::string, std::string> outerCharacters(std::string_view text) {
  std::string first;
  std::string last;
  unicode::forEachCharacter(text, [&](std::string_view character, char32_t) {
    if (first.empty()) first = character;
    last = character;
  });
  return {std::move(first), std::move(last)};
}

}  // namespace

// --- observation ---------------------------------------------------------------------------------

LanguageObservation::LanguageObservation(std::weak_ptr<detail::LanguageObservers> observers, std::uint64_t id)
    : observers_(std::move(observers)), id_(id) {}

LanguageObservation::LanguageObservation(LanguageObservation&& other) noexcept
    : observers_(std::move(other.observers_)), id_(std::exchange(other.id_, 0)) {}

LanguageObservation& LanguageObservation::operator=(LanguageObservation&& other) noexcept {
  if (this != &other) {
    cancel();
    observers_ = std::move(other.observers_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

LanguageObservation::~LanguageObservation() { cancel(); }

void LanguageObservation::cancel() {
  if (const auto observers = observers_.lock()) {
    std::lock_guard guard(observers->lock);
    observers->callbacks.erase(id_);
  }
  observers_.reset();
  id_ = 0;
}

// --- L10n ----------------------------------------------------------------------------------------

L10n::L10n(std::optional<std::filesystem::path> resourceBundle, InputsSource inputs, DiagnosticSink log)
    : bundle_(std::move(resourceBundle)),
      inputs_(std::move(inputs)),
      log_(std::move(log)),
      observers_(std::make_shared<detail::LanguageObservers>()) {
  if (!bundle_) {
    reportOnce(std::string("resource bundle ") + std::string(kResourceBundleName) +
               " not found; showing the built-in English texts");
  }
  std::string language = chooseLanguage();
  auto texts = loadTexts(language);
  table_ = std::make_shared<const Table>(Table{std::move(texts), std::move(language)});
}

L10n::~L10n() = default;

std::string L10n::string(std::string_view key) const {
  const auto table = currentTable();
  if (const std::string* text = table->texts->find(key)) {
    return *text;
  }
  return std::string(key);
}

std::string L10n::format(std::string_view key, std::initializer_list<FormatArgument> arguments) const {
  const auto table = currentTable();
  const std::string* text = table->texts->find(key);
  if (text == nullptr) {
    return std::string(trimSpaces(key));
  }
  const std::string filled = fillFormat(*text, std::span(arguments.begin(), arguments.size()));
  return std::string(trimSpaces(filled));
}

std::string L10n::embedded(std::string_view word) const {
  if (!startsWithChinese(currentTable()->language)) {
    return std::string(word);
  }
  std::size_t start = 0;
  std::size_t end = word.size();
  while (start < end && isSpaceOrTab(word[start])) {
    ++start;
  }
  while (end > start && isSpaceOrTab(word[end - 1])) {
    --end;
  }
  const std::string_view trimmed = word.substr(start, end - start);
  std::string out;
  out.reserve(trimmed.size() + 2);
  if (trimmed.empty()) {
    return out;
  }
  const auto [first, last] = outerCharacters(trimmed);
  if (isAsciiNonSpaceCharacter(first)) {
    out += ' ';
  }
  out += trimmed;
  if (isAsciiNonSpaceCharacter(last)) {
    out += ' ';
  }
  return out;
}

std::string L10n::language() const { return currentTable()->language; }

void L10n::reload() {
  std::string language = chooseLanguage();
  if (language == currentTable()->language) {
    return;
  }
  auto table = std::make_shared<const Table>(Table{loadTexts(language), std::move(language)});
  {
    std::lock_guard guard(tableLock_);
    table_ = std::move(table);
  }
  std::vector<std::function<void()>> callbacks;
  {
    std::lock_guard guard(observers_->lock);
    for (const auto& [id, callback] : observers_->callbacks) {
      callbacks.push_back(callback);
    }
  }
  for (const auto& callback : callbacks) {
    callback();
  }
}

LanguageObservation L10n::observeLanguageChange(std::function<void()> onChange) {
  std::lock_guard guard(observers_->lock);
  const std::uint64_t id = observers_->nextId++;
  observers_->callbacks.emplace(id, std::move(onChange));
  return LanguageObservation(observers_, id);
}

L10n::DiagnosticSink L10n::standardErrorSink() {
  return [](std::string_view message) { writeLineToStandardError("[pin] " + std::string(message)); };
}

std::shared_ptr<const L10n::Table> L10n::currentTable() const {
  std::lock_guard guard(tableLock_);
  return table_;
}

std::string L10n::chooseLanguage() const {
  const LanguageInputs inputs = inputs_();
  const std::vector<std::string> preferences =
      languagePreferences(inputs.forcedLanguage, inputs.appLanguages, inputs.systemLanguages);
  const std::vector<std::string> available = bundle_ ? availableLanguages(*bundle_) : std::vector<std::string>{};
  return pickLanguage(available, preferences);
}

// The language's own table; failing that, the table at the top of the bundle; failing that, the
// built-in English one. A table that exists but cannot be used is reported.
std::shared_ptr<const StringTable> L10n::loadTexts(const std::string& language) {
  if (!bundle_) {
    return builtInEnglish();
  }
  for (const auto& file : {stringTableFile(*bundle_, language), bundleStringTableFile(*bundle_)}) {
    auto table = StringTable::read(file);
    if (table) {
      return std::make_shared<const StringTable>(std::move(*table));
    }
    if (table.error() != StringTableError::unreadable || file.parent_path() != *bundle_) {
      reportOnce("string table " + file.string() + " " + std::string(describe(table.error())));
    }
  }
  reportOnce("no usable string table for \"" + language + "\" in " + bundle_->string() +
             "; showing the built-in English texts");
  return builtInEnglish();
}

std::shared_ptr<const StringTable> L10n::builtInEnglish() {
  std::lock_guard guard(reportLock_);
  if (!builtInEnglish_) {
    auto table = StringTable::parse(builtInEnglishTableJson());
    // The build makes this text from the bundle's English table, which the tests check; should it
    // still be damaged, keys are shown rather than nothing.
    builtInEnglish_ = std::make_shared<const StringTable>(table ? std::move(*table) : StringTable{});
  }
  return builtInEnglish_;
}

void L10n::reportOnce(const std::string& message) {
  {
    std::lock_guard guard(reportLock_);
    if (!reported_.insert(message).second) {
      return;
    }
  }
  if (log_) {
    log_(message);
  }
}

}  // namespace zelvora
