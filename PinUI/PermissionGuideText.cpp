#include "PinUI/PermissionGuideText.hpp"

#include "PinUI/L10nAccessors.hpp"

namespace zelvora {

namespace {

std::string waitingDetail(Permission permission, bool canDrag, const L10n::PermissionGuide& texts) {
  if (permission == Permission::screenRecording) {
    return canDrag ? texts.waitingScreenRecordingDrag() : texts.waitingScreenRecordingAdd();
  }
  return canDrag ? texts.waitingDrag() : texts.waitingAdd();
}

std::string permissionTitle(Permission permission, const L10n& l10n) {
  const L10n::Settings settings(l10n);
  return permission == Permission::screenRecording ? settings.permissionScreenRecordingTitle()
                                                   : settings.permissionAccessibilityTitle();
}

}  // namespace

PermissionGuideText PermissionGuideText::of(Permission permission, PermissionGuideStage stage,
                                            const std::string& appName, bool canDrag, const L10n& l10n) {
  const L10n::PermissionGuide texts(l10n);
  const bool screenRecording = permission == Permission::screenRecording;
  switch (stage) {
    case PermissionGuideStage::waiting:
      return {texts.waitingHeadline(appName), waitingDetail(permission, canDrag, texts)};
    case PermissionGuideStage::stale:
      return {texts.staleHeadline(permissionTitle(permission, l10n)),
              canDrag ? texts.staleDrag(appName) : texts.staleAdd(appName)};
    case PermissionGuideStage::granted:
      return {screenRecording ? texts.grantedScreenRecordingHeadline() : texts.grantedAccessibilityHeadline(),
              screenRecording ? texts.grantedScreenRecordingDetail() : texts.grantedAccessibilityDetail()};
  }
  return {};
}

}  // namespace zelvora
