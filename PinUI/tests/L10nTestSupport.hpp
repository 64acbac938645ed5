// Helpers for making an L10n in tests: fixed language inputs and a log that keeps its messages.
// Test thread only.
#pragma once

#include <string>
#include <vector>

#include "PinUI/L10n.hpp"

namespace zelvora::testing {

// Inputs that ask for `language` through the application preference.
inline L10n::InputsSource preferring(std::string language) {
  return [language] { return LanguageInputs{std::nullopt, std::vector<std::string>{language}, {}}; };
}

struct RecordedLog {
  std::vector<std::string> messages;

  L10n::DiagnosticSink sink() {
    return [this](std::string_view message) { messages.emplace_back(message); };
  }
};

}  // namespace zelvora::testing
