// The launch over the Qt backend offscreen with display records that have grown too large: the
// launch task shows the warning as a real dialog, and answering with its second button lets it go
// on to restore the saved pins.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "PinEngine/PinStore.hpp"
#include "Platform/UI/Qt/testing/AlertDialogProbe.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"
#include "Zelvora/AppDelegate.hpp"
#include "Zelvora/AppShellParts.hpp"
#include "Zelvora/tests/ShellTestWorld.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ui::qt::testing::AlertDialogProbe;
using ui::qt::testing::QtTestUi;

TEST(DisplayRegistryLaunchQtTest, TheWarningShowsAsADialogAndItsSecondButtonLetsTheLaunchRestoreThePins) {
  QtTestUi qt;
  testing::ShellTestWorld world{qt.env};
  const std::filesystem::path data = world.folder.path() / "data";
  std::filesystem::create_directories(data);
  SourceIdentity source("com.zelvora.demo.notes", "Notes", std::string("Shopping list"), Size{520, 380}, std::nullopt);
  const PinSpec pin(PinID(Uuid::random()), Date{}, "Shopping", std::move(source),
                    TargetSpec::fixedRegion(Rect{20, 60, 200, 100}), DisplaySpec(Point{100, 500}, 1.0, Opacity::full, true),
                    false);
  PinStore store(data / PinStore::kFileName, [] { return runtime::WallTime{}; });
  ASSERT_TRUE(store.save({pin}));

  auto parts = std::make_shared<AppShellParts>(world.borrowed(*qt.context));
  parts->setDisplayRegistryScan([] { return DisplayRegistryHealth(2'000'000, {"Zelvora-1.icc"}); });
  auto delegate = AppDelegate::make(qt.env, parts, {"1.2 (34)", [] {}});

  {
    AlertDialogProbe probe(1);
    delegate->applicationDidFinishLaunching();
    qt.env.runUntilIdle();
    qt.env.advance(3s);
    ASSERT_TRUE(probe.sawDialog()) << "the launch showed no dialog";
    EXPECT_THAT(probe.buttons(), ElementsAre(world.l10n.string("displayRegistry.clean"),
                                             world.l10n.string("displayRegistry.later")));
    EXPECT_THAT(probe.texts(), Contains(world.l10n.format("displayRegistry.message.withSize", {"2 MB"})));
  }
  EXPECT_EQ(delegate->pinWindows().size(), 1u) << "the launch went on to restore the saved pin";

  delegate.reset();
  parts.reset();
  qt.env.runUntilIdle();
  world.desktop.release();
}

}  // namespace
}  // namespace zelvora
