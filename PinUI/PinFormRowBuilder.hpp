// PinFormRowBuilder: how a section's body becomes its entries, in order. A row gives one entry with
// its identity and icon flag, an entry stays as it is, any other view gives one entry without an
// identity; blocks join their parts, an absent optional branch gives none, either branch gives its
// own, and a loop gives every iteration's. Static operations; main actor only.
//
//   using B = PinFormRowBuilder;
//   PinSection("Browsers", std::nullopt, [&] {
//     return B::buildBlock(B::buildArray(rowsOfEachProfile()),
//                          B::buildOptional(showsHint ? std::optional(B::buildBlock(hintText)) : std::nullopt));
//   });
#pragma once

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "PinUI/PinFormEntry.hpp"
#include "PinUI/PinFormRow.hpp"

namespace zelvora {

struct PinFormRowBuilder {
  using Entries = std::vector<PinFormEntry>;

  PinFormRowBuilder() = delete;

  static Entries buildExpression(PinFormRow row);
  static Entries buildExpression(PinFormEntry entry);
  static Entries buildExpression(ui::ViewNode view);
  template <PinView View>
  static Entries buildExpression(View view) {
    Entries entries;
    entries.emplace_back(std::nullopt, pinTypeKey(view), false, pinAnyView(std::move(view)));
    return entries;
  }

  // Each part is entries already built (a branch, a loop, a block) or anything buildExpression takes.
  template <class... Parts>
  static Entries buildBlock(Parts... parts) {
    Entries entries;
    (append(entries, std::move(parts)), ...);
    return entries;
  }
  static Entries buildOptional(std::optional<Entries> entries) { return entries ? std::move(*entries) : Entries{}; }
  // Either branch of a choice: its entries as they are.
  static Entries buildEither(Entries entries) { return entries; }
  static Entries buildArray(std::vector<Entries> iterations);

 private:
  template <class Part>
  static void append(Entries& entries, Part part) {
    Entries built;
    if constexpr (std::is_same_v<Part, Entries>) {
      built = std::move(part);
    } else {
      built = buildExpression(std::move(part));
    }
    for (auto& entry : built) entries.push_back(std::move(entry));
  }
};

}  // namespace zelvora
