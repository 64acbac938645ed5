// DesktopEntryIcons: application icons on a freedesktop desktop. For a desktop entry (a
// ".desktop" file) it reads the entry's Icon= key: an absolute path is loaded as it stands; a name
// is looked up in the hicolor theme of each data directory in turn (the largest PNG size first,
// then the scalable SVG, which is rendered), then in the directory's pixmaps. Other files have no
// icon here. Reads files: call it off the main actor. Any thread.
#pragma once

#include <string>
#include <vector>

#include "Platform/UI/Model/FileIcons.hpp"

namespace zelvora::ui::qt {

class DesktopEntryIcons final : public FileIcons {
 public:
  // `dataDirectories` in the order they are searched (as $XDG_DATA_HOME, then $XDG_DATA_DIRS).
  explicit DesktopEntryIcons(std::vector<std::string> dataDirectories) : dataDirectories_(std::move(dataDirectories)) {}
  // The data directories the environment names, with the freedesktop defaults for unset ones.
  static std::vector<std::string> dataDirectoriesFromEnvironment();

  std::optional<ImageRef> icon(const std::string& path) const override;

 private:
  std::optional<ImageRef> themedIcon(const std::string& name) const;

  std::vector<std::string> dataDirectories_;
};

// The value of the Icon= key in the [Desktop Entry] group of the entry at `path`; none when the file
// cannot be read or has no such key.
std::optional<std::string> desktopEntryIconKey(const std::string& path);

}  // namespace zelvora::ui::qt
