// LayoutEngine: lays a declarative tree out. A parent proposes a size to each child (a length on
// an axis, or none to ask for the child's ideal length), the child answers the size it takes, and
// the parent places it; every kind of node answers and places through a small function of its
// own. Answers are kept in a LayoutCache by what the subtree holds, so stacks may ask a child more
// than once, and a body laid out again re-measures only the subtrees that changed. Main actor only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "Platform/UI/Model/LaidOutNode.hpp"
#include "Platform/UI/Model/TextLayout.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora::ui {

// What a parent offers a child: a length on each axis, or none for the child's ideal length. A
// length may be infinite (as much as the child wants).
struct Proposal {
  std::optional<double> width;
  std::optional<double> height;
};

// The sizes subtrees answered, by a fingerprint of everything in the subtree that its size depends
// on, the proposal and what the subtree inherits; kept from one pass to the next.
class LayoutCache {
 public:
  struct Key {
    std::uint64_t fingerprint;
    double width;  // -1: none proposed
    double height;
    int axis;
    int controlSize;
    friend bool operator==(const Key&, const Key&) = default;
  };

  std::optional<Size> find(const Key& key);
  void store(const Key& key, Size size);
  // A pass begins: answers not used since the previous pass began are dropped.
  void beginPass();

 private:
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  struct Entry {
    Size size;
    std::uint64_t pass = 0;
  };
  std::unordered_map<Key, Entry, KeyHash> entries_;
  std::uint64_t pass_ = 0;
};

// The font a node's own text is measured in, and so drawn in: a section header's, else the node's
// own, else its control size's for controls and the body text's for the rest.
FontSpec textFontOf(const ViewNode& node, ControlSize controlSize);

// A pop-up picker's widths: a title's, rounded up to whole points; the chrome around the title (the
// measurer's, else the layout's own bezel and arrows); and its intrinsic width, the widest title
// (0 without any) in that chrome.
double popUpTitleWidth(const TextMeasurer& measurer, std::string_view title, const FontSpec& font);
double popUpChromeWidth(const TextMeasurer& measurer, const FontSpec& font, ControlSize controlSize = ControlSize::regular);
double popUpIntrinsicWidth(const TextMeasurer& measurer, const std::vector<PickerItem>& items, const FontSpec& font,
                           ControlSize controlSize = ControlSize::regular);

class LayoutEngine {
 public:
  // `scrollTargets`: the id each scroll view or list (by identity) is scrolled to.
  // `scrollOffsets`: the offset others are held at (clamped to their content), when they have no target.
  LayoutEngine(TextLayout& text, LayoutCache& cache, const std::map<std::string, std::string>& scrollTargets,
               const std::map<std::string, double>* scrollOffsets = nullptr)
      : text_(text), cache_(cache), scrollTargets_(scrollTargets), scrollOffsets_(scrollOffsets) {}

  // Lays the tree out in the proposal, from the body's origin. The tree must outlive the result.
  // `previous`, the last layout of the same body, is taken apart: a subtree that holds the same as
  // before and gets the same size is moved over instead of laid out again.
  LaidOutNode layOut(const ViewNode& root, Proposal proposal, LaidOutNode previous = {});
  // The size the node answers to the proposal.
  Size sizeThatFits(const ViewNode& node, Proposal proposal);
  // The alternative each ViewThatFits node (by address) chose in the last layOut.
  const std::map<const ViewNode*, std::size_t>& choices() const { return choices_; }

 private:
  enum class Axis { none, horizontal, vertical };
  // What a node inherits from where it stands.
  struct Context {
    Axis stackAxis = Axis::none;  // the stack the node is a direct child of
    ControlSize controlSize = ControlSize::regular;
  };
  struct StackPlan {
    std::vector<Size> sizes;
    Size total;
  };
  struct GridPlan {
    double labelWidth = 0;
    std::vector<Size> cells;
    std::vector<double> rowHeights;
    Size total;
  };
  static Context inside(const ViewNode& node, Context context);
  // Fingerprints the node, its children and overlays (each subtree once).
  std::uint64_t fingerprint(const ViewNode& node);
  Size size(const ViewNode& node, Proposal proposal, Context context);
  Size measure(const ViewNode& node, Proposal proposal, Context context);
  Size paddedSize(const ViewNode& node, Proposal proposal, Context context);
  Size contentSize(const ViewNode& node, Proposal proposal, Context context);

  // Sizes by kind.
  Size textSize(const ViewNode& node, Proposal proposal, Context context);
  Size controlSize(const ViewNode& node, Proposal proposal, Context context);
  Size toggleSize(const ViewNode& node, Proposal proposal, Context context);
  Size spacerSize(const ViewNode& node, Proposal proposal, Context context) const;
  Size dividerSize(Proposal proposal, Context context) const;
  Size fillingSize(Proposal proposal, double ideal) const;
  Size zstackSize(const std::vector<ViewNode>& children, Proposal proposal, Context context);
  Size scrollerSize(const ViewNode& node, Proposal proposal, Context context);
  Size viewThatFitsSize(const ViewNode& node, Proposal proposal, Context context);
  std::size_t chosenAlternative(const ViewNode& node, Proposal proposal, Context context);

  StackPlan planStack(const std::vector<ViewNode>& children, Proposal proposal, double spacing, Axis axis,
                      Context context);
  GridPlan planGrid(const ViewNode& node, Proposal proposal, Context context);
  Size listContentSize(const ViewNode& node, std::optional<double> width, Context context);
  Size sectionSize(const ViewNode& section, std::optional<double> width, Context context);
  Size rowSize(const ViewNode& row, std::optional<double> width, Context context);

  // Placement: the node gets `frame` and lays its own content and children out inside it.
  LaidOutNode place(const ViewNode& node, Rect frame, Rect slot, std::string identity, Context context);
  // The last layout's node with the identity, among the children of the last layout's node being
  // placed again; searched near where the previous match was.
  LaidOutNode* previousFor(const std::string& identity);
  // Points a moved-over subtree at the new tree; false when they do not match node for node.
  bool rebind(LaidOutNode& laid, const ViewNode& node) const;
  Rect contentRect(const ViewNode& node, Rect frame, Context context);
  void placeContent(LaidOutNode& placed, Context context);
  void placeText(LaidOutNode& placed, Rect box, std::optional<int> lineLimit, Context context);
  void placeControl(LaidOutNode& placed, Context context);
  void placeStack(LaidOutNode& placed, Rect area, double spacing, Axis axis, Context context);
  void placeZStack(LaidOutNode& placed, const std::vector<ViewNode>& children, Rect area, Alignment alignment,
                   Context context, bool overlays);
  void placeGrid(LaidOutNode& placed, Context context);
  void placeList(LaidOutNode& placed, Context context);
  double placeSection(LaidOutNode& section, double top, double left, double width, Context context);
  void placeScrollView(LaidOutNode& placed, Context context);
  void scrollToTarget(LaidOutNode& placed, double viewportTop, double viewportHeight, double contentHeight);

  TextLayout& text_;
  LayoutCache& cache_;
  const std::map<std::string, std::string>& scrollTargets_;
  const std::map<std::string, double>* scrollOffsets_;
  std::unordered_map<const ViewNode*, std::uint64_t> fingerprints_;
  LaidOutNode previous_;
  // Where previousFor() looks: the last layout's node whose children are being placed again.
  LaidOutNode* previousParent_ = nullptr;
  std::size_t childHint_ = 0;
  std::size_t overlayHint_ = 0;
  std::map<const ViewNode*, std::size_t> choices_;
};

}  // namespace zelvora::ui
