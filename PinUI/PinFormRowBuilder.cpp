#include "PinUI/PinFormRowBuilder.hpp"

namespace zelvora {

PinFormRowBuilder::Entries PinFormRowBuilder::buildExpression(PinFormRow row) {
  Entries entries;
  auto identity = row.rowIdentity;
  auto typeKey = row.typeKey();
  const bool hasIcon = row.hasIcon();
  entries.emplace_back(std::move(identity), std::move(typeKey), hasIcon, pinAnyView(std::move(row)));
  return entries;
}

PinFormRowBuilder::Entries PinFormRowBuilder::buildExpression(PinFormEntry entry) {
  Entries entries;
  entries.push_back(std::move(entry));
  return entries;
}

PinFormRowBuilder::Entries PinFormRowBuilder::buildExpression(ui::ViewNode view) {
  Entries entries;
  auto typeKey = pinTypeKey(view);
  entries.emplace_back(std::nullopt, std::move(typeKey), false, pinAnyView(std::move(view)));
  return entries;
}

PinFormRowBuilder::Entries PinFormRowBuilder::buildArray(std::vector<Entries> iterations) {
  Entries entries;
  for (auto& iteration : iterations) {
    for (auto& entry : iteration) entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace zelvora
