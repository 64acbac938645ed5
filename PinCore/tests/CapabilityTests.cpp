#include "PinCore/Capability.hpp"
#include "PinCore/PinOperations.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

#include "PinCore/AppWindow.hpp"
#include "PinCore/PinSpec.hpp"
#include "PinCore/SourceIdentity.hpp"

namespace zelvora {
namespace {

using Availability = PinOperationAvailability;

SourceIdentity source(std::optional<std::string> bundleID) {
  return SourceIdentity(std::move(bundleID), "Notes", std::string("Shopping"), Size{800, 600}, 42u);
}

const SourceIdentity ordinarySource = source("com.example.notes");
const SourceIdentity widgetSource = source(std::string(AppWindow::desktopWidgetBundleID));

TEST(CapabilityTests, rawValuesRoundTripAndNothingElseReads) {
  for (Capability capability : kAllCapabilities) {
    EXPECT_EQ(capabilityFromRawValue(rawValue(capability)), capability);
  }
  EXPECT_EQ(rawValue(Capability::shareFreeCapture), "shareFreeCapture");
  for (const char* text : {"", "ElementTree", "globalhotkey", "hideSource "}) {
    EXPECT_FALSE(capabilityFromRawValue(text)) << text;
  }
}

TEST(CapabilityTests, statusesCompareAndHashByCaseAndPayload) {
  const CapabilityStatus statuses[] = {
      CapabilityStatus::available(),
      CapabilityStatus::degraded(DegradedReason::occlusionSensitive),
      CapabilityStatus::degraded(DegradedReason::snapshotOnly),
      CapabilityStatus::unavailable(UnavailableReason::permissionMissing(Permission::screenRecording)),
      CapabilityStatus::unavailable(UnavailableReason::permissionMissing(Permission::accessibility)),
      CapabilityStatus::unavailable(UnavailableReason::notIncludedInThisBuild()),
      CapabilityStatus::unavailable(UnavailableReason::notImplemented()),
      CapabilityStatus::unavailable(UnavailableReason::systemUnsupported()),
      CapabilityStatus::unavailable(UnavailableReason::notProbed()),
  };
  std::unordered_set<CapabilityStatus> distinct(std::begin(statuses), std::end(statuses));
  EXPECT_EQ(distinct.size(), std::size(statuses));
  for (const CapabilityStatus& status : statuses) {
    EXPECT_EQ(status.isUsable(), status.kind() != CapabilityStatus::Kind::unavailable);
  }
}

TEST(CapabilityTests, missingEntriesReadAsNotProbedButCountForEquality) {
  CapabilityTable table;
  EXPECT_EQ(table[Capability::globalHotkey], CapabilityStatus::unavailable(UnavailableReason::notProbed()));
  EXPECT_FALSE(table[Capability::globalHotkey].isUsable());

  CapabilityTable explicitNotProbed;
  explicitNotProbed.set(Capability::globalHotkey, CapabilityStatus::unavailable(UnavailableReason::notProbed()));
  EXPECT_NE(table, explicitNotProbed);
  EXPECT_EQ(table[Capability::globalHotkey], explicitNotProbed[Capability::globalHotkey]);
}

TEST(CapabilityTests, modifyingAMissingEntryStartsFromNotProbed) {
  CapabilityTable table;
  std::optional<CapabilityStatus> seen;
  table.modify(Capability::elementTree, [&](CapabilityStatus& status) {
    seen = status;
    status = CapabilityStatus::available();
  });
  EXPECT_EQ(seen, CapabilityStatus::unavailable(UnavailableReason::notProbed()));
  EXPECT_EQ(table, CapabilityTable({{Capability::elementTree, CapabilityStatus::available()}}));
}

TEST(PinOperationsTests, emptyTableAllowsOnlyWhatNeedsNoProbe) {
  const PinOperations operations(ordinarySource, CapabilityTable());
  const Availability notProbed = Availability::unavailable(UnavailableReason::notProbed());
  EXPECT_EQ(operations, PinOperations(Availability::allowed(), notProbed, notProbed, Availability::allowed()));
  EXPECT_EQ(operations.effectiveRefresh(RefreshMode::live), RefreshMode::periodic);
}

TEST(PinOperationsTests, liveRefreshAndSourceHidingFollowTheirCapabilities) {
  struct Case {
    CapabilityStatus status;
    Availability liveRefresh;
    Availability autoHideSource;
  };
  const UnavailableReason noRecording = UnavailableReason::permissionMissing(Permission::screenRecording);
  const Case cases[] = {
      {CapabilityStatus::available(), Availability::allowed(), Availability::allowed()},
      {CapabilityStatus::degraded(DegradedReason::occlusionSensitive), Availability::allowed(),
       Availability::allowed()},
      {CapabilityStatus::degraded(DegradedReason::snapshotOnly), Availability::systemSnapshotsOnly(),
       Availability::allowed()},
      {CapabilityStatus::unavailable(noRecording), Availability::unavailable(noRecording),
       Availability::unavailable(noRecording)},
      {CapabilityStatus::unavailable(UnavailableReason::systemUnsupported()),
       Availability::unavailable(UnavailableReason::systemUnsupported()),
       Availability::unavailable(UnavailableReason::systemUnsupported())},
  };
  for (const Case& c : cases) {
    // Each status is given to both capabilities at once; the other three must not matter.
    const CapabilityTable table({{Capability::shareFreeCapture, c.status},
                                 {Capability::hideSource, c.status},
                                 {Capability::elementTree, CapabilityStatus::available()}});
    const PinOperations operations(ordinarySource, table);
    EXPECT_EQ(operations.liveRefresh, c.liveRefresh);
    EXPECT_EQ(operations.autoHideSource, c.autoHideSource);
    EXPECT_EQ(operations.periodicRefresh, Availability::allowed());
    EXPECT_EQ(operations.bringSourceToFront, Availability::allowed());
    EXPECT_EQ(operations.refresh(RefreshMode::live), c.liveRefresh);
    EXPECT_EQ(operations.effectiveRefresh(RefreshMode::live),
              c.liveRefresh.isAllowed() ? RefreshMode::live : RefreshMode::periodic);
    EXPECT_EQ(operations.effectiveRefresh(RefreshMode::periodic), RefreshMode::periodic);
  }
}

TEST(PinOperationsTests, desktopWidgetsIgnoreTheTable) {
  const PinOperations expected(Availability::allowed(), Availability::widgetSnapshotsOnly(),
                               Availability::widgetOnDesktop(), Availability::widgetOnDesktop());
  const CapabilityTable everythingAvailable({{Capability::shareFreeCapture, CapabilityStatus::available()},
                                             {Capability::hideSource, CapabilityStatus::available()}});
  for (const CapabilityTable& table : {CapabilityTable(), everythingAvailable}) {
    const PinOperations operations(widgetSource, table);
    EXPECT_EQ(operations, expected);
    EXPECT_EQ(operations.effectiveRefresh(RefreshMode::live), RefreshMode::periodic);
  }
  // No bundle identifier is no widget.
  EXPECT_EQ(PinOperations(source(std::nullopt), everythingAvailable).liveRefresh, Availability::allowed());
}

TEST(PinOperationsTests, webPinsHaveNoneOfTheOperations) {
  const PinOperations operations = PinOperations::web();
  for (const Availability& field : {operations.periodicRefresh, operations.liveRefresh, operations.autoHideSource,
                                    operations.bringSourceToFront}) {
    EXPECT_EQ(field, Availability::notApplicable());
  }
  for (RefreshMode mode : kAllRefreshModes) {
    EXPECT_EQ(operations.refresh(mode), Availability::notApplicable());
    EXPECT_EQ(operations.effectiveRefresh(mode), RefreshMode::periodic);
  }
}

TEST(PinOperationsTests, contentDecidesBetweenCaptureAndWebRules) {
  const CapabilityTable table({{Capability::shareFreeCapture, CapabilityStatus::available()}});
  CaptureSpec capture;
  capture.source = ordinarySource;
  EXPECT_EQ(PinOperations(PinContent(capture), table), PinOperations(ordinarySource, table));
  capture.source = widgetSource;
  EXPECT_EQ(PinOperations(PinContent(capture), table), PinOperations(widgetSource, table));
  EXPECT_EQ(PinOperations(PinContent(WebPinSpec{}), table), PinOperations::web());
}

}  // namespace
}  // namespace zelvora
