#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "Platform/Desktop/x11/X11Connection.hpp"
#include "Platform/Desktop/x11/tests/X11DesktopFixture.hpp"

namespace zelvora::desktop::x11 {
namespace {

using testing::TestWindowSpec;

class X11WindowListTest : public X11DesktopFixture {
 protected:
  // _NET_FRAME_EXTENTS: left, right, top, bottom.
  std::vector<std::uint32_t> frameExtents(xcb_window_t window) {
    auto* connection = session->connection();
    auto* atom = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 18, "_NET_FRAME_EXTENTS"), nullptr);
    auto* reply = xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    std::vector<std::uint32_t> extents;
    if (reply != nullptr && reply->format == 32) {
      const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
      extents.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    std::free(atom);
    return extents;
  }

  // The listed order of these windows, front to back.
  std::vector<xcb_window_t> orderOf(const std::vector<xcb_window_t>& ours) {
    std::vector<xcb_window_t> order;
    for (const auto& entry : desktop->copyWindowList(WindowListOption::all, 0).value_or(std::vector<WindowListEntry>{})) {
      const auto number = static_cast<xcb_window_t>(entry.number.value_or(0));
      if (std::find(ours.begin(), ours.end(), number) != ours.end()) order.push_back(number);
    }
    return order;
  }
};

TEST_F(X11WindowListTest, ListsFrontToBackAfterEachRaise) {
  const auto a = open({.x = 50, .y = 50, .title = "A"});
  const auto b = open({.x = 150, .y = 150, .title = "B"});
  const auto c = open({.x = 250, .y = 250, .title = "C"});
  const std::vector<xcb_window_t> ours{a, b, c};
  for (const auto raised : {a, b, c}) {
    const auto [status, output] = session->tool({"xdotool", "windowraise", std::to_string(raised)});
    ASSERT_EQ(status, 0) << output;
    EXPECT_TRUE(waitFor([&] { return orderOf(ours).front() == raised; })) << raised;
  }
  EXPECT_EQ(orderOf(ours), (std::vector<xcb_window_t>{c, b, a}));
}

TEST_F(X11WindowListTest, EntriesDescribeTheWindowAndItsOwner) {
  struct Case {
    TestWindowSpec spec;
    std::string expectedTitle;
  };
  const Case cases[] = {
      {{.title = "Zoë — 東京"}, "Zoë — 東京"},
      {{.title = "Café crème", .titleOnlyInWMName = true}, "Café crème"},
      // Without _NET_WM_PID the X server still knows the client's process.
      {{.title = "no pid", .withoutPID = true}, "no pid"},
  };
  for (const auto& c : cases) {
    const auto window = open(c.spec);
    const auto entry = listed(window);
    ASSERT_TRUE(entry) << c.expectedTitle;
    EXPECT_EQ(entry->name, c.expectedTitle);
    EXPECT_EQ(entry->ownerPID, windows->pid()) << c.expectedTitle;
    // /proc/<pid>/comm: the program's name, cut to 15 bytes by the kernel.
    EXPECT_EQ(entry->ownerName, "zelvora-x11-tes") << c.expectedTitle;
    EXPECT_EQ(entry->layer, 0);
    EXPECT_EQ(entry->alpha, 1.0);
    EXPECT_EQ(entry->isOnscreen, true);
  }
}

// A window may claim any process in _NET_WM_PID (also Zelvora's own); the X server's record of
// its client wins over every claim.
struct ClaimCase {
  std::string name;
  TestWindowSpec spec;
  // What a server without client records (XRes) believes instead: the claim or nothing.
  bool claimBelieved;
};

const ClaimCase kClaims[] = {
    {"this host", {.title = "this host", .claimedPID = 1}, true},
    {"another host", {.title = "another host", .claimedPID = 1, .clientMachine = "elsewhere.example"}, false},
    {"no host", {.title = "no host", .claimedPID = 1, .withoutClientMachine = true}, false},
};

TEST_F(X11WindowListTest, TheServersRecordOfTheClientWinsOverTheProcessAWindowClaims) {
  for (const auto& c : kClaims) {
    const auto window = open(c.spec);
    EXPECT_EQ(listed(window)->ownerPID, windows->pid()) << c.name;
  }
}

class X11WindowListWithoutClientRecordsTest : public X11WindowListTest {
 protected:
  testing::X11SessionOptions sessionOptions() const override { return {.clientRecords = false}; }
};

TEST_F(X11WindowListWithoutClientRecordsTest, AClaimedProcessIsBelievedOnlyFromAWindowNamingThisHost) {
  for (const auto& c : kClaims) {
    const auto window = open(c.spec);
    const auto expected = c.claimBelieved ? std::optional<std::int32_t>(1) : std::nullopt;
    EXPECT_EQ(listed(window)->ownerPID, expected) << c.name;
  }
}

TEST_F(X11WindowListTest, BoundsAreTheClientAreaInsideTheFrame) {
  const auto window = open({.x = 120, .y = 90, .width = 321, .height = 123, .title = "framed"});
  const auto [status, output] = session->tool({"xdotool", "getwindowgeometry", std::to_string(window)});
  ASSERT_EQ(status, 0);
  int x = 0, y = 0, width = 0, height = 0;
  const auto position = output.find("Position: ");
  const auto geometry = output.find("Geometry: ");
  ASSERT_NE(position, std::string::npos) << output;
  ASSERT_NE(geometry, std::string::npos) << output;
  ASSERT_EQ(std::sscanf(output.c_str() + position, "Position: %d,%d", &x, &y), 2) << output;
  ASSERT_EQ(std::sscanf(output.c_str() + geometry, "Geometry: %dx%d", &width, &height), 2) << output;
  // openbox frames the window: the frame goes where the window asked to be, the client sits inside
  // it by the frame's left and top extents.
  const auto extents = frameExtents(window);
  ASSERT_EQ(extents.size(), 4u);
  const Rect clientArea(120 + extents[0], 90 + extents[2], 321, 123);
  EXPECT_GT(extents[2], 0u);
  EXPECT_EQ(listed(window)->bounds, clientArea);
  // xdotool reports the same size; its position adds the client's offset in the frame a second
  // time (it translates the window's position within its parent as if it were a point inside the
  // window), so only after taking that off does it agree.
  EXPECT_EQ(Rect(x - extents[0], y - extents[2], width, height), clientArea) << output;
}

TEST_F(X11WindowListTest, MinimisedWindowsAndWindowsOnOtherDesktopsAreOffScreen) {
  const auto minimised = open({.title = "minimised"});
  const auto elsewhere = open({.x = 400, .title = "elsewhere"});
  const auto shown = open({.x = 700, .title = "shown"});
  ASSERT_EQ(session->tool({"xdotool", "windowminimize", std::to_string(minimised)}).first, 0);
  ASSERT_EQ(session->tool({"xdotool", "set_desktop_for_window", std::to_string(elsewhere), "1"}).first, 0);
  EXPECT_TRUE(waitFor([&] { return !listed(minimised)->isOnscreen && !listed(elsewhere)->isOnscreen; }));

  const auto onScreen = desktop->copyWindowList(WindowListOption::onScreenOnly, 0).value();
  const auto contains = [&](xcb_window_t window) {
    return std::any_of(onScreen.begin(), onScreen.end(), [&](const WindowListEntry& e) { return e.number == window; });
  };
  EXPECT_FALSE(contains(minimised));
  EXPECT_FALSE(contains(elsewhere));
  EXPECT_TRUE(contains(shown));
}

TEST_F(X11WindowListTest, ListOptionsSelectRelativeToAWindow) {
  const auto back = open({.x = 50, .title = "back"});
  const auto middle = open({.x = 150, .title = "middle"});
  const auto front = open({.x = 250, .title = "front"});
  const auto desktopWindow = open({.x = 0, .y = 0, .width = 100, .height = 100, .title = "desktop", .type = "desktop"});
  const auto numbers = [](const std::vector<WindowListEntry>& entries) {
    std::vector<std::int64_t> result;
    for (const auto& entry : entries) result.push_back(entry.number.value_or(0));
    return result;
  };
  using namespace WindowListOption;
  EXPECT_EQ(numbers(desktop->copyWindowList(includingWindow, middle).value()), (std::vector<std::int64_t>{middle}));
  EXPECT_EQ(numbers(desktop->copyWindowList(onScreenAboveWindow, middle).value()), (std::vector<std::int64_t>{front}));
  EXPECT_EQ(numbers(desktop->copyWindowList(onScreenBelowWindow | includingWindow, middle).value()),
            (std::vector<std::int64_t>{middle, back, desktopWindow}));
  EXPECT_EQ(numbers(desktop->copyWindowList(onScreenBelowWindow | excludeDesktopElements, middle).value()),
            (std::vector<std::int64_t>{back}));
  EXPECT_EQ(listed(desktopWindow)->layer, -2147483623);
  EXPECT_TRUE(desktop->copyWindowList(includingWindow, 0x7FFFFFF).value().empty());
}

TEST_F(X11WindowListTest, LayersFollowTheWindowTypeAndState) {
  struct Case {
    TestWindowSpec spec;
    std::int64_t layer;
  };
  const Case cases[] = {
      {{.title = "dialog", .type = "dialog"}, 0},
      {{.title = "above", .above = true}, 3},
      {{.title = "dock", .type = "dock"}, 20},
      {{.title = "notification", .type = "notification"}, 25},
  };
  for (const auto& c : cases) {
    const auto window = open(c.spec);
    EXPECT_EQ(listed(window)->layer, c.layer) << c.spec.title;
  }
  const auto translucent = open({.title = "translucent", .opacity = 0.25});
  EXPECT_NEAR(listed(translucent)->alpha.value(), 0.25, 1e-6);
}

TEST_F(X11WindowListTest, AWindowDestroyedBetweenListingAndDescribingIsLeftOut) {
  const auto kept = open({.title = "kept"});
  const auto closing = open({.x = 300, .title = "closing"});
  ASSERT_TRUE(listed(closing));
  ASSERT_TRUE(windows->close(closing));

  const std::vector<WindowNumber> asked{closing, kept};
  const auto described = desktop->describeWindows(asked);
  ASSERT_TRUE(described);
  ASSERT_EQ(described->size(), 1u);
  EXPECT_EQ(described->front().number, kept);
  EXPECT_TRUE(waitFor([&] { return !listed(closing); }));
  EXPECT_TRUE(desktop->isConnected());
}

// Many small client windows made on the session's own connection, with the properties a toolkit
// sets, each in a frame of its own; the test program is their owner. There is no window manager:
// the test publishes the client lists itself, so that hundreds of windows are listed at once.
class X11ManyWindowsTest : public X11WindowListTest {
 protected:
  static constexpr int kWindows = 500;

  testing::X11SessionOptions sessionOptions() const override { return {.windowManager = false}; }

  xcb_atom_t atom(std::string_view name) {
    auto* connection = session->connection();
    XPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  // The clients, in the order made: their frames are stacked back to front in that order.
  std::vector<xcb_window_t> makeWindows() {
    auto* connection = session->connection();
    const auto netName = atom("_NET_WM_NAME");
    const auto utf8 = atom("UTF8_STRING");
    const auto netPID = atom("_NET_WM_PID");
    const auto pid = static_cast<std::uint32_t>(getpid());
    const auto setText = [&](xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::string_view text) {
      xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                          static_cast<std::uint32_t>(text.size()), text.data());
    };
    const auto make = [&](xcb_window_t parent, int x, int y, int size) {
      const xcb_window_t window = xcb_generate_id(connection);
      xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, parent, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), static_cast<std::uint16_t>(size), static_cast<std::uint16_t>(size), 0,
                        XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
      xcb_map_window(connection, window);
      return window;
    };
    std::vector<xcb_window_t> clients;
    for (int index = 0; index < kWindows; ++index) {
      const auto frame = make(session->root(), index % 40 * 24, index / 40 * 24, 20);
      const auto client = make(frame, 2, 2, 16);
      const auto title = "many " + std::to_string(index);
      setText(client, netName, utf8, title);
      setText(client, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, title);
      setText(client, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, std::string_view("many\0Many\0", 10));
      xcb_change_property(connection, XCB_PROP_MODE_REPLACE, client, netPID, XCB_ATOM_CARDINAL, 32, 1, &pid);
      clients.push_back(client);
    }
    return clients;
  }

  void publish(std::string_view property, const std::vector<xcb_window_t>& clients) {
    xcb_change_property(session->connection(), XCB_PROP_MODE_REPLACE, session->root(), atom(property), XCB_ATOM_WINDOW,
                        32, static_cast<std::uint32_t>(clients.size()), clients.data());
  }
};

// A long list is read with its requests sent ahead of their replies: what it costs in waits on the
// X server must not grow with the number of windows: not the properties, not the owners (XRes
// answers for the whole list at once), and not finding each client's frame where the order comes
// from the frames' stacking.
TEST_F(X11ManyWindowsTest, AListOfManyWindowsWaitsOnTheServerAFewTimesNotOncePerWindow) {
  struct Case {
    std::string name;
    bool publishesStacking;
  };
  const Case cases[] = {{"with _NET_CLIENT_LIST_STACKING", true}, {"with only _NET_CLIENT_LIST", false}};
  // A reading waits a few times whatever the list's length (the lists on the root, the monitors,
  // the frames' tree a level at a time): 3 and 5 here. The bound leaves room for a server that is
  // put off the processor while it answers, yet a wait per window would be hundreds over it.
  constexpr std::uint64_t kWaitsOfAnyList = kWindows / 10;
  auto clients = makeWindows();
  std::vector<xcb_window_t> frontToBack(clients.rbegin(), clients.rend());
  for (const auto& c : cases) {
    // The client list in an order of its own, which the stacking must override.
    std::vector<xcb_window_t> unordered(clients);
    std::rotate(unordered.begin(), unordered.begin() + kWindows / 3, unordered.end());
    publish("_NET_CLIENT_LIST", unordered);
    xcb_delete_property(session->connection(), session->root(), atom("_NET_CLIENT_LIST_STACKING"));
    if (c.publishesStacking) publish("_NET_CLIENT_LIST_STACKING", clients);
    session->sync();

    const auto before = desktop->serverWaits();
    const auto entries = desktop->copyWindowList(WindowListOption::all, 0);
    const auto waits = desktop->serverWaits() - before;
    ASSERT_TRUE(entries) << c.name;
    std::vector<xcb_window_t> ours;
    for (const auto& entry : *entries) {
      if (entry.name && entry.name->starts_with("many ") && entry.ownerPID == getpid()) {
        ours.push_back(static_cast<xcb_window_t>(entry.number.value_or(0)));
      }
    }
    EXPECT_EQ(ours, frontToBack) << c.name;
    std::printf("%s: the list of %zu windows waited on the X server %llu times\n", c.name.c_str(), entries->size(),
                static_cast<unsigned long long>(waits));
    EXPECT_LE(waits, kWaitsOfAnyList) << c.name;
  }
}

}  // namespace
}  // namespace zelvora::desktop::x11
