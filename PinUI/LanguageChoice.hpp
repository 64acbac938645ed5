// Choosing the interface language from the user's preference list and the languages the resource
// bundle offers. Pure functions; any thread.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelvora {

// The language used when no preference is served: English.
inline constexpr std::string_view kFallbackLanguage = "en";

// True when both identifiers name the same language in the same script once likely subtags are
// filled in ("zh" and "zh-CN" are both zh-Hans; "zh-HK" is zh-Hant; "en-GB" and "EN" are en-Latn).
// Regions and other subtags do not count.
bool sameLanguage(std::string_view first, std::string_view second);

// The preference list the choice works from: a non-empty forced language (the environment's
// "PIN_UI_LANGUAGE") alone and unchanged, else the application's own languages when present and
// not empty, else the system's languages.
std::vector<std::string> languagePreferences(const std::optional<std::string>& forcedLanguage,
                                             const std::optional<std::vector<std::string>>& appLanguages,
                                             const std::vector<std::string>& systemLanguages);

// The available identifier that best serves the preference list: the first preference that some
// available language speaks decides, and among those the one written the same, then the one of the
// same region, then the first. Nothing when no preference is served.
std::optional<std::string> bestMatch(std::span<const std::string> available, std::span<const std::string> preferences);

// The interface language: the best match when some preference is its language, otherwise English
// (written as the bundle's folder writes it, when it has one).
std::string pickLanguage(std::span<const std::string> available, std::span<const std::string> preferences);

}  // namespace zelvora
