// ViewNode: one node of a declarative view tree, as a body function returns it: a kind (Text,
// Button, VStack, ...), an optional explicit identity, its content, modifiers and callbacks. The
// builders below make the widget set; the modifiers return the node changed. Plain value, main
// actor only.
//
// Layout modifiers apply in one fixed order, from the inside out: the content (at its ideal size
// along the axes fixedSize names), then padding, then the frame (fixed or flexible); background,
// border, overlay, clip and hit area all cover the frame.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Geometry/Point.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/Runtime/Executor.hpp"
#include "Platform/UI/Model/CubicBezier.hpp"
#include "Platform/UI/Model/Font.hpp"
#include "Platform/UI/Model/Image.hpp"
#include "Platform/UI/Model/Menu.hpp"
#include "Platform/UI/Model/Pasteboard.hpp"
#include "Platform/UI/Model/Path.hpp"
#include "Platform/UI/Model/UiColor.hpp"

namespace zelvora::ui {

// A length without bound, for the maximum of a flexible frame.
inline constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// Insets in body coordinates (y down): top, leading, bottom, trailing.
struct EdgeInsets {
  double top = 0;
  double leading = 0;
  double bottom = 0;
  double trailing = 0;

  static constexpr EdgeInsets all(double value) { return {value, value, value, value}; }
  static constexpr EdgeInsets symmetric(double horizontal, double vertical) {
    return {vertical, horizontal, vertical, horizontal};
  }
  double horizontal() const { return leading + trailing; }
  double vertical() const { return top + bottom; }
  friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

enum class HorizontalAlignment { leading, center, trailing };
enum class VerticalAlignment { top, center, bottom };

// Where a smaller child sits in a larger space: a vertical stack reads the horizontal part, a
// horizontal stack the vertical part, z-stacks, overlays and frames both.
struct Alignment {
  HorizontalAlignment horizontal = HorizontalAlignment::center;
  VerticalAlignment vertical = VerticalAlignment::center;

  static constexpr Alignment center() { return {}; }
  static constexpr Alignment leading() { return {HorizontalAlignment::leading, VerticalAlignment::center}; }
  static constexpr Alignment trailing() { return {HorizontalAlignment::trailing, VerticalAlignment::center}; }
  static constexpr Alignment top() { return {HorizontalAlignment::center, VerticalAlignment::top}; }
  static constexpr Alignment bottom() { return {HorizontalAlignment::center, VerticalAlignment::bottom}; }
  static constexpr Alignment topLeading() { return {HorizontalAlignment::leading, VerticalAlignment::top}; }
  static constexpr Alignment topTrailing() { return {HorizontalAlignment::trailing, VerticalAlignment::top}; }
  static constexpr Alignment bottomLeading() { return {HorizontalAlignment::leading, VerticalAlignment::bottom}; }
  static constexpr Alignment bottomTrailing() { return {HorizontalAlignment::trailing, VerticalAlignment::bottom}; }
  friend bool operator==(const Alignment&, const Alignment&) = default;
};

// A flexible frame: each bound that is set limits the node along its axis; an ideal length is what
// the node answers when its parent asks for its ideal size. A maximum may be infinite.
struct FlexibleFrame {
  std::optional<double> minWidth = std::nullopt;
  std::optional<double> idealWidth = std::nullopt;
  std::optional<double> maxWidth = std::nullopt;
  std::optional<double> minHeight = std::nullopt;
  std::optional<double> idealHeight = std::nullopt;
  std::optional<double> maxHeight = std::nullopt;
  Alignment alignment = {};
};

// The size class of controls; a node's choice holds for every control below it.
enum class ControlSize { regular, small, mini, large };

enum class ShapeKind { rectangle, roundedRectangle, capsule, circle, path };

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

// How a picture fills the frame of its image node: whole inside it, or covering it with the
// overflow cut off. Either way its aspect ratio is kept.
enum class ImageContentMode { fit, fill };

enum class ButtonStyle { plain, borderless, bordered, borderedProminent, link, icon };

// What the body may read of its surroundings.
struct DeclarativeEnvironment {
  bool isEnabled = true;
  bool isDark = false;
  bool reduceMotion = false;
  // The size the host offers the body as it renders: its width, and its height once one was
  // given (none while the body takes its ideal height). A change of either renders again.
  double offeredWidth = 0;
  std::optional<double> offeredHeight = std::nullopt;
};

// One line of a pop-up picker's menu: a title the user can choose (unless disabled), or a
// separator line.
struct PickerItem {
  std::string title;
  bool isSeparator = false;
  bool isEnabled = true;
  std::string toolTip;

  static PickerItem separator() { return {{}, true, false, {}}; }
  friend bool operator==(const PickerItem&, const PickerItem&) = default;
};

struct ViewNode;

// What a view made while the body renders knows of its place: its identity, whether it and every
// ancestor are enabled, the environment, and the one state object the host keeps for it while a
// node stays at that identity (dropped once it goes).
class NodeScope {
 public:
  // Scrolls the scroll view or list that holds the node with an id just far enough to show it
  // (DeclarativeHost::scrollIntoView), the content sliding over the animation when one is given;
  // false when none does or the host is gone.
  using Scroller = std::function<bool(const std::string&, std::optional<DeclarativeAnimation>)>;

  NodeScope(std::string identity, bool isEnabled, DeclarativeEnvironment environment, std::shared_ptr<void>& state,
            Scroller scroller = {})
      : identity_(std::move(identity)),
        isEnabled_(isEnabled),
        environment_(environment),
        state_(state),
        scroller_(std::move(scroller)) {}

  const std::string& identity() const { return identity_; }
  bool isEnabled() const { return isEnabled_; }
  const DeclarativeEnvironment& environment() const { return environment_; }
  // For work that runs after the render (an onChange action): call it then, never while rendering.
  const Scroller& scroller() const { return scroller_; }
  // Where the view's node lies in the window that shows the body, as last laid out; none before a
  // layout, headless, or once the host is gone.
  struct WindowFrame {
    std::uint64_t windowNumber = 0;
    Rect frame;
  };
  using Locator = std::function<std::optional<WindowFrame>()>;
  const Locator& frameInWindow() const { return locator_; }
  void setLocator(Locator locator) { locator_ = std::move(locator); }
  // The state object, made by `make` the first time the node is rendered at this identity.
  template <class T, class Make>
  std::shared_ptr<T> state(Make make) {
    if (!state_) state_ = std::shared_ptr<T>(make());
    return std::static_pointer_cast<T>(state_);
  }

 private:
  std::string identity_;
  bool isEnabled_;
  DeclarativeEnvironment environment_;
  std::shared_ptr<void>& state_;
  Scroller scroller_;
  Locator locator_;
};

struct ViewNode {
  NodeKind kind = NodeKind::custom;
  std::string id;     // explicit identity; a new value makes a new view with fresh state
  std::string title;  // text, label or symbol name
  std::optional<FontSpec> font;
  std::optional<UiColor> foreground;
  // A symbol in palette rendering: its marks (drawn white in the symbol) in this colour, the rest in
  // the foreground.
  std::optional<UiColor> paletteSecondary;
  std::vector<ViewNode> children;
  double spacing = 8;
  // Stacks, z-stacks, overlays and grids place their children by it.
  Alignment alignment;

  // Layout and look.
  EdgeInsets padding;
  std::optional<Size> frame;  // fixed size; a flexible frame set too is not used
  std::optional<FlexibleFrame> flexibleFrame;
  bool fixedWidth = false;   // fixedSize: the content takes its ideal width whatever is offered
  bool fixedHeight = false;  // fixedSize: the content takes its ideal height whatever is offered
  std::optional<int> lineLimit;  // Text: at most this many lines, the last cut with an ellipsis
  bool textSelectable = false;   // Text: the user can select it with the pointer and copy it
  double minLength = 0;          // Spacer: the least it gives way to
  std::vector<ViewNode> overlays;  // laid out over the node's frame, like a z-stack
  std::vector<Alignment> overlayAlignments;  // one an overlay
  std::optional<UiColor> background;
  std::optional<UiColor> border;  // stroked inside the frame
  double borderWidth = 0;
  double opacity = 1;
  Point offset;       // moves the drawn node without changing its layout (y down)
  double scale = 1;   // scales the drawn node about its centre without changing its layout
  double cornerRadius = 0;  // clip shape
  std::optional<UiColor> shadowColor;
  double shadowRadius = 0;
  Size shadowOffset;  // y up: negative is downward
  std::string help;
  std::string accessibilityLabel;
  std::string accessibilityHint;  // what using the node does, for assistive tools
  // For assistive tools: set on an item that can be selected (a row), whether it is; and what their
  // default action on the node does. Either makes the node an accessible item of its own.
  std::optional<bool> accessibilitySelected;
  std::function<void()> accessibilityAction;
  bool disabled = false;
  ButtonStyle buttonStyle = ButtonStyle::plain;
  std::optional<ControlSize> controlSize;
  EdgeInsets hitSlop;  // widens the area that takes clicks and presses beyond the frame
  // The shape of that area, for the node and all it holds: a circle or a capsule leaves the
  // corners out. None: the whole rectangle.
  std::optional<ShapeKind> contentShape;

  // Shapes: a filled and/or stroked outline of the frame.
  ShapeKind shapeKind = ShapeKind::rectangle;
  double shapeCornerRadius = 0;  // roundedRectangle
  Path path;                     // path, in the unit square (0...1 on both axes), scaled to the frame
  std::optional<UiColor> fill;
  std::optional<UiColor> stroke;
  double lineWidth = 1;

  // Image: a picture drawn instead of the symbol `title` names, resized to the frame it is offered.
  ImageRef picture;
  ImageContentMode contentMode = ImageContentMode::fit;

  // Content of the composite kinds.
  std::string detail;             // Banner: the text under the title
  std::vector<std::string> keys;  // KeyCaps: one entry a key cap
  std::shared_ptr<Menu> menu;     // Menu: what pops up under the node
  bool hidesMenuIndicator = false;  // Menu: no chevron beside the title (a borderless menu shows no bezel either)

  // Controls.
  std::function<void()> action;             // Button
  std::optional<bool> isOn;                 // Toggle
  std::function<void(bool)> onToggle;       // Toggle: the user's change
  std::string text;                         // TextField's value
  bool isSecure = false;                    // TextField: shows dots for what is typed
  std::function<void(const std::string&)> onSubmit;
  // TextField: each edit of the draft; keyboard focus coming (true) or going; and whether the field
  // asks for keyboard focus (with its text selected) when it appears.
  std::function<void(const std::string&)> onDraftChange;
  std::function<void(bool)> onFocusChange;
  bool focusOnAppear = false;
  std::vector<std::string> options;         // Picker
  std::string selection;                    // Picker
  std::function<void(const std::string&)> onSelect;
  // A pop-up picker: its menu's lines, the one shown as chosen (none: nothing is) and the user's
  // choice by index. As wide as its widest title in the control's chrome.
  std::vector<PickerItem> pickerItems;
  std::optional<std::size_t> selectedIndex;
  std::function<void(std::size_t)> onChoose;

  // A scoped view: made by the host as it renders, as this node's one child.
  std::function<ViewNode(NodeScope&)> scopedContent;

  // Events and lifetime.
  std::function<void()> onTap;
  int tapCount = 1;
  std::function<void(bool)> onHover;
  // A press that needs no movement: true when the pointer goes down on the node, false when it
  // comes up (wherever it is then).
  std::function<void(bool)> onPress;
  // While a press that went down on the node is held, each move of the pointer: how far it is from
  // where the press went down (y down). A node with it takes presses as one with onPress does.
  std::function<void(Point)> onPressDrag;
  // A drag source: what a drag that starts on the node carries. A press on it that moves far enough
  // becomes the drag, which ends on the drop target below the release (none: nothing happens).
  std::function<std::vector<PasteboardItem>()> dragItems;
  // Drop targets: text, or file URLs (one text a URL); answer whether the drop was taken.
  std::function<bool(const std::string&)> onDropText;
  std::function<bool(const std::vector<std::string>&)> onDropFileURLs;
  std::function<void(bool)> onDropTargeted;  // a drag of accepted items entered (true) or left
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
  ViewNode withPadding(double value) && { padding = EdgeInsets::all(value); return std::move(*this); }
  ViewNode withPadding(EdgeInsets value) && { padding = value; return std::move(*this); }
  ViewNode withFrame(Size value) && { frame = value; return std::move(*this); }
  ViewNode withFlexibleFrame(FlexibleFrame value) && { flexibleFrame = value; return std::move(*this); }
  ViewNode withFixedSize(bool horizontal = true, bool vertical = true) && {
    fixedWidth = horizontal;
    fixedHeight = vertical;
    return std::move(*this);
  }
  ViewNode withAlignment(Alignment value) && { alignment = value; return std::move(*this); }
  ViewNode withLineLimit(int value) && { lineLimit = value; return std::move(*this); }
  ViewNode withTextSelection() && { textSelectable = true; return std::move(*this); }
  ViewNode withOverlay(ViewNode value, Alignment placed = {}) && {
    overlays.push_back(std::move(value));
    overlayAlignments.push_back(placed);
    return std::move(*this);
  }
  ViewNode withBorder(UiColor color, double width) && {
    border = std::move(color);
    borderWidth = width;
    return std::move(*this);
  }
  ViewNode withOffset(Point value) && { offset = value; return std::move(*this); }
  ViewNode withScale(double value) && { scale = value; return std::move(*this); }
  ViewNode withFill(UiColor value) && { fill = std::move(value); return std::move(*this); }
  ViewNode withStroke(UiColor color, double width = 1) && {
    stroke = std::move(color);
    lineWidth = width;
    return std::move(*this);
  }
  ViewNode withControlSize(ControlSize value) && { controlSize = value; return std::move(*this); }
  ViewNode withHitSlop(EdgeInsets value) && { hitSlop = value; return std::move(*this); }
  ViewNode withContentShape(ShapeKind value) && { contentShape = value; return std::move(*this); }
  ViewNode withOnPress(std::function<void(bool)> value) && { onPress = std::move(value); return std::move(*this); }
  ViewNode withOnPressDrag(std::function<void(Point)> value) && { onPressDrag = std::move(value); return std::move(*this); }
  ViewNode withDragItems(std::function<std::vector<PasteboardItem>()> value) && {
    dragItems = std::move(value);
    return std::move(*this);
  }
  ViewNode withMenuIndicatorHidden(bool value = true) && { hidesMenuIndicator = value; return std::move(*this); }
  ViewNode withButtonStyle(ButtonStyle value) && { buttonStyle = value; return std::move(*this); }
  ViewNode withOnDraftChange(std::function<void(const std::string&)> value) && {
    onDraftChange = std::move(value);
    return std::move(*this);
  }
  ViewNode withOnFocusChange(std::function<void(bool)> value) && { onFocusChange = std::move(value); return std::move(*this); }
  ViewNode withFocusOnAppear(bool value = true) && { focusOnAppear = value; return std::move(*this); }
  ViewNode withOnDropText(std::function<bool(const std::string&)> value) && { onDropText = std::move(value); return std::move(*this); }
  ViewNode withOnDropFileURLs(std::function<bool(const std::vector<std::string>&)> value) && {
    onDropFileURLs = std::move(value);
    return std::move(*this);
  }
  ViewNode withOnDropTargeted(std::function<void(bool)> value) && { onDropTargeted = std::move(value); return std::move(*this); }
  ViewNode withFont(FontSpec value) && { font = value; return std::move(*this); }
  ViewNode withForeground(UiColor value) && { foreground = std::move(value); return std::move(*this); }
  ViewNode withPalette(UiColor primary, UiColor secondary) && {
    foreground = std::move(primary);
    paletteSecondary = std::move(secondary);
    return std::move(*this);
  }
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
  ViewNode withAccessibilityHint(std::string value) && { accessibilityHint = std::move(value); return std::move(*this); }
  ViewNode withAccessibilitySelected(bool value) && { accessibilitySelected = value; return std::move(*this); }
  ViewNode withAccessibilityAction(std::function<void()> value) && {
    accessibilityAction = std::move(value);
    return std::move(*this);
  }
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
// A resizable picture: takes the frame it is offered and draws the image in it by `mode`.
ViewNode PictureImage(ImageRef picture, ImageContentMode mode = ImageContentMode::fit);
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
// A pop-up picker over menu lines with separators, enabled flags and tooltips; `onChoose` hears the
// index of a chosen enabled title.
ViewNode PopUpPicker(std::vector<PickerItem> items, std::optional<std::size_t> selectedIndex,
                     std::function<void(std::size_t)> onChoose);
// A view whose content the host makes as it renders, knowing its identity and keeping a state
// object for it (a control's model object, a recording session) while it stays in the tree.
ViewNode Scoped(std::function<ViewNode(NodeScope&)> content);
ViewNode TextField(std::string placeholder, std::string text, std::function<void(const std::string&)> onSubmit);
// A text field whose characters are shown as dots, for secrets.
ViewNode SecureField(std::string placeholder, std::string text, std::function<void(const std::string&)> onSubmit);
// A pull-down menu: a button with the title that pops `menu` up under itself.
ViewNode PullDownMenu(std::string title, std::shared_ptr<Menu> menu);
// Shapes fill what they are offered; give them a frame.
ViewNode Rectangle();
ViewNode RoundedRectangle(double cornerRadius);
ViewNode Capsule();
ViewNode Circle();
// `outline` in the unit square, scaled to the frame.
ViewNode PathShape(Path outline);
// Key caps in one line, joined by `separator`, always at their ideal size; read aloud one by one.
ViewNode KeyCaps(std::vector<std::string> keys, std::string separator = {});
// The field of a hotkey recorder: shows what its owner gives it, calls `onClick` when clicked, and
// never takes keyboard focus (the owner records keys through a local monitor). `recording` draws
// its border in the accent colour.
ViewNode HotkeyRecorder(std::string shown, bool recording, std::function<void()> onClick);

// The colours of a banner; the interface passes its design tokens.
struct BannerStyle {
  std::string symbol = "info.circle";
  UiColor symbolColor = UiColor::system(SystemColor::controlAccent);
  UiColor fill = UiColor::system(SystemColor::controlAccent).withAlpha(0.12);
  UiColor border = UiColor::system(SystemColor::controlAccent).withAlpha(0.35);
  UiColor titleColor = UiColor::system(SystemColor::label);
  UiColor detailColor = UiColor::system(SystemColor::label).withAlpha(0.85);
};
// An inline notice: the symbol, the title over the detail (which wraps), and the action, if any,
// at the trailing end; on a rounded fill with a hairline border.
ViewNode Banner(const BannerStyle& style, std::string title, std::string detail,
                std::optional<ViewNode> action = std::nullopt);

// What leads a status line: a dot of a colour, or a symbol.
struct StatusLeading {
  std::optional<UiColor> dot;
  std::string symbol;
  static StatusLeading ofDot(UiColor color) { return {std::move(color), {}}; }
  static StatusLeading ofSymbol(std::string name) { return {std::nullopt, std::move(name)}; }
};
// One status: the leading dot or symbol and a text that wraps and is never cut, with an action at
// the end when given.
ViewNode StatusLine(StatusLeading leading, std::string text, std::optional<ViewNode> action = std::nullopt,
                    UiColor textColor = UiColor::system(SystemColor::secondaryLabel));

// The name of a kind in identities ("Text", "VStack", ...).
const char* nodeKindName(NodeKind kind);
// The identity of a node's child at `index`: the parent's, then "/" and the child's explicit id
// after "#", or its kind and position.
std::string childIdentity(const std::string& parent, const ViewNode& child, std::size_t index);
// The same for an overlay, whose positions count apart from the children's.
std::string overlayIdentity(const std::string& parent, const ViewNode& overlay, std::size_t index);

// Whether keyboard focus stops at a node (Tab order follows the tree).
bool isFocusable(const ViewNode& node);

}  // namespace zelvora::ui
