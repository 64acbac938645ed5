// A settings-like declarative form for tests and benchmarks of the Qt backend: a title, a text
// field, a picker, a toggle, key caps, a banner and two buttons, over observed values, shown in a
// window of its own through the Qt backend. Test (GUI) thread only.
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Model/Observation.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Model/ViewNode.hpp"
#include "Platform/UI/Qt/QtBackend.hpp"
#include "Platform/UI/Qt/QtDeclarativeView.hpp"

namespace zelvora::ui::qt::testing {

struct SettingsFormSample {
  static constexpr Rect kFrame{100, 100, 400, 380};

  explicit SettingsFormSample(UiContext& context)
      : name(context.observation(), "Desk"),
        interval(context.observation(), "5 s"),
        keepOnTop(context.observation(), false),
        showsPicker(context.observation(), true) {}
  // The window (and the widget showing the body) goes before the host it shows.
  ~SettingsFormSample() {
    if (window) window->close();
  }
  SettingsFormSample(const SettingsFormSample&) = delete;
  SettingsFormSample& operator=(const SettingsFormSample&) = delete;

  ViewNode body() {
    std::vector<ViewNode> rows;
    rows.push_back(Text("Pin settings").withFont({17, FontWeight::semibold}).withId("title"));
    rows.push_back(TextField("Name", name.get(), [this](const std::string& text) { name.set(text); })
                       .withId("name")
                       .withAccessibilityLabel("Pin name"));
    if (showsPicker.get()) {
      rows.push_back(Picker("Refresh", {"1 s", "5 s", "30 s"}, interval.get(),
                            [this](const std::string& option) { interval.set(option); })
                         .withId("interval"));
    }
    rows.push_back(Toggle("Keep on top", keepOnTop.get(), [this](bool on) { keepOnTop.set(on); }).withId("onTop"));
    rows.push_back(KeyCaps({"Ctrl", "Alt", "P"}, "+").withId("keys"));
    rows.push_back(Banner(BannerStyle{}, "Source lost", "The window was closed.").withId("banner"));
    rows.push_back(HStack({Spacer(), Button("Cancel", [this] { ++cancelled; }, ButtonStyle::bordered).withId("cancel"),
                           Button("Save", [this] { ++saved; }, ButtonStyle::borderedProminent).withId("save")}));
    return VStack(std::move(rows), 12).withAlignment(Alignment::leading()).withPadding(20);
  }

  // Shows the form in an opaque white window that can become key; the body fills its content.
  void show(UiContext& context, QtBackend& backend) {
    window = context.windows().makeWindow(kFrame, WindowStyle{.keyPolicy = KeyPolicy::normal});
    window->setOpaque(true);
    window->setBackgroundColor(Color{1, 1, 1, 1});
    content = std::make_shared<View>(Rect{0, 0, kFrame.size.width, kFrame.size.height});
    window->setContentView(content);
    window->orderFrontRegardless();
    host = context.makeDeclarativeHost([this](const DeclarativeEnvironment&) { return body(); }, kFrame.size.width);
    view = showDeclarativeBody(backend, *window, content, *host);
  }

  Observed<std::string> name;
  Observed<std::string> interval;
  Observed<bool> keepOnTop;
  Observed<bool> showsPicker;
  int saved = 0;
  int cancelled = 0;
  std::shared_ptr<Window> window;
  std::shared_ptr<View> content;
  std::unique_ptr<DeclarativeHost> host;
  QtDeclarativeView* view = nullptr;
};

}  // namespace zelvora::ui::qt::testing
