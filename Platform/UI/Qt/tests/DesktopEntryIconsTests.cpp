// Application icons from desktop entries over a fixture data directory: a themed name resolves to
// the hicolor PNG or the rendered scalable SVG, an absolute path is loaded as it is, and entries
// without an icon or outside the entry's group give none.
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <filesystem>
#include <fstream>
#include <random>

#include "Platform/UI/Qt/DesktopEntryIcons.hpp"

namespace zelvora::ui::qt {
namespace {

namespace fs = std::filesystem;

class DataDirectory {
 public:
  DataDirectory() : root_(fs::temp_directory_path() / ("zelvora-icons-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(root_ / "applications");
  }
  ~DataDirectory() {
    std::error_code error;
    fs::remove_all(root_, error);
  }
  std::string path() const { return root_.string(); }

  std::string entry(const std::string& id, const std::string& body) const {
    const auto file = root_ / "applications" / (id + ".desktop");
    std::ofstream(file) << body;
    return file.string();
  }
  std::string png(const fs::path& relative, int side, QColor colour) const {
    const auto file = root_ / relative;
    fs::create_directories(file.parent_path());
    QImage image(side, side, QImage::Format_RGBA8888);
    image.fill(colour);
    EXPECT_TRUE(image.save(QString::fromStdString(file.string()), "PNG"));
    return file.string();
  }
  void svg(const fs::path& relative) const {
    const auto file = root_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)"
                        << R"(<rect width="10" height="10" fill="#00ff00"/></svg>)";
  }

 private:
  fs::path root_;
};

std::array<std::uint8_t, 4> centre(const Image& image) {
  const std::size_t at = (static_cast<std::size_t>(image.pixelHeight / 2) * image.pixelWidth + image.pixelWidth / 2) * 4;
  return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

TEST(DesktopEntryIcons, ResolvesThemedNamesAndAbsolutePaths) {
  DataDirectory data;
  DataDirectory empty;  // searched first: a directory without the icon is passed over
  data.png("icons/hicolor/48x48/apps/fixture-app.png", 48, Qt::red);
  data.png("icons/hicolor/16x16/apps/fixture-app.png", 16, Qt::blue);
  data.svg("icons/hicolor/scalable/apps/fixture-vector.svg");
  const std::string absolute = data.png("elsewhere/abs.png", 20, Qt::blue);
  const DesktopEntryIcons icons({empty.path(), data.path()});

  struct Case {
    const char* id;
    std::string body;
    int side;  // 0: no icon
    std::array<std::uint8_t, 4> colour;
  };
  const Case cases[] = {
      {"themed", "[Desktop Entry]\nName=Fixture\nIcon=fixture-app\n", 48, {255, 0, 0, 255}},
      {"absolute", "[Desktop Entry]\nIcon=" + absolute + "\n", 20, {0, 0, 255, 255}},
      {"vector", "[Desktop Entry]\nIcon = fixture-vector\n", 256, {0, 255, 0, 255}},
      {"none", "[Desktop Entry]\nName=No icon\n", 0, {}},
      {"other-group", "[Desktop Action New]\nIcon=fixture-app\n", 0, {}},
      {"unknown-name", "[Desktop Entry]\nIcon=not-installed\n", 0, {}},
      {"relative-path", "[Desktop Entry]\nIcon=../hicolor/48x48/apps/fixture-app\n", 0, {}},
  };
  for (const auto& c : cases) {
    const auto icon = icons.icon(data.entry(c.id, c.body));
    if (c.side == 0) {
      EXPECT_EQ(icon, std::nullopt) << c.id;
      continue;
    }
    ASSERT_TRUE(icon && *icon) << c.id;
    EXPECT_EQ((*icon)->pixelWidth, c.side) << c.id;
    EXPECT_EQ(centre(**icon), c.colour) << c.id;
  }
  // Neither a missing entry nor a file that is no entry has an icon.
  EXPECT_EQ(icons.icon(data.path() + "/applications/absent.desktop"), std::nullopt);
  EXPECT_EQ(icons.icon(absolute), std::nullopt);
}

}  // namespace
}  // namespace zelvora::ui::qt
