// The entries of a settings section: each row of a section's body, type-erased, with the identity
// it asked for (PinFormID), a key of its view's type and whether it shows a leading icon; and
// PinFormResolvedID, the identity under which the section shows it. Values; main actor only for
// the views they carry.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <typeinfo>
#include <variant>

#include "Platform/Base/Uuid.hpp"
#include "Platform/UI/Model/DeclarativeHost.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

// An identity a row may ask for: a text, an integer or a UUID; equal and hashed by kind and value.
using PinFormID = std::variant<std::string, std::int64_t, Uuid>;

// A view, type-erased: what it shows in an environment.
using PinAnyView = std::function<ui::ViewNode(const ui::DeclarativeEnvironment&)>;

// A view of our own: a value whose body is a node.
template <class View>
concept PinView = requires(const View& view, const ui::DeclarativeEnvironment& environment) {
  { view.body(environment) } -> std::same_as<ui::ViewNode>;
};

namespace detail {
std::string demangledTypeName(const std::type_info& type);
}  // namespace detail

// A stable key of a view's type: a node's kind ("Text", "Toggle", ...), a view's own typeKey()
// when it has one (a row names its trailing control's), else its type's name.
std::string pinTypeKey(const ui::ViewNode& view);
template <PinView View>
std::string pinTypeKey(const View& view) {
  if constexpr (requires { { view.typeKey() } -> std::convertible_to<std::string>; }) {
    return view.typeKey();
  } else {
    return detail::demangledTypeName(typeid(View));
  }
}

PinAnyView pinAnyView(ui::ViewNode view);
template <PinView View>
PinAnyView pinAnyView(View view) {
  return [view = std::move(view)](const ui::DeclarativeEnvironment& environment) { return view.body(environment); };
}

struct PinFormEntry {
  std::optional<PinFormID> customID;
  std::string typeKey;
  // Whether the row shows a leading icon or avatar (which moves every divider of its section).
  bool hasIcon = false;
  PinAnyView view;

  // Calls `content` once; the entry keeps the view it made, and the key of its type.
  template <class Content>
    requires std::invocable<Content>
  PinFormEntry(std::optional<PinFormID> id, bool hasIcon, Content content) : customID(std::move(id)), hasIcon(hasIcon) {
    auto made = content();
    typeKey = pinTypeKey(made);
    view = pinAnyView(std::move(made));
  }
  PinFormEntry(std::optional<PinFormID> id, std::string typeKey, bool hasIcon, PinAnyView view)
      : customID(std::move(id)), typeKey(std::move(typeKey)), hasIcon(hasIcon), view(std::move(view)) {}
};

// The identity a section shows a row under: keyed by the row's own identity and how many earlier
// rows of the section asked for an equal one, or positional by index and type key for a row that
// asked for none.
class PinFormResolvedID {
 public:
  struct Keyed {
    PinFormID id;
    int occurrence = 0;
    friend bool operator==(const Keyed&, const Keyed&) = default;
  };
  struct Positional {
    int index = 0;
    std::string typeKey;
    friend bool operator==(const Positional&, const Positional&) = default;
  };

  static PinFormResolvedID keyed(PinFormID id, int occurrence) { return PinFormResolvedID(Keyed{std::move(id), occurrence}); }
  static PinFormResolvedID positional(int index, std::string typeKey) {
    return PinFormResolvedID(Positional{index, std::move(typeKey)});
  }

  const std::variant<Keyed, Positional>& value() const { return value_; }
  // A text that differs whenever the identities differ: the explicit id of the row's node.
  std::string text() const;

  friend bool operator==(const PinFormResolvedID&, const PinFormResolvedID&) = default;

 private:
  explicit PinFormResolvedID(std::variant<Keyed, Positional> value) : value_(std::move(value)) {}

  std::variant<Keyed, Positional> value_;
};

}  // namespace zelvora

// The case number first (0 keyed, 1 positional), then the payload in order.
template <>
struct std::hash<zelvora::PinFormResolvedID> {
  std::size_t operator()(const zelvora::PinFormResolvedID& id) const noexcept;
};
