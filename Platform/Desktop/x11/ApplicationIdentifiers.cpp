#include "Platform/Desktop/x11/ApplicationIdentifiers.hpp"

#include <algorithm>
#include <array>

#include "Platform/Foundation/DefaultsFile.hpp"

namespace zelvora::desktop::x11 {

namespace {

struct KnownEntry {
  std::string_view entryID;
  std::string_view bundleID;
};

// The entries the packaged builds install. One identifier may have several (a distribution's
// rename); the first is the one tried first. Entries already named by their identifier (as
// Flatpak installs them) need no line.
constexpr std::array<KnownEntry, 10> kKnownEntries = {{
    {"google-chrome", "com.google.Chrome"},
    {"google-chrome-beta", "com.google.Chrome.beta"},
    {"google-chrome-unstable", "com.google.Chrome.dev"},
    {"google-chrome-canary", "com.google.Chrome.canary"},
    {"chromium", "org.chromium.Chromium"},
    {"chromium-browser", "org.chromium.Chromium"},
    {"microsoft-edge", "com.microsoft.edgemac"},
    {"brave-browser", "com.brave.Browser"},
    {"vivaldi-stable", "com.vivaldi.Vivaldi"},
    {"zelvora", foundation::kApplicationDefaultsDomain},
}};

}  // namespace

std::string bundleIDOfDesktopEntry(std::string_view entryID) {
  const auto known = std::find_if(kKnownEntries.begin(), kKnownEntries.end(),
                                  [&](const KnownEntry& entry) { return entry.entryID == entryID; });
  return std::string(known != kKnownEntries.end() ? known->bundleID : entryID);
}

std::vector<std::string> desktopEntryIDsOf(std::string_view bundleID) {
  std::vector<std::string> ids;
  for (const auto& entry : kKnownEntries) {
    if (entry.bundleID == bundleID) ids.emplace_back(entry.entryID);
  }
  ids.emplace_back(bundleID);
  return ids;
}

}  // namespace zelvora::desktop::x11
