// DeckPreferences: the stored choice whether a changed member of a collapsed docked deck pops out
// for a moment ("deck.popOnChange" in the application's user defaults). Only a stored truth value
// counts: absent, or stored as anything else (a text, a number), it reads as on. Any thread.
#pragma once

#include <string_view>

#include "Platform/Foundation/UserDefaults.hpp"

namespace zelvora {

struct DeckPreferences {
  DeckPreferences() = delete;

  static constexpr std::string_view popOnChangeKey = "deck.popOnChange";

  // Read afresh at every call.
  static bool popsOnChange(const foundation::UserDefaults& defaults);
  // Stored as a truth value; a write that fails keeps the value in memory, as the store does.
  static void setPopsOnChange(const foundation::UserDefaults& defaults, bool pops);
};

}  // namespace zelvora
