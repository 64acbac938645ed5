// Layer: a node of a view's layer tree: its model values (LayerState), contents, shadow path and
// ordered sublayers, and the animations added to it. presentation(now) is a pure function of the
// model values, the animations and the time: it starts from the model and applies the animations in
// the order they were added; it is absent until the layer has first been in a visible window.
// add() replaces an animation of the same key; a removed or finished (and removable) animation no
// longer shows, so the layer snaps to its model value. GradientLayer and ShapeLayer draw a
// gradient and a path. Main actor only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Geometry/PixelImage.hpp"
#include "Platform/UI/Model/Compositor.hpp"
#include "Platform/UI/Model/Image.hpp"
#include "Platform/UI/Model/LayerAnimation.hpp"
#include "Platform/UI/Model/LayerState.hpp"
#include "Platform/UI/Model/Path.hpp"

namespace zelvora::ui {

class View;

enum class ContentsGravity { resize, resizeAspect, resizeAspectFill, center, topLeft };

class Layer : public std::enable_shared_from_this<Layer> {
 public:
  explicit Layer(Compositor& compositor) : compositor_(&compositor) {}
  virtual ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  static std::shared_ptr<Layer> make(Compositor& compositor) { return std::make_shared<Layer>(compositor); }

  // --- Model values ---
  const LayerState& model() const { return model_; }
  // Changes model values at once (there are no implicit animations).
  template <class Change>
  void update(Change change) {
    change(model_);
    setNeedsDisplay();
  }
  void setFrame(const Rect& frame);
  void setOpacity(double opacity) { update([&](LayerState& s) { s.opacity = opacity; }); }
  void setTransform(const Transform3D& transform) { update([&](LayerState& s) { s.transform = transform; }); }
  void setHidden(bool hidden) { update([&](LayerState& s) { s.isHidden = hidden; }); }

  // A picture the layer shows; putting another in its place marks the layer's window for
  // redisplay, so a swapped picture shows at the next paint.
  template <class Ref>
  class Shown {
   public:
    explicit Shown(Layer& owner) : owner_(owner) {}
    Shown(const Shown&) = delete;
    Shown& operator=(Ref value) {
      value_ = std::move(value);
      owner_.setNeedsDisplay();
      return *this;
    }
    Shown& operator=(const Shown& other) { return *this = other.value_; }
    const Ref& get() const { return value_; }
    operator const Ref&() const { return value_; }
    explicit operator bool() const { return value_ != nullptr; }
    const auto* operator->() const { return value_.get(); }
    const auto& operator*() const { return *value_; }
    friend bool operator==(const Shown& shown, std::nullptr_t) { return shown.value_ == nullptr; }

   private:
    Layer& owner_;
    Ref value_;
  };

  Shown<ImageRef> contents{*this};
  // Live frames: a shared pixel surface shown instead of `contents` while set.
  Shown<std::shared_ptr<const PixelImage>> surface{*this};
  ContentsGravity contentsGravity = ContentsGravity::resize;
  // The colour a template image is drawn in (its own colours are ignored); none: black.
  std::optional<Color> contentsTint;
  Rect contentsRect{0, 0, 1, 1};  // unit rectangle of the contents shown
  std::optional<Path> shadowPath;
  std::string name;

  // --- Tree ---
  void addSublayer(const std::shared_ptr<Layer>& layer);
  void insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index);
  void removeFromSuperlayer();
  const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
  std::shared_ptr<Layer> superlayer() const { return superlayer_.lock(); }

  // --- Animations ---
  // Adds an animation under `key`, replacing (and stopping) one of the same key.
  void add(Animation animation, const std::string& key);
  const Animation* animation(const std::string& key) const;
  std::vector<std::string> animationKeys() const;
  void removeAnimation(const std::string& key);
  void removeAllAnimations();
  bool hasAnimations() const { return !animations_.empty(); }

  // The values shown at `now`; none until the layer has been in a visible window.
  std::optional<LayerState> presentation(runtime::Instant now) const;
  std::optional<LayerState> presentation() const { return presentation(compositor_->now()); }

  void setNeedsDisplay();

 private:
  friend class View;
  struct Running {
    std::string key;
    std::uint64_t serial;
    Animation animation;
    runtime::Instant added;
    ScheduledWork end;
    std::vector<std::shared_ptr<detail::TransactionState>> transactions;
  };

  bool hasBeenInVisibleWindow() const;
  void stop(std::vector<Running>::iterator running, bool finished);
  void finish(std::uint64_t serial);

  Compositor* compositor_;
  LayerState model_;
  std::vector<std::shared_ptr<Layer>> sublayers_;
  std::weak_ptr<Layer> superlayer_;
  std::weak_ptr<View> hostView_;
  std::vector<Running> animations_;
  std::uint64_t nextSerial_ = 1;
  mutable bool wasInVisibleWindow_ = false;
};

struct GradientStop {
  Color color;
  double location;
  friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

class GradientLayer final : public Layer {
 public:
  using Layer::Layer;
  static std::shared_ptr<GradientLayer> make(Compositor& compositor) { return std::make_shared<GradientLayer>(compositor); }
  std::vector<GradientStop> stops;
  Point startPoint{0.5, 0};  // unit coordinates of the bounds
  Point endPoint{0.5, 1};
};

class ShapeLayer final : public Layer {
 public:
  using Layer::Layer;
  static std::shared_ptr<ShapeLayer> make(Compositor& compositor) { return std::make_shared<ShapeLayer>(compositor); }
  Path path;
  std::optional<Color> fillColor = Color::black();
  std::optional<Color> strokeColor;
  double lineWidth = 1;
  std::vector<double> lineDashPattern;
};

}  // namespace zelvora::ui
