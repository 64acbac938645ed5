// The fixture of the X11 element tree tests: the X11 desktop fixture, the private session bus
// with its accessibility bus, and the GTK test application on both. Tree reads wait for the
// application's tree by re-checking after each X event, never by sleeping.
#pragma once

#include <deque>

#include "Platform/Desktop/x11/testing/X11AtspiTestSession.hpp"
#include "Platform/Desktop/x11/tests/X11DesktopFixture.hpp"

namespace zelvora::desktop::x11 {

class X11AtspiFixture : public X11DesktopFixture {
 protected:
  void SetUp() override {
    X11DesktopFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(testing::privateSessionBus()) << "no private session bus (dbus-daemon)";
  }

  void startApplication(testing::X11AtspiTestApplication::Options options = {}) {
    auto started = testing::X11AtspiTestApplication::start(*session, std::move(options));
    ASSERT_TRUE(started) << "the GTK test application did not start";
    app.emplace(std::move(*started));
    session->watch(app->window());
    ASSERT_TRUE(waitFor([&] { return listed(app->window()).has_value(); }));
    windowElement = ElementRef{app->pid(), app->window()};
    ASSERT_TRUE(waitFor([&] { return !children(windowElement).empty(); })) << "the window shows no tree";
  }


  std::vector<ElementRef> children(ElementRef element) {
    return read<std::vector<ElementRef>>(element, "AXChildren").value_or(std::vector<ElementRef>{});
  }

  // The first element below `under`, breadth first, with the role and, if given, the title.
  std::optional<ElementRef> find(ElementRef under, std::string_view role, std::optional<std::string> title = {}) {
    std::deque<ElementRef> queue{under};
    for (int visited = 0; !queue.empty() && visited < 500; ++visited) {
      const ElementRef element = queue.front();
      queue.pop_front();
      if (read<std::string>(element, "AXRole") == role && (!title || read<std::string>(element, "AXTitle") == title)) {
        return element;
      }
      for (const auto& child : children(element)) queue.push_back(child);
    }
    return std::nullopt;
  }

  std::optional<testing::X11AtspiTestApplication> app;
  ElementRef windowElement;
};

}  // namespace zelvora::desktop::x11
