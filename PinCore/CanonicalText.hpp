// Text comparison by Unicode canonical equivalence: texts that normalise to the same form are
// the same text ("é" precomposed equals "e" followed by a combining acute). Pure; any thread.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvora {

// The NFC form of UTF-8 text; bytes that are not UTF-8 are kept as they are.
std::string canonicalForm(std::string_view text);

bool canonicallyEqual(std::string_view left, std::string_view right);
bool canonicallyEqualOptionals(const std::optional<std::string>& left, const std::optional<std::string>& right);
// Element by element, in order.
bool canonicallyEqualLists(const std::vector<std::string>& left, const std::vector<std::string>& right);
bool canonicallyEqualOptionalLists(const std::optional<std::vector<std::string>>& left,
                                   const std::optional<std::vector<std::string>>& right);
// Keys and values both taken in their canonical forms: a key written precomposed finds the same
// key written decomposed.
bool canonicallyEqualMaps(const std::map<std::string, std::string>& left, const std::map<std::string, std::string>& right);

// True when text begins with prefix, both taken in their canonical forms.
bool hasCanonicalPrefix(std::string_view text, std::string_view prefix);

}  // namespace zelvora
