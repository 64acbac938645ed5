#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "PinUI/PinListSelection.hpp"
#include "PinUI/PinListStatus.hpp"
#include "PinUI/PinMasterDetailSplit.hpp"
#include "PinUI/tests/KeyEchoL10n.hpp"

namespace zelvora {
namespace {

// Pins named by letters, so that a table can list rows as text.
class Letters {
 public:
  PinID operator()(char letter) {
    auto found = ids_.find(letter);
    if (found == ids_.end()) found = ids_.emplace(letter, PinID(Uuid::random())).first;
    return found->second;
  }
  std::vector<PinID> list(std::string_view letters) {
    std::vector<PinID> result;
    for (char letter : letters) result.push_back((*this)(letter));
    return result;
  }
  std::optional<PinID> maybe(char letter) { return letter == '-' ? std::nullopt : std::optional<PinID>((*this)(letter)); }

 private:
  std::map<char, PinID> ids_;
};

TEST(PinListSelectionTests, reconcileMovesAVanishedSelectionToTheNextSurvivorThenTheNearestAbove) {
  struct Case {
    char selected;  // '-' for none
    std::string_view previous;
    std::string_view current;
    char expected;
  };
  const Case cases[] = {
      {'c', "abcd", "abd", 'd'},   // the next survivor wins over the one above
      {'c', "abcd", "ab", 'b'},    // none below survives: the nearest above
      {'c', "abcd", "ef", 'e'},    // none survives: the first row
      {'c', "abcd", "", '-'},      // no rows
      {'c', "abcd", "dcba", 'c'},  // a surviving selection stays, wherever it moved
      {'-', "abcd", "bd", 'b'},    // nothing selected: the first row
      {'z', "abcd", "bd", 'b'},    // never listed: the first row
      {'b', "abcd", "xd", 'd'},    // a survivor two places below
      {'d', "abcd", "ax", 'a'},    // a survivor three places above
  };
  for (const Case& c : cases) {
    Letters pins;
    const auto result = PinListSelection::reconcile(pins.maybe(c.selected), pins.list(c.previous), pins.list(c.current));
    EXPECT_EQ(result, pins.maybe(c.expected)) << c.selected << " in " << c.previous << " -> " << c.current;
  }
}

TEST(PinListSelectionTests, neighborStopsAtEitherEndAndStartsAtTheFirstRow) {
  struct Case {
    char selected;
    std::string_view rows;
    std::int64_t by;
    char expected;
  };
  const Case cases[] = {
      {'a', "abc", -1, 'a'},
      {'b', "abc", 5, 'c'},
      {'c', "abc", 1, 'c'},
      {'b', "abc", -1, 'a'},
      {'b', "abc", 0, 'b'},
      {'-', "abc", -1, 'a'},
      {'-', "abc", 2, 'a'},
      {'z', "abc", 1, 'a'},
      {'a', "", 1, '-'},
      {'-', "", 1, '-'},
      {'b', "abc", std::numeric_limits<std::int64_t>::max(), 'c'},
      {'b', "abc", std::numeric_limits<std::int64_t>::min(), 'a'},
  };
  for (const Case& c : cases) {
    Letters pins;
    pins.list("abcz");
    EXPECT_EQ(PinListSelection::neighbor(pins.maybe(c.selected), pins.list(c.rows), c.by), pins.maybe(c.expected))
        << c.selected << " in " << c.rows << " by " << c.by;
  }
}

TEST(PinListStatusTests, mapsEveryRuntimeStateToItsListStatus) {
  using Kind = PinListStatus::Kind;
  const std::pair<PinState, std::optional<Kind>> cases[] = {
      {PinState::binding, std::nullopt},
      {PinState::live, std::nullopt},
      {PinState::searching, std::nullopt},
      {PinState::outOfView, Kind::showingLastFrame},
      {PinState::sourceHidden, Kind::showingLastFrame},
      {PinState::sourceNotDrawing, Kind::showingLastFrame},
      {PinState::needsVerification, Kind::needsVerification},
      {PinState::needsLogin, Kind::needsLogin},
      {PinState::loadFailed, Kind::loadFailed},
      {PinState::sourceLost, Kind::sourceLost},
      {PinState::needsScreenRecording, Kind::needsScreenRecording},
  };
  for (const auto& [state, kind] : cases) {
    const auto status = PinListStatus::of(state);
    const auto statusKind = status ? std::optional<Kind>(status->kind()) : std::nullopt;
    EXPECT_EQ(statusKind, kind) << static_cast<int>(state);
  }
}

TEST(PinListStatusTests, tonesAndTextsFollowTheKind) {
  using Kind = PinListStatus::Kind;
  using Tone = PinListStatus::Tone;
  const std::map<Kind, Tone> tones = {
      {Kind::showingLastFrame, Tone::stale}, {Kind::needsVerification, Tone::stale}, {Kind::needsLogin, Tone::stale},
      {Kind::sourceLost, Tone::lost},        {Kind::loadFailed, Tone::lost},         {Kind::needsScreenRecording, Tone::lost},
  };
  for (Kind kind : PinListStatus::allKinds) EXPECT_EQ(PinListStatus(kind).tone(), tones.at(kind));

  const testing::KeyEchoL10n texts;
  EXPECT_EQ(PinListStatus(Kind::sourceLost).text(texts.l10n()), "pinStatus.sourceLost.title");
  EXPECT_EQ(PinListStatus(Kind::sourceLost).detail(texts.l10n()), "pinStatus.sourceLost.detail");
}

TEST(PinMasterDetailSplitTests, listWidthBoundsNarrowTheListOnlyAfterTheDetail) {
  struct Case {
    double total;
    double divider;
    double lower;
    double upper;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {501, 1, 190, 190},  {601, 1, 190, 240}, {641, 1, 220, 220}, {1001, 1, 220, 360},
      {0.5, 1, 190, 190},  // narrower than the divider
      {631, 1, 210, 270},  // narrow, with the list above its compact minimum
      {2000, 1, 220, 360}, {nan, 1, 190, 190},
  };
  for (const Case& c : cases) {
    const auto bounds = PinMasterDetailSplit::listWidthBounds(c.total, c.divider);
    EXPECT_EQ(bounds, (PinMasterDetailSplit::Bounds{c.lower, c.upper})) << c.total;
  }
}

}  // namespace
}  // namespace zelvora
