// Finding the user-interface resource bundle "Zelvora_PinUI.bundle" (string tables, web scripts)
// and listing its languages. Pure functions of the paths they are given, apart from
// locateResourceBundle(), which reads where this program lives. Any thread.
//
// The bundle is a folder installed beside the programs. It holds one folder a language, named
// after the language with the suffix ".lproj" ("en.lproj", "zh-Hans.lproj"), each with the
// language's table file "Localizable.json".
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvora {

inline constexpr std::string_view kResourceBundleName = "Zelvora_PinUI.bundle";
inline constexpr std::string_view kLanguageFolderSuffix = ".lproj";
inline constexpr std::string_view kStringTableFileName = "Localizable.json";

// Where the bundle may be, in order: beside the executable, in the share folder of the
// installation prefix the executable sits in (<prefix>/bin/.. /share/zelvora), and in the build's
// output folder, so that programs run from the build tree find it.
std::vector<std::filesystem::path> resourceBundleCandidates(const std::optional<std::filesystem::path>& executableFolder,
                                                            const std::filesystem::path& buildOutputFolder);

// The first candidate that is a folder, if any.
std::optional<std::filesystem::path> findResourceBundle(const std::vector<std::filesystem::path>& candidates);

// The bundle of this program, searched from the folder of the running executable.
std::optional<std::filesystem::path> locateResourceBundle();

// The languages of the bundle: the names of its entries that end in ".lproj", without that
// suffix, sorted. An unreadable folder has none.
std::vector<std::string> availableLanguages(const std::filesystem::path& bundle);

// The table file of `language` inside `bundle`.
std::filesystem::path stringTableFile(const std::filesystem::path& bundle, std::string_view language);

// The table file at the top of the bundle, used when a language's own folder cannot be read.
std::filesystem::path bundleStringTableFile(const std::filesystem::path& bundle);

}  // namespace zelvora
