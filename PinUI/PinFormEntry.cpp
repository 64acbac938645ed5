#include "PinUI/PinFormEntry.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace zelvora {

namespace detail {

std::string demangledTypeName(const std::type_info& type) {
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                         &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace detail

namespace {

// The kind of an identity, then its value: texts never read as numbers or UUIDs.
std::string identityText(const PinFormID& id) {
  return std::visit(
      [](const auto& value) -> std::string {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, std::string>) {
          return "text." + value;
        } else if constexpr (std::is_same_v<Value, std::int64_t>) {
          return "integer." + std::to_string(value);
        } else {
          return "uuid." + value.text();
        }
      },
      id);
}

void combine(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

}  // namespace

std::string pinTypeKey(const ui::ViewNode& view) { return ui::nodeKindName(view.kind); }

PinAnyView pinAnyView(ui::ViewNode view) {
  return [view = std::move(view)](const ui::DeclarativeEnvironment&) { return view; };
}

std::string PinFormResolvedID::text() const {
  // The free text stands last, so no two identities share a text.
  if (const auto* keyed = std::get_if<Keyed>(&value_)) {
    return "keyed." + std::to_string(keyed->occurrence) + "." + identityText(keyed->id);
  }
  const auto& positional = std::get<Positional>(value_);
  return "positional." + std::to_string(positional.index) + "." + positional.typeKey;
}

}  // namespace zelvora

std::size_t std::hash<zelvora::PinFormResolvedID>::operator()(const zelvora::PinFormResolvedID& id) const noexcept {
  using zelvora::PinFormResolvedID;
  std::size_t seed = std::hash<std::size_t>{}(id.value().index());
  if (const auto* keyed = std::get_if<PinFormResolvedID::Keyed>(&id.value())) {
    zelvora::combine(seed, std::hash<zelvora::PinFormID>{}(keyed->id));
    zelvora::combine(seed, std::hash<int>{}(keyed->occurrence));
  } else {
    const auto& positional = std::get<PinFormResolvedID::Positional>(id.value());
    zelvora::combine(seed, std::hash<int>{}(positional.index));
    zelvora::combine(seed, std::hash<std::string>{}(positional.typeKey));
  }
  return seed;
}
