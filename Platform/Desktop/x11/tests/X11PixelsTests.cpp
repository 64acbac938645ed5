#include <array>
#include <vector>

#include "Platform/Desktop/x11/X11Atoms.hpp"
#include "Platform/Desktop/x11/X11ClientWindows.hpp"
#include "Platform/Desktop/x11/X11Connection.hpp"
#include "Platform/Desktop/x11/X11WindowPixels.hpp"
#include "Platform/Desktop/x11/testing/PatternChecks.hpp"
#include "Platform/Desktop/x11/testing/TestPattern.hpp"
#include "Platform/Desktop/x11/tests/X11DesktopFixture.hpp"

namespace zelvora::desktop::x11 {
namespace {

using testing::patternAt;

class X11PixelsTest : public X11DesktopFixture {
 protected:
  // The pixels that don't show the test pattern (offset by `origin` within the image), at most a few.
  static std::string patternMismatches(const PixelImage& image, std::size_t left = 0, std::size_t top = 0,
                                       std::size_t width = 0, std::size_t height = 0) {
    if (width == 0) width = image.width() - left;
    if (height == 0) height = image.height() - top;
    return testing::patternMismatches(image, testing::patternFrom(0, 0), PixelArea{left, top, width, height});
  }
};

TEST_F(X11PixelsTest, AWindowReadsBackExactlyAlsoCoveredAndPartlyOffScreen) {
  const auto window = open({.x = 200, .y = 200, .width = 160, .height = 90, .title = "pattern"});
  const auto check = [&](const char* situation) {
    const auto image = desktop->readWindowPixels(window);
    ASSERT_TRUE(image) << situation;
    EXPECT_EQ(image->width(), 160u) << situation;
    EXPECT_EQ(image->height(), 90u) << situation;
    EXPECT_EQ(patternMismatches(*image), "") << situation;
  };
  check("shown");

  open({.x = 150, .y = 150, .width = 300, .height = 200, .color = 0x3366CC, .title = "cover"});
  check("covered");

  ASSERT_EQ(session->tool({"xdotool", "windowmove", std::to_string(window), "-80", "1040"}).first, 0);
  ASSERT_TRUE(waitFor([&] { return listed(window)->bounds->minX() < 0; }));
  check("partly off screen");
}

TEST_F(X11PixelsTest, AWindowReadsBackExactlyAfterItsFrameOrSizeChanged) {
  // Each read remembers where the window lay; the next must notice that it does not any more.
  const auto window = open({.x = 220, .y = 180, .width = 96, .height = 64, .title = "changing"});
  const auto id = std::to_string(window);
  struct Case {
    const char* change;
    std::vector<std::vector<std::string>> commands;
    std::size_t width, height;
  };
  const Case cases[] = {
      // Unmapped and mapped again, the window leaves its frame and openbox makes another.
      {"a new frame", {{"xdotool", "windowunmap", "--sync", id}, {"xdotool", "windowmap", "--sync", id}}, 96, 64},
      {"larger", {{"xdotool", "windowsize", "--sync", id, "150", "100"}}, 150, 100},
      {"smaller", {{"xdotool", "windowsize", "--sync", id, "40", "30"}}, 40, 30},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(desktop->readWindowPixels(window)) << c.change;
    for (const auto& command : c.commands) ASSERT_EQ(session->tool(command).first, 0) << c.change;
    ASSERT_TRUE(waitFor([&] {
      const auto entry = listed(window);
      return entry && entry->bounds && entry->bounds->width() == c.width && entry->bounds->height() == c.height;
    })) << c.change;
    const auto image = desktop->readWindowPixels(window);
    ASSERT_TRUE(image) << c.change;
    EXPECT_EQ(image->width(), c.width) << c.change;
    EXPECT_EQ(image->height(), c.height) << c.change;
    // The test program draws the pattern once, at the size it opened with.
    EXPECT_EQ(patternMismatches(*image, 0, 0, std::min<std::size_t>(c.width, 96), std::min<std::size_t>(c.height, 64)), "")
        << c.change;
  }
}

TEST_F(X11PixelsTest, ARedrawIsReportedAsAChangedRectangleInsideTheWindow) {
  const auto window = open({.x = 200, .y = 200, .width = 120, .height = 80, .title = "damaged"});
  std::vector<std::vector<Rect>> reports;
  auto record = [&](std::vector<Rect> rects) { reports.push_back(std::move(rects)); };
  auto subscription = desktop->observeWindowChanges(window, env.mainActor(), record);
  ASSERT_TRUE(subscription);
  session->sync();
  env.runUntilIdle();
  reports.clear();

  ASSERT_TRUE(windows->fill(window, 30, 40, 20, 10, 0xFF0000));
  EXPECT_TRUE(waitFor([&] { return !reports.empty(); }));
  Rect changed = Rect::null();
  for (const auto& report : reports) {
    for (const auto& rect : report) {
      EXPECT_TRUE(Rect(0, 0, 120, 80).contains(rect)) << rect.minX() << "," << rect.minY();
      changed = changed.unionWith(rect);
    }
  }
  EXPECT_TRUE(changed.contains(Rect(30, 40, 20, 10)));
  const auto image = desktop->readWindowPixels(window).value();
  const auto* pixel = image.row(45).data() + 4 * 35;
  EXPECT_EQ((std::array<int, 4>{pixel[0], pixel[1], pixel[2], pixel[3]}), (std::array<int, 4>{0, 0, 255, 255}));

  subscription->cancel();
  reports.clear();
  ASSERT_TRUE(windows->fill(window, 0, 0, 10, 10, 0x00FF00));
  session->sync();
  env.runUntilIdle();
  EXPECT_TRUE(reports.empty());
}

TEST_F(X11PixelsTest, AClosedOrMinimisedWindowHasNoPixels) {
  const auto closing = open({.title = "closing"});
  const auto minimised = open({.x = 400, .title = "minimised"});
  ASSERT_TRUE(windows->close(closing));
  EXPECT_EQ(desktop->readWindowPixels(closing).error(), PixelReadError::windowGone);
  EXPECT_FALSE(desktop->observeWindowChanges(closing, env.mainActor(), [](std::vector<Rect>) {}));
  ASSERT_EQ(session->tool({"xdotool", "windowminimize", "--sync", std::to_string(minimised)}).first, 0);
  // The window manager marks the window minimised a moment before it unmaps it.
  EXPECT_TRUE(waitFor([&] {
    const auto image = desktop->readWindowPixels(minimised);
    return !image && image.error() == PixelReadError::notShown;
  }));
  EXPECT_TRUE(desktop->isConnected());
}

TEST_F(X11PixelsTest, AnImageStaysAsItWasReadWhileTheWindowIsReadAgain) {
  const auto window = open({.x = 200, .y = 200, .width = 64, .height = 32, .title = "kept"});
  const auto kept = desktop->readWindowPixels(window);
  ASSERT_TRUE(kept);
  ASSERT_EQ(patternMismatches(*kept), "");

  ASSERT_TRUE(windows->fill(window, 0, 0, 64, 32, 0x0000FF));
  const auto isBlue = [](const PixelImage& image) {
    const auto* pixel = image.row(5).data() + 4 * 5;
    return pixel[0] == 255 && pixel[1] == 0 && pixel[2] == 0 && pixel[3] == 255;
  };
  ASSERT_TRUE(waitFor([&] {
    const auto image = desktop->readWindowPixels(window);
    return image && isBlue(*image);
  }));
  // More reads than segments are kept idle, some of them held at once.
  std::vector<PixelImage> held;
  for (int read = 0; read < 8; ++read) {
    auto image = desktop->readWindowPixels(window);
    ASSERT_TRUE(image);
    EXPECT_TRUE(isBlue(*image));
    EXPECT_NE(image->bytes().data(), kept->bytes().data());
    if (read % 2 == 0) held.push_back(std::move(*image));
  }
  EXPECT_EQ(patternMismatches(*kept), "");
  for (const auto& image : held) EXPECT_TRUE(isBlue(image));

  // An image copied out of a read keeps its pixels after the read's image is gone.
  const PixelImage copy = held.front();
  held.clear();
  const auto later = desktop->readWindowPixels(window);
  ASSERT_TRUE(later);
  EXPECT_NE(later->bytes().data(), copy.bytes().data());
  EXPECT_TRUE(copy.samePixels(*later));
}

TEST_F(X11PixelsTest, ImagesMayOutliveTheBackendThatReadThem) {
  const auto window = open({.x = 300, .y = 200, .width = 48, .height = 24, .title = "outliving"});
  auto windowImage = desktop->readWindowPixels(window);
  auto displayImage = desktop->readDisplayPixels(desktop->mainDisplay());
  ASSERT_TRUE(windowImage);
  ASSERT_TRUE(displayImage);
  // Read and let go, so that the backend keeps an idle segment too.
  ASSERT_TRUE(desktop->readWindowPixels(window));

  desktop.reset();
  env.runUntilIdle();
  EXPECT_EQ(patternMismatches(*windowImage), "");
  EXPECT_EQ(displayImage->width(), 1920u);
  *windowImage = PixelImage();
  *displayImage = PixelImage();

  // Also when the server went away first.
  auto opened = openX11Desktop(env, log, session->displayName());
  ASSERT_TRUE(opened);
  desktop = std::move(*opened);
  auto lastImage = desktop->readWindowPixels(window);
  ASSERT_TRUE(lastImage);
  session->killServer();
  EXPECT_EQ(desktop->readWindowPixels(window).error(), PixelReadError::failed);
  desktop.reset();
  EXPECT_EQ(patternMismatches(*lastImage), "");
  *lastImage = PixelImage();
}

TEST_F(X11PixelsTest, EveryWayOfReadingGivesTheSamePixels) {
  const auto window = open({.x = 200, .y = 200, .width = 160, .height = 90, .title = "every way"});
  open({.x = 150, .y = 150, .width = 120, .height = 120, .color = 0x3366CC, .title = "cover"});
  struct Case {
    const char* way;
    X11PixelReadOptions options;
  };
  const Case cases[] = {
      {"drawn by the server into lent segments", {}},
      {"copied out of the reader's own segment", {.rendersIntoSegments = false, .segments = {}}},
      // Past the limit, reads go on by copying: every image is whole, also those held at once.
      {"with more images held than segments may be", {.rendersIntoSegments = true, .segments = {.idle = 0, .held = 2}}},
  };
  for (const auto& c : cases) {
    // A connection of its own each: a reader redirects the root's subwindows once per client.
    auto connection = X11Connection::open(session->displayName());
    ASSERT_TRUE(connection) << c.way;
    const auto atoms = X11Atoms::intern(**connection);
    const X11ClientWindows clients(**connection, atoms);
    X11WindowPixels pixels(**connection, clients, c.options);
    // The first read finds the window; the later ones read it where it was.
    std::vector<PixelImage> held;
    for (int read = 0; read < 4; ++read) {
      auto image = pixels.readWindow(window);
      ASSERT_TRUE(image) << c.way << ", read " << read;
      held.push_back(std::move(*image));
    }
    for (const auto& image : held) {
      EXPECT_EQ(image.width(), 160u) << c.way;
      EXPECT_EQ(patternMismatches(image), "") << c.way;
    }
  }
}

// Pixels of fewer than 32 bits are not converted: every read of such a window says so, also a
// read that finds the window where the one before it found it.
TEST(X11PixelsOfFewerBits, EveryReadOfAWindowAnswersUnsupportedFormat) {
  ::signal(SIGPIPE, SIG_IGN);
  auto session = testing::X11Session::start({.width = 640, .height = 480, .depth = 16, .windowManager = false});
  ASSERT_TRUE(session) << session.error();
  auto client = testing::X11TestWindows::start(**session);
  ASSERT_TRUE(client);
  const auto window = client->open({.x = 20, .y = 20, .width = 64, .height = 32, .title = "16 bits"});
  ASSERT_TRUE(window);
  auto connection = X11Connection::open((*session)->displayName());
  ASSERT_TRUE(connection);
  const auto atoms = X11Atoms::intern(**connection);
  const X11ClientWindows clients(**connection, atoms);
  // Without RENDER's drawing into segments, which converts any depth on the server.
  X11WindowPixels pixels(**connection, clients, {.rendersIntoSegments = false, .segments = {}});
  ASSERT_TRUE(pixels.usesSharedMemory());
  for (int read = 0; read < 3; ++read) {
    const auto image = pixels.readWindow(*window);
    ASSERT_FALSE(image) << "read " << read << ": " << image->width() << " x " << image->height();
    EXPECT_EQ(image.error(), PixelReadError::unsupportedFormat) << "read " << read;
  }
}

TEST_F(X11PixelsTest, ADisplayReadsWhatItShows) {
  const auto window = open({.x = 300, .y = 200, .width = 64, .height = 32, .title = "on the display"});
  const auto bounds = listed(window)->bounds.value();
  const auto image = desktop->readDisplayPixels(desktop->mainDisplay());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width(), 1920u);
  EXPECT_EQ(image->height(), 1080u);
  EXPECT_EQ(patternMismatches(*image, static_cast<std::size_t>(bounds.minX()), static_cast<std::size_t>(bounds.minY()), 64, 32), "");
  EXPECT_EQ(desktop->readDisplayPixels(12345).error(), PixelReadError::windowGone);
}

// Never a picture of zeros standing for pixels the server could not draw.
TEST_F(X11PixelsTest, AWindowAtTheProtocolsSizeLimitReadsItsPixelsOrFails) {
  // 32767 pixels wide: the largest coordinate the protocol carries, and its frame is wider still.
  const auto window = open({.x = 0, .y = 0, .width = 32767, .height = 4, .color = 0x3366CC, .title = "widest"});
  ASSERT_TRUE(listed(window));
  const auto image = desktop->readWindowPixels(window);
  if (!image) {
    EXPECT_EQ(image.error(), PixelReadError::failed);
    return;
  }
  ASSERT_EQ(image->width(), listed(window)->bounds->width());
  for (const std::size_t x : {std::size_t{0}, image->width() / 2, image->width() - 1}) {
    const auto* pixel = image->row(1).data() + 4 * x;
    EXPECT_EQ((std::array<int, 4>{pixel[0], pixel[1], pixel[2], pixel[3]}), (std::array<int, 4>{0xCC, 0x66, 0x33, 255}))
        << "at " << x;
  }
}

}  // namespace
}  // namespace zelvora::desktop::x11
