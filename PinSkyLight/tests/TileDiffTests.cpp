#include "PinSkyLight/TileDiff.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zelvora {
namespace {

// A BGRA pixel buffer whose rows may be padded beyond width * 4 bytes.
struct Pixels {
  Pixels(int w, int h, int padding = 0)
      : width(w), height(h), bytesPerRow(static_cast<std::size_t>(w) * 4 + padding), bytes(bytesPerRow * h, 0x80) {}

  std::uint8_t& channel(int x, int y, int c) { return bytes[y * bytesPerRow + x * 4 + c]; }

  void addToBlock(int x0, int y0, int w, int h, int channelIndex, int delta) {
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) {
        channel(x, y, channelIndex) = static_cast<std::uint8_t>(channel(x, y, channelIndex) + delta);
      }
    }
  }

  std::optional<std::vector<Rect>> feed(TileDiff& diff) const {
    return diff.update(bytes.data(), bytesPerRow, width, height);
  }

  int width;
  int height;
  std::size_t bytesPerRow;
  std::vector<std::uint8_t> bytes;
};

Rect rect(double x, double y, double w, double h) { return Rect{x, y, w, h}; }

// Feeds `before`, then `after`, and answers the second result.
std::optional<std::vector<Rect>> compare(TileDiff diff, const Pixels& before, const Pixels& after) {
  before.feed(diff);
  return after.feed(diff);
}

TEST(TileDiff, FirstImageGivesNothingAndAnIdenticalSecondGivesNoChange) {
  TileDiff diff(32, 4, 1);
  Pixels image(100, 70);
  EXPECT_FALSE(image.feed(diff).has_value());
  const auto second = image.feed(diff);
  ASSERT_TRUE(second.has_value());
  EXPECT_TRUE(second->empty());
}

struct BlockChange {
  const char* name;
  int x, y, w, h;
  int delta;
  std::vector<Rect> expected;
};

TEST(TileDiff, SnapshotConfigurationReportsTilesOfChangedCells) {
  const std::vector<BlockChange> cases = {
      {"one pixel by 4 moves the cell mean by at most 1", 37, 5, 1, 1, 4, {}},
      {"a whole cell by exactly 3 is noise", 36, 4, 4, 4, 3, {}},
      {"a whole cell by 4 is a change", 36, 4, 4, 4, 4, {rect(32, 0, 32, 32)}},
      {"an aligned cell by 16 gives its tile", 68, 40, 4, 4, 16, {rect(64, 32, 32, 32)}},
      {"the partial tile column stops at the edge", 96, 64, 4, 4, 16, {rect(96, 64, 4, 6)}},
      {"a partial cell is averaged over the pixels it has", 99, 68, 1, 1, 40, {rect(96, 64, 4, 6)}},
  };
  for (const auto& change : cases) {
    SCOPED_TRACE(change.name);
    Pixels before(100, 70);
    Pixels after = before;
    after.addToBlock(change.x, change.y, change.w, change.h, 1, change.delta);
    const auto result = compare(TileDiff(32, 4, 1), before, after);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, change.expected);
  }
}

TEST(TileDiff, CellValuesAreTheIntegerMeansOfTheirPixels) {
  // 55 x 22 pixels: thirteen whole cells and a partial one per cell row, then a partial cell row, so
  // that every way of averaging a cell is taken (eight, four and one cell at a time, partial cells).
  Pixels image(55, 22, 8);
  std::uint32_t state = 7;
  for (auto& byte : image.bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  TileDiff diff(32, 4, 1);
  image.feed(diff);
  ASSERT_EQ(diff.previous.size(), 14u * 6u);
  for (int cellRow = 0; cellRow < 6; ++cellRow) {
    for (int cellColumn = 0; cellColumn < 14; ++cellColumn) {
      std::uint8_t expected[4];
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        int count = 0;
        for (int y = cellRow * 4; y < std::min(cellRow * 4 + 4, 22); ++y) {
          for (int x = cellColumn * 4; x < std::min(cellColumn * 4 + 4, 55); ++x) {
            sum += image.channel(x, y, c);
            ++count;
          }
        }
        expected[c] = static_cast<std::uint8_t>(sum / count);
      }
      std::uint8_t actual[4];
      std::memcpy(actual, &diff.previous[cellRow * 14 + cellColumn], 4);
      for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(actual[c], expected[c]) << "cell " << cellColumn << ", " << cellRow << " channel " << c;
      }
    }
  }
}

TEST(TileDiff, DirtyRunsMergeWithinARowOnly) {
  Pixels before(160, 70);
  Pixels after = before;
  // Row 0: tiles 0 and 2 (tile 1 clean between). Row 1: tiles 1, 2 and 3 adjacent. Row 2: tile 3,
  // directly under a dirty tile of row 1 but not merged with it.
  const std::vector<std::pair<int, int>> dirtyTiles = {{0, 0}, {2, 0}, {1, 1}, {2, 1}, {3, 1}, {3, 2}};
  for (const auto& [tx, ty] : dirtyTiles) {
    after.addToBlock(tx * 32 + 8, ty * 32, 4, 4, 0, 50);
  }
  const auto result = compare(TileDiff(32, 4, 1), before, after);
  ASSERT_TRUE(result.has_value());
  const std::vector<Rect> expected = {rect(0, 0, 32, 32), rect(64, 0, 32, 32), rect(32, 32, 96, 32),
                                      rect(96, 64, 32, 6)};
  EXPECT_EQ(*result, expected);
}

TEST(TileDiff, ASizeChangeStartsOverFromTheNewImage) {
  TileDiff diff(32, 4, 1);
  Pixels small(64, 64);
  Pixels large(96, 64);
  small.feed(diff);
  EXPECT_FALSE(large.feed(diff).has_value());
  Pixels changed = large;
  changed.addToBlock(80, 0, 4, 4, 2, 30);
  const auto result = changed.feed(diff);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, std::vector<Rect>{rect(64, 0, 32, 32)});
}

TEST(TileDiff, AnImageWithoutPixelsKeepsTheEarlierState) {
  TileDiff diff(32, 4, 1);
  Pixels image(64, 64);
  image.feed(diff);
  EXPECT_FALSE(diff.update(image.bytes.data(), image.bytesPerRow, 0, 64).has_value());
  EXPECT_FALSE(diff.update(image.bytes.data(), image.bytesPerRow, 64, 0).has_value());
  const auto result = image.feed(diff);
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->empty());
}

TEST(TileDiff, EmptyingThePreviousImageStartsOver) {
  TileDiff diff(32, 4, 1);
  Pixels image(64, 64);
  image.feed(diff);
  diff.previous.clear();
  EXPECT_FALSE(image.feed(diff).has_value());
}

TEST(TileDiff, PaddedRowsAreReadByTheirStride) {
  Pixels before(64, 40, 24);
  Pixels after = before;
  // The padding past each row's pixels is not part of the image.
  for (int y = 0; y < after.height; ++y) {
    after.bytes[y * after.bytesPerRow + 64 * 4 + 3] = 0;
  }
  after.addToBlock(40, 36, 4, 4, 3, 20);
  const auto result = compare(TileDiff(32, 4, 1), before, after);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, std::vector<Rect>{rect(32, 32, 32, 8)});
}

TEST(TileDiff, StreamConfigurationSamplesFourPointsPerCell) {
  struct Case {
    const char* name;
    int x, y;
    std::vector<Rect> expected;
  };
  // Cells of 6 pixels sampled at offsets 0 and 3. The cell at (30, 30) straddles four tiles.
  const std::vector<Case> cases = {
      {"between the sample points", 31, 32, {}},
      {"on a sample point", 33, 33, {rect(0, 0, 62, 32), rect(0, 32, 62, 32)}},
      {"on the top-left sample", 12, 6, {rect(0, 0, 32, 32)}},
      // The last cell column starts at x 60 of a 62-pixel image: no right-hand sample.
      {"only sample of a narrow last column", 60, 0, {rect(32, 0, 30, 32)}},
      {"beside the only sample of a narrow last column", 61, 0, {}},
  };
  for (const auto& change : cases) {
    SCOPED_TRACE(change.name);
    Pixels before(62, 64);
    Pixels after = before;
    after.addToBlock(change.x, change.y, 1, 1, 0, 16);
    const auto result = compare(TileDiff(32, 6, 3), before, after);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, change.expected);
  }
}

// Every shape a TileDiff may be given reads and writes only inside its buffers (AddressSanitizer
// watches the image, whose rows end exactly where the buffer does, and the cell buffers), and
// reports a changed cell as the tiles its pixels overlap.
TEST(TileDiff, EveryShapeStaysInsideItsBuffersAndReportsTheTilesOfAChangedCell) {
  struct Shape {
    int tile, cell, stride;
  };
  const Shape shapes[] = {
      {32, 4, 1}, {32, 6, 3}, {32, 8, 1}, {32, 2, 1}, {32, 1, 1}, {32, 5, 1},  {16, 4, 1}, {8, 16, 1},
      {32, 4, 8}, {7, 3, 2},  {1, 1, 1},  {1, 1, 2},  {4, 4, 0}, {32, 64, 5}, {32, 40, 1}, {3, 7, 1},
  };
  const std::pair<int, int> sizes[] = {{1, 1}, {3, 2}, {37, 23}, {64, 64}, {130, 9}, {9, 130}};
  for (const Shape& shape : shapes) {
    for (const auto& [width, height] : sizes) {
      SCOPED_TRACE("TileDiff(" + std::to_string(shape.tile) + ", " + std::to_string(shape.cell) + ", " +
                   std::to_string(shape.stride) + ") on " + std::to_string(width) + " x " + std::to_string(height));
      Pixels before(width, height);
      std::uint32_t state = 99;
      for (auto& byte : before.bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 24);
      }
      // Room in the green channel for the change below to move every pixel by the same amount.
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) before.channel(x, y, 1) &= 0x7F;
      }
      TileDiff diff(shape.tile, shape.cell, shape.stride);
      EXPECT_FALSE(before.feed(diff).has_value());
      const auto unchanged = before.feed(diff);
      ASSERT_TRUE(unchanged.has_value());
      EXPECT_TRUE(unchanged->empty());

      // The last cell of the image, wholly changed, so that sampled and averaged cells alike see it.
      const int cellX = (width - 1) / shape.cell * shape.cell;
      const int cellY = (height - 1) / shape.cell * shape.cell;
      const int cellMaxX = std::min(cellX + shape.cell, width);
      const int cellMaxY = std::min(cellY + shape.cell, height);
      Pixels after = before;
      for (int y = cellY; y < cellMaxY; ++y) {
        for (int x = cellX; x < cellMaxX; ++x) after.channel(x, y, 1) += 0x80;
      }
      std::vector<Rect> expected;
      const int firstColumn = cellX / shape.tile;
      const int lastColumn = (cellMaxX - 1) / shape.tile;
      for (int row = cellY / shape.tile; row <= (cellMaxY - 1) / shape.tile; ++row) {
        const int x = firstColumn * shape.tile;
        const int y = row * shape.tile;
        expected.push_back(rect(x, y, std::min((lastColumn + 1) * shape.tile, width) - x,
                                std::min((row + 1) * shape.tile, height) - y));
      }
      const auto changed = after.feed(diff);
      ASSERT_TRUE(changed.has_value());
      if (shape.stride < shape.cell) {
        EXPECT_EQ(*changed, expected);
      } else {
        // Samples a stride apart reach into the cells beyond, so neighbouring cells see the
        // change too: their tiles come on top, all inside the image.
        for (const Rect& tile : expected) {
          EXPECT_TRUE(std::any_of(changed->begin(), changed->end(), [&](const Rect& run) { return run.contains(tile); }));
        }
        for (const Rect& run : *changed) EXPECT_TRUE(rect(0, 0, width, height).contains(run));
      }
    }
  }
}

TEST(TileDiff, WindowRectsMapPixelsToWindowPoints) {
  const std::vector<Rect> pixels = {rect(64, 0, 32, 32)};
  EXPECT_EQ(TileDiff::windowRects(pixels, rect(10, 20, 300, 200), 2), std::vector<Rect>{rect(42, 20, 16, 16)});
  EXPECT_EQ(TileDiff::windowRects(pixels, rect(10, 20, 300, 200), 0), std::vector<Rect>{rect(74, 20, 32, 32)});
  EXPECT_TRUE(TileDiff::windowRects({}, rect(10, 20, 300, 200), 2).empty());
}

}  // namespace
}  // namespace zelvora
