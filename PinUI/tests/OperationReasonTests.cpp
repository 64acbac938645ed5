#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "PinUI/OperationReason.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"

namespace zelvora {

TEST(OperationReason, EveryAvailabilityGivesItsTextAndTheUsableOnesNone) {
  testing::RecordedLog log;
  const L10n l10n(std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR), testing::preferring("en"), log.sink());
  using A = PinOperationAvailability;
  using U = UnavailableReason;
  const struct {
    PinOperationAvailability availability;
    std::optional<std::string> key;
  } cases[] = {
      {A::unavailable(U::permissionMissing(Permission::screenRecording)), "operation.needsScreenRecording"},
      {A::unavailable(U::permissionMissing(Permission::accessibility)), "operation.needsAccessibility"},
      {A::unavailable(U::notIncludedInThisBuild()), "operation.notInThisBuild"},
      {A::unavailable(U::notImplemented()), "operation.notInThisBuild"},
      {A::unavailable(U::systemUnsupported()), "operation.systemUnsupported"},
      {A::unavailable(U::notProbed()), "operation.checking"},
      {A::widgetSnapshotsOnly(), "operation.widgetSnapshotsOnly"},
      {A::widgetOnDesktop(), "operation.widgetOnDesktop"},
      {A::systemSnapshotsOnly(), "operation.systemSnapshotsOnly"},
      {A::allowed(), std::nullopt},
      {A::notApplicable(), std::nullopt},
  };
  for (const auto& row : cases) {
    const auto expected = row.key ? std::optional<std::string>(l10n.string(*row.key)) : std::nullopt;
    EXPECT_EQ(reason(row.availability, l10n), expected) << row.key.value_or("none");
    if (row.key) {
      EXPECT_NE(*expected, *row.key) << "the table has a text";
    }
  }
  EXPECT_TRUE(log.messages.empty());
}

}  // namespace zelvora
