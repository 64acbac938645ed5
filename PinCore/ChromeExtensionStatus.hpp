// The state of the browser and of our extension, as the extension rows, the install guide and the
// pin tip show it: the extension per browser profile, the connected extension instances, whether
// a connection was refused a moment ago, and how often the pin tip may still appear. Plain
// values; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelvora {

// Our extension in one browser profile.
class ChromeProfileExtensionState {
 public:
  enum class Kind { enabled, disabled, notInstalled };

  static ChromeProfileExtensionState enabled(std::string extensionID) {
    return ChromeProfileExtensionState(Kind::enabled, std::move(extensionID));
  }
  static ChromeProfileExtensionState disabled(std::string extensionID) {
    return ChromeProfileExtensionState(Kind::disabled, std::move(extensionID));
  }
  static ChromeProfileExtensionState notInstalled() { return ChromeProfileExtensionState(Kind::notInstalled, {}); }

  Kind kind() const { return kind_; }
  // The extension's id when installed; nothing when not.
  std::optional<std::string> extensionID() const {
    return kind_ == Kind::notInstalled ? std::nullopt : std::optional<std::string>(extensionID_);
  }
  bool isEnabled() const { return kind_ == Kind::enabled; }

  // Texts compare by canonical equivalence, here and in the records below.
  friend bool operator==(const ChromeProfileExtensionState& left, const ChromeProfileExtensionState& right);

 private:
  ChromeProfileExtensionState(Kind kind, std::string extensionID) : kind_(kind), extensionID_(std::move(extensionID)) {}

  Kind kind_;
  std::string extensionID_;  // empty when not installed
};

struct ChromeProfileConfig {
  std::string directory;    // the profile's folder inside the browser's user-data folder
  std::string displayName;  // the name the browser shows
  std::optional<std::uint32_t> avatarColorARGB;
  ChromeProfileExtensionState extensionState;

  friend bool operator==(const ChromeProfileConfig& left, const ChromeProfileConfig& right);
};

// One extension instance connected through the native-messaging host.
struct ChromeConnectedExtension {
  std::optional<std::string> extensionVersion;
  std::optional<std::string> profileID;

  friend bool operator==(const ChromeConnectedExtension& left, const ChromeConnectedExtension& right);
};

// Everything the extension status rows need at one moment.
struct ChromeExtensionSnapshot {
  // A refused connection counts as recent for this many seconds.
  static constexpr double rejectionWindow = 60;

  bool isChromeInstalled = false;
  bool isChromeRunning = false;
  // Builds with a reduced feature set would set this; every build of ours is complete.
  bool isLiteBuild = false;
  std::vector<ChromeConnectedExtension> connectedExtensions;
  bool rejectedRecently = false;
  std::vector<ChromeProfileConfig> profiles;

  friend bool operator==(const ChromeExtensionSnapshot&, const ChromeExtensionSnapshot&) = default;
};

// How often the tip that recommends the extension may still appear.
class ChromeExtensionTipPolicy {
 public:
  static constexpr std::int64_t maxDisplayCount = 3;

  // A negative count is stored as 0.
  ChromeExtensionTipPolicy(std::int64_t shownCount, bool dismissedForever)
      : shownCount_(shownCount < 0 ? 0 : shownCount), dismissedForever_(dismissedForever) {}

  std::int64_t shownCount() const { return shownCount_; }
  bool dismissedForever() const { return dismissedForever_; }

  bool canShow() const { return shownCount_ < maxDisplayCount && !dismissedForever_; }
  // Counts one showing when the tip may still be shown, and says whether it may.
  bool recordShownIfAllowed() {
    if (!canShow()) return false;
    ++shownCount_;
    return true;
  }
  void dismissForever() { dismissedForever_ = true; }

  friend bool operator==(const ChromeExtensionTipPolicy&, const ChromeExtensionTipPolicy&) = default;

 private:
  std::int64_t shownCount_;
  bool dismissedForever_;
};

}  // namespace zelvora
