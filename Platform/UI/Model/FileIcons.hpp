// FileIcons: the icon the desktop shows for a file; for an application's desktop entry, the
// application's icon. Implementations read files and decode pictures, so callers ask from the
// concurrent executor, never from the main actor. PlaceholderFileIcons is the headless one: every
// file gets the same plain square. Any thread.
#pragma once

#include <optional>
#include <string>

#include "Platform/UI/Model/Image.hpp"

namespace zelvora::ui {

class FileIcons {
 public:
  virtual ~FileIcons() = default;
  // The icon for the file at `path`; none when the file has none the desktop can show.
  virtual std::optional<ImageRef> icon(const std::string& path) const = 0;
};

class PlaceholderFileIcons final : public FileIcons {
 public:
  std::optional<ImageRef> icon(const std::string& path) const override;
};

}  // namespace zelvora::ui
