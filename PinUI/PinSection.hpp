// Settings pages and their sections. A section shows its rows on a rounded group background with
// hairline dividers between them (starting 44 pt in when any row has a leading icon, else 12 pt),
// its title above and its footer below; a section without rows shows nothing at all. Each row is
// shown under its resolved identity, so a row that asked for one keeps its view state when rows
// before it come and go. A page stacks its sections in a scroll view on the window background.
// Node builders; main actor only.
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <vector>

#include "PinUI/PinFormEntry.hpp"

namespace zelvora {

struct PinSection {
  std::optional<std::string> title;
  std::optional<std::string> footer;
  std::vector<PinFormEntry> entries;

  // Builds the body once (usually with PinFormRowBuilder).
  template <class Content>
    requires std::invocable<Content>
  PinSection(std::optional<std::string> title, std::optional<std::string> footer, Content content)
      : title(std::move(title)), footer(std::move(footer)), entries(content()) {}

  // The identity each entry is shown under, in order: keyed by its own identity and the count of
  // earlier entries with an equal one, or positional by index and type key without one.
  static std::vector<PinFormResolvedID> resolvedIDs(const std::vector<PinFormEntry>& entries);
  // The explicit id of the node that shows a row of this identity.
  static std::string rowNodeId(const PinFormResolvedID& id);
  // The explicit id of the divider below the row at `index`.
  static std::string dividerNodeId(std::size_t index);

  // Where every divider of the section starts.
  double dividerLeadingInset() const;
  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;

 private:
  ui::ViewNode group(const ui::DeclarativeEnvironment& environment) const;
};

// A scrolling settings page: its content stacked 16 pt apart, 20 pt from every edge, on the window
// background. Empty stacks in the content (a section without rows) take no place.
struct PinSettingsPage {
  std::vector<ui::ViewNode> content;

  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;
};

}  // namespace zelvora
