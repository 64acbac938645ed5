#include "Platform/Foundation/LogText.hpp"

#include <gtest/gtest.h>

namespace zelvora::foundation {
namespace {

TEST(FoldLineBreaks, EachBreakBecomesOneBlank) {
  struct Case {
    std::string_view message;
    std::string_view folded;
  };
  const Case cases[] = {
      {"a\r\nb\nc\rd", "a b c d"},
      {"\n\r", "  "},        // LF then CR is two breaks, not a pair
      {"\r\n\r\n", "  "},
      {"x\r", "x "},
      {"tab\tstays", "tab\tstays"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(foldLineBreaks(c.message), c.folded) << "message of " << c.message.size() << " bytes";
  }
}

}  // namespace
}  // namespace zelvora::foundation
