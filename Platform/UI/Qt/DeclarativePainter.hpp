// DeclarativePainter: paints a laid-out declarative body with QPainter, in the body's coordinates
// (top left origin, y down): backgrounds, borders, texts, symbols, shapes, dividers, key caps,
// button and pull-down bezels, a list's selected row, with each node's presented values (opacity,
// offset, scale, colours) and clipped to scrollers and rounded clips. Nodes shown by a native
// widget of their own are left to it. Plain functions; GUI thread only.
#pragma once

#include <QPainter>
#include <functional>
#include <string>

#include "Platform/UI/Model/LaidOutNode.hpp"
#include "Platform/UI/Model/NodeAnimation.hpp"
#include "Platform/UI/Model/Symbols.hpp"
#include "Platform/UI/Model/UiColor.hpp"

namespace zelvora::ui::qt {

struct DeclarativePaintContext {
  ColorContext colors;
  const SymbolCatalog* symbols = nullptr;
  // How a node (by identity) is drawn now; plain when absent.
  std::function<NodePresentation(const std::string& identity)> presentationOf;
  // Whether a node is shown by a native widget (its background and border are still painted).
  std::function<bool(const LaidOutNode&)> isNative;
  // The painted node that has keyboard focus (a ring is drawn around it); empty when none.
  std::string focused;
};

void paintDeclarativeBody(QPainter& painter, const LaidOutNode& root, const DeclarativePaintContext& context);

// The font a node's text is drawn in: the one the layout measured it in.
QFont declarativeFont(const LaidOutNode& laid);

}  // namespace zelvora::ui::qt
