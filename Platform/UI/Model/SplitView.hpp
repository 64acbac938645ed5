// SplitView: a sidebar beside a detail pane, with a 1 pt divider between them. The sidebar keeps a
// width between its minimum and maximum; dragging the divider moves it within those bounds and
// never collapses the sidebar, while setSidebarCollapsed() (the toolbar's toggle) hides it and gives
// the detail the whole width. The panes are plain views the owner fills; both fill the split's
// height. Main actor only.
#pragma once

#include <memory>

#include "Platform/UI/Model/View.hpp"

namespace zelvora::ui {

class SplitView final : public View {
 public:
  static constexpr double dividerThickness = 1;
  // How far beside the divider a press still takes it.
  static constexpr double dividerGrip = 3;

  // The sidebar starts at its minimum width.
  static std::shared_ptr<SplitView> make(Rect frame, double minimumSidebarWidth, double maximumSidebarWidth);
  SplitView(Rect frame, double minimumSidebarWidth, double maximumSidebarWidth);

  const std::shared_ptr<View>& sidebar() const { return sidebar_; }
  const std::shared_ptr<View>& detail() const { return detail_; }

  double minimumSidebarWidth() const { return minimumSidebarWidth_; }
  double maximumSidebarWidth() const { return maximumSidebarWidth_; }
  // The sidebar's width while shown, kept while it is collapsed.
  double sidebarWidth() const { return sidebarWidth_; }
  // Puts the divider at `width` from the left edge, held within the sidebar's bounds.
  void setDividerPosition(double width);

  bool isSidebarCollapsed() const { return collapsed_; }
  void setSidebarCollapsed(bool collapsed);
  void toggleSidebar() { setSidebarCollapsed(!collapsed_); }

  void layout() override;
  void draw(Canvas& canvas) override;
  std::shared_ptr<View> hitTest(Point pointInSuperview) override;
  bool mouseDown(const Event& event) override;
  bool mouseDragged(const Event& event) override;
  bool mouseUp(const Event& event) override;

 private:
  bool isOnDivider(Point pointInSelf) const;
  void placePanes();

  const double minimumSidebarWidth_;
  const double maximumSidebarWidth_;
  double sidebarWidth_;
  bool collapsed_ = false;
  bool dragging_ = false;
  std::shared_ptr<View> sidebar_;
  std::shared_ptr<View> detail_;
};

}  // namespace zelvora::ui
