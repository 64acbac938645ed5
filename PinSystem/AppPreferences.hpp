// AppPreferences: the typed view of the application's preferences in its user defaults. Every
// property reads its key afresh and every setter writes at once; nothing is cached, so values
// written through another view over the same defaults are seen at once. The keys, their stored
// types and their defaults are what earlier versions stored and must keep reading the same way.
// The shell makes the one instance over the application's defaults and passes it on. Any thread.
#pragma once

#include <cstdint>

#include "PinCore/ChromeExtensionStatus.hpp"
#include "PinCore/DisplaySpec.hpp"
#include "PinCore/NewPinDefaults.hpp"
#include "PinCore/WebCardAutoSleepPolicy.hpp"
#include "Platform/Foundation/UserDefaults.hpp"

namespace zelvora {

class AppPreferences {
 public:
  explicit AppPreferences(foundation::UserDefaults defaults) : defaults_(std::move(defaults)) {}

  const foundation::UserDefaults& defaults() const { return defaults_; }

  bool hidePinsInScreenshots() const;
  void setHidePinsInScreenshots(bool hide);
  bool defaultKeepOnTop() const;
  void setDefaultKeepOnTop(bool keepOnTop);
  Opacity defaultOpacity() const;
  void setDefaultOpacity(Opacity opacity);
  bool takeOverSystemHiding() const;
  void setTakeOverSystemHiding(bool takeOver);
  bool keepCoveredSourcesDrawing() const;
  void setKeepCoveredSourcesDrawing(bool keepDrawing);
  bool virtualDisplayRetina() const;
  void setVirtualDisplayRetina(bool retina);
  bool webCardAutoSleepEnabled() const;
  void setWebCardAutoSleepEnabled(bool enabled);
  // One of 5, 10, 30; anything else reads, and is written, as 10.
  std::int64_t webCardAutoSleepMinutes() const;
  void setWebCardAutoSleepMinutes(std::int64_t minutes);
  ChromeExtensionTipPolicy chromeExtensionTipPolicy() const;
  void setChromeExtensionTipPolicy(const ChromeExtensionTipPolicy& policy);

  // 2 when "VirtualDisplayRetina" holds the truth value true, else 1.
  std::uint32_t virtualDisplayPixelScale() const;
  NewPinDefaults newPinDefaults() const;
  WebCardAutoSleepPolicy webCardAutoSleepPolicy() const;

 private:
  // The stored object when it is a truth value (a boolean, or a number equal to 0 or 1).
  std::optional<bool> storedTruthValue(std::string_view key) const;
  void write(std::string_view key, foundation::DefaultsValue value);

  foundation::UserDefaults defaults_;
};

}  // namespace zelvora
