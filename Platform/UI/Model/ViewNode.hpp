// ViewNode: one node of a declarative view tree, as a body function returns it: a kind (Text,
// Button, VStack, ...), an optional explicit identity, its content, modifiers and callbacks. The
// builders below make the widget set; the modifiers return the node changed. Plain value, main
// actor only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Geometry/Point.hpp"
#include "Platform/Runtime/Executor.hpp"
#include "Platform/UI/Model/CubicBezier.hpp"
#include "Platform/UI/Model/Font.hpp"
#include "Platform/UI/Model/UiColor.hpp"

namespace zelvora::ui {

// An animation of declarative views: a curve over a duration, possibly repeating.
struct DeclarativeAnimation {
  CubicBezier curve = CubicBezier::easeInEaseOut();
  double duration = 0.25;
  bool repeatsForever = false;
  bool autoreverses = false;
  friend bool operator==(const DeclarativeAnimation&, const DeclarativeAnimation&) = default;
};

enum class NodeKind {
  text,
  image,
  vstack,
  hstack,
  zstack,
  spacer,
  divider,
  scrollView,
  list,
  section,
  grid,
  viewThatFits,
  button,
  toggle,
  picker,
  textField,
  menu,
  shape,
  keyCaps,
  hotkeyRecorder,
  banner,
  statusLine,
  custom,
};

enum class ButtonStyle { plain, borderless, bordered, borderedProminent, link, icon };

struct ViewNode {
  NodeKind kind = NodeKind::custom;
  std::string id;     // explicit identity; a new value makes a new view with fresh state
  std::string title;  // text, label or symbol name
  std::optional<FontSpec> font;
  std::optional<UiColor> foreground;
  std::vector<ViewNode> children;
  double spacing = 8;

  // Layout and look.
  double padding = 0;
  std::optional<Size> frame;
  std::optional<UiColor> background;
  double opacity = 1;
  double cornerRadius = 0;  // clip shape
  std::optional<UiColor> shadowColor;
  double shadowRadius = 0;
  Size shadowOffset;  // y up: negative is downward
  std::string help;
  std::string accessibilityLabel;
  bool disabled = false;
  ButtonStyle buttonStyle = ButtonStyle::plain;

  // Controls.
  std::function<void()> action;             // Button
  std::optional<bool> isOn;                 // Toggle
  std::function<void(bool)> onToggle;       // Toggle: the user's change
  std::string text;                         // TextField's value
  std::function<void(const std::string&)> onSubmit;
  std::vector<std::string> options;         // Picker
  std::string selection;                    // Picker
  std::function<void(const std::string&)> onSelect;

  // Events and lifetime.
  std::function<void()> onTap;
  int tapCount = 1;
  std::function<void(bool)> onHover;
  std::function<void()> onAppear;
  std::function<void()> onDisappear;
  // task(id): runs while the node lives; restarted when the id changes, cancelled when it goes.
  std::optional<std::string> taskId;
  std::function<runtime::Async<void>()> task;
  // onChange(of:): called with nothing when `changeValue` differs from the last render's; never
  // for the first.
  struct OnChange {
    std::string value;
    std::function<void()> action;
  };
  std::vector<OnChange> onChange;
  // animation(_:value:): the animation started when the value changes.
  struct AnimationOnChange {
    std::optional<DeclarativeAnimation> animation;
    std::string value;
  };
  std::optional<AnimationOnChange> animationOnChange;

  // --- Modifiers ---
  ViewNode withId(std::string value) && { id = std::move(value); return std::move(*this); }
  ViewNode withPadding(double value) && { padding = value; return std::move(*this); }
  ViewNode withFrame(Size value) && { frame = value; return std::move(*this); }
  ViewNode withFont(FontSpec value) && { font = value; return std::move(*this); }
  ViewNode withForeground(UiColor value) && { foreground = std::move(value); return std::move(*this); }
  ViewNode withBackground(UiColor value) && { background = std::move(value); return std::move(*this); }
  ViewNode withOpacity(double value) && { opacity = value; return std::move(*this); }
  ViewNode withClip(double radius) && { cornerRadius = radius; return std::move(*this); }
  ViewNode withShadow(UiColor color, double radius, Size offset) && {
    shadowColor = std::move(color);
    shadowRadius = radius;
    shadowOffset = offset;
    return std::move(*this);
  }
  ViewNode withHelp(std::string value) && { help = std::move(value); return std::move(*this); }
  ViewNode withAccessibilityLabel(std::string value) && { accessibilityLabel = std::move(value); return std::move(*this); }
  ViewNode withDisabled(bool value) && { disabled = value; return std::move(*this); }
  ViewNode withOnTap(std::function<void()> value, int count = 1) && { onTap = std::move(value); tapCount = count; return std::move(*this); }
  ViewNode withOnHover(std::function<void(bool)> value) && { onHover = std::move(value); return std::move(*this); }
  ViewNode withOnAppear(std::function<void()> value) && { onAppear = std::move(value); return std::move(*this); }
  ViewNode withOnDisappear(std::function<void()> value) && { onDisappear = std::move(value); return std::move(*this); }
  ViewNode withTask(std::string taskIdentity, std::function<runtime::Async<void>()> body) && {
    taskId = std::move(taskIdentity);
    task = std::move(body);
    return std::move(*this);
  }
  ViewNode withOnChange(std::string value, std::function<void()> changed) && {
    onChange.push_back({std::move(value), std::move(changed)});
    return std::move(*this);
  }
  ViewNode withAnimation(std::optional<DeclarativeAnimation> animation, std::string value) && {
    animationOnChange = AnimationOnChange{animation, std::move(value)};
    return std::move(*this);
  }
};

// --- The widget set ---
ViewNode Text(std::string text);
ViewNode SymbolImage(std::string symbolName);
ViewNode VStack(std::vector<ViewNode> children, double spacing = 8);
ViewNode HStack(std::vector<ViewNode> children, double spacing = 8);
ViewNode ZStack(std::vector<ViewNode> children);
ViewNode Spacer();
ViewNode Divider();
ViewNode ScrollView(std::vector<ViewNode> children);
// Rows (or sections of rows) with ids; `selection` is the selected row's id.
ViewNode List(std::vector<ViewNode> sections, std::string selection = {},
              std::function<void(const std::string&)> onSelect = {});
ViewNode Section(std::string title, std::vector<ViewNode> rows);
ViewNode Grid(std::vector<ViewNode> cells);  // two columns
// The first child that fits the offered width, measured with the interface's text measurer.
ViewNode ViewThatFits(std::vector<ViewNode> alternatives);
ViewNode Button(std::string title, std::function<void()> action, ButtonStyle style = ButtonStyle::plain);
ViewNode Toggle(std::string title, bool isOn, std::function<void(bool)> onToggle);
ViewNode Picker(std::string title, std::vector<std::string> options, std::string selection,
                std::function<void(const std::string&)> onSelect);
ViewNode TextField(std::string placeholder, std::string text, std::function<void(const std::string&)> onSubmit);

}  // namespace zelvora::ui
