#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "PinUI/SymbolSet.hpp"
#include "Platform/UI/Model/Symbols.hpp"

using namespace zelvora;

TEST(SymbolSet, EveryNamedSymbolHasItsDrawingAndEveryDrawingANameInTheSet) {
  const std::filesystem::path folder = ZELVORA_SOURCE_SYMBOLS_DIR;
  std::set<std::string> drawn;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".svg") drawn.insert(entry.path().filename().string());
  }
  const auto& names = pinSymbolNames();
  std::set<std::string> files;
  for (const auto& name : names) files.insert(ui::symbolFileName(name));
  EXPECT_EQ(drawn, files);
  for (const auto& name : names) {
    std::ifstream file(folder / ui::symbolFileName(name));
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str().rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u) << name;
    EXPECT_NE(text.str().find("viewBox=\"0 0 24 24\""), std::string::npos) << name;
  }
}
