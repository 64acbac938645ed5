// PinMasterDetailSplit: the widths of the pin list column beside the detail pane, and the range a
// user may drag the list to in a window of a given width. Pure; any thread.
#pragma once

namespace zelvora {

struct PinMasterDetailSplit {
  PinMasterDetailSplit() = delete;

  static constexpr double idealListWidth = 260;
  static constexpr double minListWidth = 220;          // in a wide window
  static constexpr double maxListWidth = 360;
  static constexpr double minDetailWidth = 420;        // in a wide window
  static constexpr double compactMinListWidth = 190;   // in a narrow window
  static constexpr double compactMinDetailWidth = 360; // kept free in a narrow window

  // A closed range of list widths; upper is never below lower.
  struct Bounds {
    double lower;
    double upper;
    friend bool operator==(const Bounds&, const Bounds&) = default;
  };

  // The allowed list widths for a split `totalWidth` wide with a divider `dividerThickness` thick.
  // A window too narrow for both minimums gives up detail width first, then list width down to
  // the compact minimum. A width that is no number counts as none.
  static Bounds listWidthBounds(double totalWidth, double dividerThickness);
};

}  // namespace zelvora
