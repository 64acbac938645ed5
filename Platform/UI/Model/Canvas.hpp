// Canvas: what a view draws, recorded as a list of operations (fills, strokes, text, images,
// clipping and the source-atop blend), to be replayed by a backend's painter. Main actor only.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "Platform/UI/Model/Color.hpp"
#include "Platform/UI/Model/Font.hpp"
#include "Platform/UI/Model/Image.hpp"
#include "Platform/UI/Model/Path.hpp"

namespace zelvora::ui {

enum class BlendMode { normal, sourceAtop };

struct FillOp {
  Path path;
  Color color;
};
struct StrokeOp {
  Path path;
  Color color;
  double lineWidth = 1;
  std::vector<double> dash;
};
struct TextOp {
  std::string text;
  Point origin;
  FontSpec font;
  Color color;
};
struct ImageOp {
  ImageRef image;
  Rect target;
  std::optional<Color> tint;  // for template images
};
struct ClipOp {
  Path path;
};
struct BlendOp {
  BlendMode mode;
};
struct SaveOp {};
struct RestoreOp {};

using CanvasOp = std::variant<FillOp, StrokeOp, TextOp, ImageOp, ClipOp, BlendOp, SaveOp, RestoreOp>;

class Canvas {
 public:
  void fill(Path path, Color color) { ops_.push_back(FillOp{std::move(path), color}); }
  void stroke(Path path, Color color, double lineWidth, std::vector<double> dash = {}) {
    ops_.push_back(StrokeOp{std::move(path), color, lineWidth, std::move(dash)});
  }
  void drawText(std::string text, Point origin, FontSpec font, Color color) {
    ops_.push_back(TextOp{std::move(text), origin, font, color});
  }
  void drawImage(ImageRef image, Rect target, std::optional<Color> tint = std::nullopt) {
    ops_.push_back(ImageOp{std::move(image), target, tint});
  }
  void clip(Path path) { ops_.push_back(ClipOp{std::move(path)}); }
  void setBlendMode(BlendMode mode) { ops_.push_back(BlendOp{mode}); }
  void save() { ops_.push_back(SaveOp{}); }
  void restore() { ops_.push_back(RestoreOp{}); }

  const std::vector<CanvasOp>& operations() const { return ops_; }

 private:
  std::vector<CanvasOp> ops_;
};

}  // namespace zelvora::ui
