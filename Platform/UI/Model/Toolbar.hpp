// Toolbar: the strip of identified items along the top of a window's content: the sidebar toggle
// (it collapses and expands its split view's sidebar), the tracking separator (it stands where the
// split view's divider is), flexible space, and buttons with a label, tool tip, symbol picture and
// action. The model lays the items out and hit-tests them: a button acts when the press that went
// down on it comes up over it, and only while enabled. Main actor only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UI/Model/Image.hpp"
#include "Platform/UI/Model/View.hpp"

namespace zelvora::ui {

class SplitView;

enum class ToolbarItemKind { toggleSidebar, sidebarTrackingSeparator, flexibleSpace, button };

struct ToolbarItem {
  static constexpr const char* toggleSidebarIdentifier = "toolbar.toggleSidebar";
  static constexpr const char* trackingSeparatorIdentifier = "toolbar.sidebarTrackingSeparator";
  static constexpr const char* flexibleSpaceIdentifier = "toolbar.flexibleSpace";

  std::string identifier;
  ToolbarItemKind kind = ToolbarItemKind::button;
  std::string label;
  std::string toolTip;
  std::optional<ImageRef> image;
  std::string imageDescription;  // what assistive tools read for the picture
  bool isEnabled = true;
  std::function<void()> action;
  // Where the layout put it, in the toolbar's coordinates (top left origin).
  Rect frame;

  // The three items the toolbar itself knows.
  static ToolbarItem standard(ToolbarItemKind kind);
};

class Toolbar final : public View {
 public:
  static constexpr double height = 38;
  static constexpr double buttonSide = 28;
  static constexpr double spacing = 8;

  explicit Toolbar(std::string identifier);

  const std::string& toolbarIdentifier() const { return identifier_; }
  // The split view whose sidebar the toggle collapses and whose divider the separator tracks.
  void setSplitView(std::weak_ptr<SplitView> split) { split_ = std::move(split); }

  const std::vector<ToolbarItem>& items() const { return items_; }
  // The item with the identifier; null when the toolbar has none.
  ToolbarItem* item(const std::string& identifier);
  void insertItem(ToolbarItem item, std::size_t index);
  void removeItem(const std::string& identifier);
  // Writes back a changed item (label, picture, enabled flag) and shows it.
  void itemDidChange();

  // Runs the item's effect as a click would: false when it is disabled or does nothing.
  bool performItem(const std::string& identifier);

  void layout() override;
  void draw(Canvas& canvas) override;
  bool mouseDown(const Event& event) override;
  bool mouseUp(const Event& event) override;
  bool mouseDragged(const Event&) override { return pressed_.has_value(); }

 private:
  std::optional<std::string> itemAt(Point pointInSelf) const;

  std::string identifier_;
  std::weak_ptr<SplitView> split_;
  std::vector<ToolbarItem> items_;
  std::optional<std::string> pressed_;
};

}  // namespace zelvora::ui
