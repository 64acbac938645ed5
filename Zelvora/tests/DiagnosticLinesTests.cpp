#include "Zelvora/DiagnosticLines.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "Zelvora/DebugLog.hpp"
#include "Zelvora/tests/LogTestSupport.hpp"

namespace zelvora {
namespace {

const Uuid pin = *Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");

TEST(DiagnosticLines, FormatsEachKindOfLine) {
  struct Case {
    std::string line;
    std::string expected;
  };
  const Case cases[] = {
      {errorLine("exportLogs", {"ExportError", "The archive could not be saved"}),
       "error [exportLogs] ExportError: The archive could not be saved"},
      {stateLine(pin, "needsScreenRecording"), "state E621 → needsScreenRecording"},
      {zoomLine(pin, "scale=0.75 fit"), "zoom E621 scale=0.75 fit"},
      {webPinAddedLine(pin, "https://user@news.example.com:8443/a?b#c", std::string("org.chromium.Chromium"), true),
       "pin added E621 kind=web host=news.example.com browser=org.chromium.Chromium mirror=true"},
      {webPinAddedLine(pin, "about:blank", std::nullopt, false),
       "pin added E621 kind=web host=- browser=- mirror=false"},
      {capturePinAddedLine(pin, "anchoredRegion", std::string("org.gnome.Calculator"), true),
       "pin added E621 kind=capture target=anchoredRegion app=org.gnome.Calculator refresh=live"},
      {capturePinAddedLine(pin, "window", std::nullopt, false),
       "pin added E621 kind=capture target=window app=- refresh=periodic"},
      {frameLine(pin, 30, 640.9, 480.2, {0, 12.5, 320, 240.25}, centerPixelText(Rgba8{255, 128, 0, 255})),
       "frame E621 #30 640x480 region=(0.0, 12.5, 320.0, 240.25) center=rgba(255,128,0,255)"},
      {frameLine(pin, 1, 0.5, 0.5, {-3, 1e-05, 1e16, 0.1}, centerPixelText(std::nullopt)),
       "frame E621 #1 0x0 region=(-3.0, 1e-05, 1e+16, 0.1) center=?"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.line, c.expected);
}

TEST(DiagnosticLines, PinAddedLineFollowsThePinsKind) {
  const DisplaySpec display(Point{0, 0}, 1, Opacity::full, true);
  const SourceIdentity calculator(std::string("org.gnome.Calculator"), "Calculator", std::nullopt, Size{300, 200},
                                  std::nullopt);
  const SourceIdentity unbundled(std::nullopt, "xterm", std::nullopt, Size{300, 200}, std::nullopt);
  CaptureSpec live{calculator, TargetSpec::fixedRegion(Rect(1, 2, 3, 4))};
  live.refresh = RefreshMode::live;
  WebPinSpec mirrored;
  mirrored.url = "https://news.example.com/a";
  mirrored.browserBundleID = "org.chromium.Chromium";
  mirrored.mirrorID = "m-1";
  WebPinSpec plain;
  plain.url = "not a url";

  struct Case {
    PinContent content;
    std::string expected;
  };
  const Case cases[] = {
      {PinContent(live), "pin added E621 kind=capture target=fixedRegion app=org.gnome.Calculator refresh=live"},
      {PinContent(CaptureSpec{unbundled, TargetSpec::window()}),
       "pin added E621 kind=capture target=window app=- refresh=periodic"},
      {PinContent(mirrored), "pin added E621 kind=web host=news.example.com browser=org.chromium.Chromium mirror=true"},
      {PinContent(plain), "pin added E621 kind=web host=- browser=- mirror=false"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pinAddedLine(PinSpec(PinID(pin), Date{0}, "title", display, c.content)), c.expected);
  }
  EXPECT_EQ(stateLine(pin, pinStateName(PinState::needsScreenRecording)), "state E621 → needsScreenRecording");
  EXPECT_EQ(pinStateName(PinState::outOfView), "outOfView");
}

TEST(DiagnosticLines, HostOfAPageAddress) {
  struct Case {
    const char* text;
    const char* host;
  };
  const Case cases[] = {
      {"https://www.example.com/path", "www.example.com"},
      {"http://example.com:8080", "example.com"},
      {"//cdn.example.org/lib.js", "cdn.example.org"},
      {"http://[::1]:3000/", "::1"},
      {"", "-"},
      {"example.com/path", "-"},
      {"file:///tmp/page.html", "-"},
      {"mailto:someone@example.com", "-"},
      {"http://exa mple.com/", "-"},
      {"https://", "-"},
  };
  for (const auto& c : cases) EXPECT_EQ(host(c.text), c.host) << c.text;
}

TEST(DiagnosticLines, AppVersion) {
  using Text = std::optional<std::string>;
  struct Case {
    Text shortVersion, build;
    const char* expected;
  };
  const Case cases[] = {
      {"1.2", "45", "1.2 (45)"}, {"1.2", std::nullopt, "1.2"}, {"1.2", "", "1.2"},
      {std::nullopt, "45", "dev"}, {"", "45", "dev"},
  };
  for (const auto& c : cases) EXPECT_EQ(appVersion(c.shortVersion, c.build), c.expected);
}

TEST(DebugLogSwitch, OnlyTheValueOneTurnsVerboseOn) {
  struct Case {
    const char* value;
    bool verbose;
  };
  const Case cases[] = {{"1", true}, {"true", false}, {"01", false}, {"1 ", false}, {"", false}, {nullptr, false}};
  for (const auto& c : cases) EXPECT_EQ(DebugLog::isVerboseValue(c.value), c.verbose) << (c.value ? c.value : "unset");
}

TEST(DebugLogFrames, SamplesFramesOnlyWhileVerbose) {
  runtime::TestEnv env;
  testing::TemporaryFolder folder;
  LogFile file(folder.path(), LogFile::standardMaxBytes, 3, env);
  const Uuid other = *Uuid::parse("00000000-0000-4000-8000-000000000001");

  DebugLog verbose(true, file, env);
  std::vector<int> logged;
  for (int i = 0; i < 61; ++i) {
    if (auto count = verbose.noteFrame(pin)) logged.push_back(*count);
  }
  EXPECT_EQ(logged, (std::vector<int>{1, 2, 3, 30, 60}));
  EXPECT_EQ(verbose.noteFrame(other), 1);  // each pin counts its own frames

  DebugLog quiet(false, file, env);
  for (int i = 0; i < 30; ++i) EXPECT_FALSE(quiet.noteFrame(pin));
}

TEST(DebugLogLines, ErrorLinesGoToTheFileAndInVerboseModeToStandardError) {
  for (const bool verbose : {false, true}) {
    runtime::TestEnv env;
    env.setWallTime(testing::wallTime(0.25));
    testing::TemporaryFolder folder;
    std::vector<std::string> standardError;
    LogFile file(folder.path(), LogFile::standardMaxBytes, 3, env,
                 {[&](std::string_view line) { standardError.emplace_back(line); }, "UTC"});
    DebugLog log(verbose, file, env);

    log.logError("bridge", {"DecodingError", "missing key \"type\""});
    log.logStderrOnly("startCapture ok window=7");
    env.runUntilIdle();

    EXPECT_EQ(testing::readFile(folder.path() / "pin.log"),
              "2001-01-01 00:00:00.250 [pin] error [bridge] DecodingError: missing key \"type\"\n");
    const std::vector<std::string> expected = verbose ? std::vector<std::string>{
        "[pin] error [bridge] DecodingError: missing key \"type\"", "[pin] startCapture ok window=7"}
                                                      : std::vector<std::string>{};
    EXPECT_EQ(standardError, expected) << (verbose ? "verbose" : "quiet");
  }
}

}  // namespace
}  // namespace zelvora

namespace zelvora {
namespace {

ImageRef solidImageWithMarkedCentre(std::size_t width, std::size_t height, std::size_t markColumn,
                                    std::size_t markRowFromTop) {
  PixelImage image(width, height);
  const std::uint8_t mark[] = {10, 20, 30, 40};  // B, G, R, A in memory
  auto pixel = image.row(markRowFromTop).subspan(markColumn * 4, 4);
  std::copy(std::begin(mark), std::end(mark), pixel.begin());
  return std::make_shared<const PixelImage>(std::move(image));
}

TEST(DebugLogFrames, VerboseFrameLinesShowCropRegionAndCentre) {
  runtime::TestEnv env;
  testing::TemporaryFolder folder;
  std::vector<std::string> standardError;
  LogFile file(folder.path(), LogFile::standardMaxBytes, 3, env,
               {[&](std::string_view line) { standardError.emplace_back(line); }, "UTC"});
  DebugLog log(true, file, env);

  // 4 x 3 pixels: the centre is column 2, row 1 from the top.
  const CapturedFrame marked(solidImageWithMarkedCentre(4, 3, 2, 1), Rect(10, 20, 2, 1.5), 0, std::nullopt);
  log.frame(PinID(pin), marked);
  // Contents nobody can render: no image, so no centre.
  const CapturedFrame unreadable(FrameContents::opaque(std::make_shared<int>(0)), Size{8, 6}, std::nullopt,
                                 Rect(0, 0, 0.25, 0.25), 0, std::nullopt);
  log.frame(PinID(pin), unreadable);
  env.runUntilIdle();

  EXPECT_EQ(standardError, (std::vector<std::string>{
                               "[pin] frame E621 #1 4x3 region=(10.0, 20.0, 2.0, 1.5) center=rgba(30,20,10,40)",
                               "[pin] frame E621 #2 8x6 region=(0.0, 0.0, 0.25, 0.25) center=?",
                           }));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "pin.log"));
}

}  // namespace
}  // namespace zelvora
