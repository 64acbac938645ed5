// FakeAppearance: the appearance, accent colour and Reduce Motion setting of tests, set by hand;
// observers hear every change of appearance or accent. Test thread only.
#pragma once

#include <map>

#include "Platform/UI/Model/Appearance.hpp"

namespace zelvora::ui::testing {

class FakeAppearance final : public AppearanceSource, public ReduceMotionSource {
 public:
  Appearance appearance() const override { return appearance_; }
  std::optional<Color> accentColor() const override { return accent_; }
  Registration observe(std::function<void()> onChange) override {
    const auto key = next_++;
    observers_.emplace(key, std::move(onChange));
    return Registration([this, key] { observers_.erase(key); });
  }
  bool prefersReducedMotion() const override { return reduceMotion_; }

  void setAppearance(AppearanceName name) {
    appearance_.name = name;
    tell();
  }
  // None: an accent without an sRGB form.
  void setAccent(std::optional<Color> accent) {
    accent_ = accent;
    tell();
  }
  void setReduceMotion(bool on) { reduceMotion_ = on; }

 private:
  void tell() {
    auto observers = observers_;
    for (auto& [key, observer] : observers) observer();
  }

  Appearance appearance_;
  std::optional<Color> accent_ = Color{0, 0.478, 1, 1};
  bool reduceMotion_ = false;
  std::map<std::uint64_t, std::function<void()>> observers_;
  std::uint64_t next_ = 1;
};

}  // namespace zelvora::ui::testing
