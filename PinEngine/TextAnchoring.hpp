// TextAnchoring: the text logic of pins that follow a line of recognised text: choosing an anchor
// line, finding it again in a later recognition, and telling whether two texts are the same line or
// the same content despite recognition noise and truncation. Pure functions; any thread.
//
// Lengths count characters (extended grapheme clusters); texts compare by canonical equivalence.
// Rectangles are in window points, origin at the window's top-left corner, y downwards.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PinCore/ChangeWatching.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

class TextAnchoring {
 public:
  struct ParsedText {
    // The text lower-cased, without white space, without a trailing ellipsis.
    std::string core;
    // The text ended in an ellipsis: the recogniser saw only the start of a longer line.
    bool truncated = false;

    friend bool operator==(const ParsedText&, const ParsedText&) = default;
  };

  // Lower-cases (locale-independent), drops every white-space character and peels a trailing
  // ellipsis ("…", "⋯", "‥", or two or more of those and ".", "·", "。"). A single sentence mark at
  // the end stays part of the text.
  static ParsedText parse(std::string_view text);

  // 1 - edit distance / the longer length, over characters; for two non-empty texts.
  static double similarity(std::string_view a, std::string_view b);

  // Whether the candidate text is the anchor's line, allowing for truncation and recognition noise.
  static bool matches(std::string_view candidate, std::string_view anchor);

  // The best anchor line of `region` among the recognised lines: unique in its column, not a clock,
  // date, counter or code, and preferably tall, moderately long and near the top.
  static std::optional<TextAnchor> pick(const std::vector<RecognizedText>& lines, const Rect& region);

  // Where the anchor's line stands now: among the lines of the same column as `lastRect`, the
  // exact text if present, else a matching one, nearest to `lastRect` vertically.
  static std::optional<Rect> locate(const TextAnchor& anchor, const Rect& lastRect,
                                    const std::vector<RecognizedText>& lines);

  // The parsed cores of the lines whose centre lies in `rect`, in reading order.
  static std::vector<std::string> texts(const Rect& rect, const std::vector<RecognizedText>& lines);

  // Whether two lists from `texts` show the same content.
  static bool sameContent(const std::vector<std::string>& a, const std::vector<std::string>& b);
};

}  // namespace zelvora
