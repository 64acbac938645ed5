#include "Platform/UI/Qt/DesktopEntryIcons.hpp"

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Platform/UI/Qt/SvgRendering.hpp"

namespace zelvora::ui::qt {

namespace {

// Bitmap sizes of the hicolor theme, largest first: a big icon scales down better than a small
// one scales up.
constexpr int kThemeSizes[] = {512, 256, 192, 128, 96, 72, 64, 48, 36, 32, 24, 22, 16};
// The side a scalable icon is rendered at.
constexpr int kScalableSide = 256;
// Desktop entries are a few kilobytes; a longer file is not read past this.
constexpr std::size_t kMaxEntryBytes = 256 * 1024;

bool endsWith(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string trimmed(std::string text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool isRegularFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

std::optional<ImageRef> loaded(const std::string& path) {
  if (!isRegularFile(path)) return std::nullopt;
  std::optional<QImage> pixels;
  if (endsWith(path, ".svg")) {
    pixels = renderSvg(path, kScalableSide);
  } else {
    QImage decoded(QString::fromStdString(path));
    if (!decoded.isNull()) pixels = std::move(decoded);
  }
  if (!pixels) return std::nullopt;
  auto image = fromQImage(*pixels);
  if (!image) return std::nullopt;
  image->name = path;
  return std::make_shared<const Image>(std::move(*image));
}

// An icon name is a file name in the theme, never a path into or out of it.
bool isIconName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name != "." && name != ".." &&
         name.find('\0') == std::string::npos;
}

}  // namespace

std::optional<std::string> desktopEntryIconKey(const std::string& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  std::string line;
  std::size_t read = 0;
  bool inMainGroup = false;
  while (read < kMaxEntryBytes && std::getline(file, line)) {
    read += line.size() + 1;
    const std::string text = trimmed(line);
    if (text.empty() || text.front() == '#') continue;
    if (text.front() == '[') {
      inMainGroup = text == "[Desktop Entry]";
      continue;
    }
    if (!inMainGroup) continue;
    const auto equals = text.find('=');
    if (equals == std::string::npos || trimmed(text.substr(0, equals)) != "Icon") continue;
    std::string value = trimmed(text.substr(equals + 1));
    if (value.empty()) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

std::vector<std::string> DesktopEntryIcons::dataDirectoriesFromEnvironment() {
  std::vector<std::string> directories;
  if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home) {
    directories.emplace_back(home);
  } else if (const char* user = std::getenv("HOME"); user && *user) {
    directories.push_back(std::string(user) + "/.local/share");
  }
  const char* shared = std::getenv("XDG_DATA_DIRS");
  std::string list = shared && *shared ? shared : "/usr/local/share:/usr/share";
  std::size_t start = 0;
  while (start <= list.size()) {
    const auto end = std::min(list.find(':', start), list.size());
    if (end > start) directories.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return directories;
}

std::optional<ImageRef> DesktopEntryIcons::icon(const std::string& path) const {
  if (!endsWith(path, ".desktop")) return std::nullopt;
  const auto key = desktopEntryIconKey(path);
  if (!key) return std::nullopt;
  if (key->front() == '/') return loaded(*key);
  if (!isIconName(*key)) return std::nullopt;
  return themedIcon(*key);
}

std::optional<ImageRef> DesktopEntryIcons::themedIcon(const std::string& name) const {
  for (const auto& directory : dataDirectories_) {
    const std::string theme = directory + "/icons/hicolor/";
    for (const int side : kThemeSizes) {
      const std::string size = std::to_string(side);
      if (auto image = loaded(theme + size + "x" + size + "/apps/" + name + ".png")) return image;
    }
    if (auto image = loaded(theme + "scalable/apps/" + name + ".svg")) return image;
    if (auto image = loaded(directory + "/pixmaps/" + name + ".png")) return image;
  }
  return std::nullopt;
}

}  // namespace zelvora::ui::qt
