#include "PinCore/ChromeExtensionStatus.hpp"

#include "PinCore/CanonicalText.hpp"

namespace zelvora {

bool operator==(const ChromeProfileExtensionState& left, const ChromeProfileExtensionState& right) {
  return left.kind_ == right.kind_ && canonicallyEqual(left.extensionID_, right.extensionID_);
}

bool operator==(const ChromeProfileConfig& left, const ChromeProfileConfig& right) {
  return canonicallyEqual(left.directory, right.directory) && canonicallyEqual(left.displayName, right.displayName) &&
         left.avatarColorARGB == right.avatarColorARGB && left.extensionState == right.extensionState;
}

bool operator==(const ChromeConnectedExtension& left, const ChromeConnectedExtension& right) {
  return canonicallyEqualOptionals(left.extensionVersion, right.extensionVersion) &&
         canonicallyEqualOptionals(left.profileID, right.profileID);
}

}  // namespace zelvora
