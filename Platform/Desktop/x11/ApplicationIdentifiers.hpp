// ApplicationIdentifiers: one meaning for an application's identifier on the X11 desktop. The rest
// of the program names applications by reverse-DNS identifiers ("com.google.Chrome"), the desktop by
// desktop-entry ids ("google-chrome"); the known browsers and this program are translated both
// ways here, every other id stands for itself. Free functions over a constant table; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelvora::desktop::x11 {

// The identifier the program knows an application by, for the desktop entry it was started from.
std::string bundleIDOfDesktopEntry(std::string_view entryID);

// The desktop-entry ids an application of `bundleID` may be installed as, to be tried in order:
// the known entries of that identifier, then the identifier itself.
std::vector<std::string> desktopEntryIDsOf(std::string_view bundleID);

}  // namespace zelvora::desktop::x11
