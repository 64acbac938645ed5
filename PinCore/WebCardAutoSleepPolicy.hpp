// WebCardAutoSleepPolicy: whether web pins fall asleep when left alone, and after how many
// minutes. Stored as two preferences, offered by the settings page, applied by the pin windows.
// Plain value; any thread.
#pragma once

#include <array>
#include <cstdint>

namespace zelvora {

struct WebCardAutoSleepPolicy {
  static constexpr std::array<std::int64_t, 3> minuteChoices{5, 10, 30};
  static constexpr std::int64_t defaultMinutes = 10;

  bool isEnabled = true;
  // One of minuteChoices when built by the constructor; assigning it directly is not checked.
  std::int64_t delayMinutes = defaultMinutes;

  // Minutes that are not one of the choices become the default 10.
  constexpr WebCardAutoSleepPolicy(bool isEnabled, std::int64_t delayMinutes)
      : isEnabled(isEnabled), delayMinutes(isChoice(delayMinutes) ? delayMinutes : defaultMinutes) {}

  static constexpr WebCardAutoSleepPolicy defaultPolicy() { return WebCardAutoSleepPolicy(true, defaultMinutes); }

  // Seconds before a web pin falls asleep.
  constexpr double delay() const { return static_cast<double>(delayMinutes) * 60; }

  friend constexpr bool operator==(const WebCardAutoSleepPolicy&, const WebCardAutoSleepPolicy&) = default;

 private:
  static constexpr bool isChoice(std::int64_t minutes) {
    for (std::int64_t choice : minuteChoices) {
      if (choice == minutes) return true;
    }
    return false;
  }
};

}  // namespace zelvora
