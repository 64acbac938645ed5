#include "PinEngine/FrozenSnapshotStore.hpp"

#include <gtest/gtest.h>

#include <cstdio>

#include "PinEngine/PngCoding.hpp"
#include "PinEngine/tests/StoreTestSupport.hpp"

namespace zelvora {
namespace {

using namespace zelvora::testing;

const PinID kPinA(*Uuid::parse("AAAAAAAA-1111-4111-8111-111111111111"));
const PinID kPinB(*Uuid::parse("BBBBBBBB-2222-4222-8222-222222222222"));

// Premultiplied BGRA pixels of a small image whose pixels all differ; the last one translucent.
PixelImage gradient(std::size_t width, std::size_t height, std::uint8_t seed) {
  PixelImage image(width, height, width * 4 + 12);  // padded rows
  for (std::size_t y = 0; y < height; ++y) {
    auto row = image.row(y);
    for (std::size_t x = 0; x < width; ++x) {
      row[x * 4 + 0] = static_cast<std::uint8_t>(seed + x * 20);
      row[x * 4 + 1] = static_cast<std::uint8_t>(seed + y * 30);
      row[x * 4 + 2] = static_cast<std::uint8_t>(x * y * 7);
      row[x * 4 + 3] = 255;
    }
  }
  return image;
}

class FrozenSnapshotStoreTest : public StoreFolderTest {
 protected:
  fs::path directory() const { return folder() / "frozen"; }
  FrozenSnapshotStore store() const { return FrozenSnapshotStore(directory()); }
};

TEST_F(FrozenSnapshotStoreTest, ImagesAreNamedByTheUpperCaseIdentifier) {
  EXPECT_EQ(store().url(kPinA), directory() / "AAAAAAAA-1111-4111-8111-111111111111.png");
  EXPECT_EQ(FrozenSnapshotStore::defaultDirectory(EngineDataFolder{"/data/Zelvora"}), fs::path("/data/Zelvora/frozen"));
}

TEST_F(FrozenSnapshotStoreTest, SavingTwiceKeepsOneFileWithTheSecondImage) {
  const PixelImage first = gradient(5, 3, 10);
  const PixelImage second = gradient(4, 6, 99);

  ASSERT_TRUE(store().save(first, kPinA));
  ASSERT_TRUE(store().save(second, kPinA));

  EXPECT_EQ(namesIn(directory()), std::vector<std::string>{"AAAAAAAA-1111-4111-8111-111111111111.png"});
  EXPECT_TRUE(store().exists(kPinA));
  const auto loaded = store().load(kPinA);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->samePixels(second));
  EXPECT_EQ(store().loadPNGData(kPinA), FrozenSnapshotStore::encodePNG(second).value());
}

TEST_F(FrozenSnapshotStoreTest, AnImageThatCannotBeEncodedLeavesTheEarlierOne) {
  ASSERT_TRUE(store().save(gradient(2, 2, 1), kPinA));

  const auto saved = store().save(PixelImage(), kPinA);

  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().kind, StoreErrorKind::encodeFailed);
  EXPECT_TRUE(store().load(kPinA)->samePixels(gradient(2, 2, 1)));
  // Nor does it create the folder of a store that has none yet.
  EXPECT_FALSE(FrozenSnapshotStore(folder() / "elsewhere").save(PixelImage(), kPinA));
  EXPECT_FALSE(fs::exists(folder() / "elsewhere"));
}

TEST_F(FrozenSnapshotStoreTest, PinsWithoutAnImageAreHarmless) {
  EXPECT_FALSE(store().exists(kPinB));
  EXPECT_FALSE(store().load(kPinB));
  EXPECT_FALSE(store().loadPNGData(kPinB));
  store().deleteImage(kPinB);

  writeFile(store().url(kPinB), "not a png");
  EXPECT_FALSE(store().load(kPinB));
  store().deleteImage(kPinB);
  EXPECT_FALSE(store().exists(kPinB));
}

TEST_F(FrozenSnapshotStoreTest, PruningRemovesOnlyImagesNamedAfterPinsThatAreGone) {
  ASSERT_TRUE(store().save(gradient(1, 1, 0), kPinA));
  ASSERT_TRUE(store().save(gradient(1, 1, 0), kPinB));
  const std::string lowerCase = "cccccccc-3333-4333-8333-333333333333.png";
  const std::string upperExtension = "DDDDDDDD-4444-4444-8444-444444444444.PNG";
  const std::string keptLowerCase = "bbbbbbbb-2222-4222-8222-222222222222.png";  // the same pin as kPinB
  const std::vector<std::string> untouchable = {
      "notes.png", "EEEEEEEE-5555-4555-8555-555555555555.jpg", ".FFFFFFFF-6666-4666-8666-666666666666.png",
      "EEEEEEEE-5555-4555-8555-555555555555", "EEEEEEEE-5555-4555-8555-55555555555.png"};
  for (const std::string& name : untouchable) writeFile(directory() / name, "x");
  for (const std::string& name : {lowerCase, upperExtension, keptLowerCase}) writeFile(directory() / name, "x");

  EXPECT_EQ(store().pruneOrphans({kPinB}), 3u);  // A's image, the lower-case one and the upper-case extension

  std::vector<std::string> expected = untouchable;
  expected.push_back("BBBBBBBB-2222-4222-8222-222222222222.png");
  expected.push_back(keptLowerCase);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(directory()), expected);
  EXPECT_EQ(store().pruneOrphans({}), 2u);
  EXPECT_EQ(FrozenSnapshotStore(folder() / "missing").pruneOrphans({}), 0u);
}

// Python's zlib and the PNG chunk layout, with nothing of libpng: prints the image as
// "<width> <height>" and the RGBA bytes in hexadecimal.
constexpr const char* kIndependentPngReader = R"(
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'no PNG signature'
pos, idat = 8, b''
while pos < len(data):
    length, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    crc, = struct.unpack('>I', data[pos + 8 + length:pos + 12 + length])
    assert zlib.crc32(kind + body) == crc, 'bad CRC'
    if kind == b'IHDR':
        width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
        assert (depth, colour, interlace) == (8, 6, 0), (depth, colour, interlace)
    elif kind == b'IDAT':
        idat += body
    pos += 12 + length
raw, stride, rows, previous = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
for y in range(height):
    kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - 4] if i >= 4 else 0
        b = previous[i]
        c = previous[i - 4] if i >= 4 else 0
        if kind == 1: line[i] = (line[i] + a) & 255
        elif kind == 2: line[i] = (line[i] + b) & 255
        elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    previous = line
print(width, height)
print(b''.join(rows).hex())
)";

TEST_F(FrozenSnapshotStoreTest, SavedImagesAreStraightAlphaRgbaPngsToAnIndependentReader) {
  PixelImage image = gradient(7, 5, 3);
  // Translucent and transparent pixels: PNG holds colour without the alpha multiplied in.
  auto row = image.row(4);
  const std::uint8_t halfRed[] = {0, 0, 128, 128};  // premultiplied: pure red at half coverage
  std::copy(std::begin(halfRed), std::end(halfRed), row.begin() + 5 * 4);
  std::fill(row.begin() + 6 * 4, row.begin() + 7 * 4, 0);
  ASSERT_TRUE(store().save(image, kPinA));

  const fs::path script = folder() / "read-png.py";
  writeFile(script, kIndependentPngReader);
  const CommandResult read = runCommand("python3 '" + script.string() + "' '" + store().url(kPinA).string() + "'");
  ASSERT_EQ(read.status, 0) << read.output;

  std::string expected = "7 5\n";
  for (std::size_t y = 0; y < image.height(); ++y) {
    const auto pixels = image.row(y);
    for (std::size_t x = 0; x < image.width(); ++x) {
      const std::uint8_t* bgra = pixels.data() + x * 4;
      const bool halfRedPixel = y == 4 && x == 5;
      const std::uint8_t rgba[] = {halfRedPixel ? std::uint8_t{255} : bgra[2], bgra[1], bgra[0], bgra[3]};
      for (std::uint8_t byte : rgba) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", byte);
        expected += hex;
      }
    }
  }
  EXPECT_EQ(read.output, expected + "\n");
  // And libpng reads back the same premultiplied pixels.
  EXPECT_TRUE(store().load(kPinA)->samePixels(image));
}

TEST(PngCoding, ReadsOtherColourTypesIntoPremultipliedPixels) {
  // A 1 x 1 grey PNG without alpha (colour type 0), value 0x80.
  const std::vector<std::uint8_t> grey = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
      0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00, 0x00, 0x3a, 0x7e, 0x9b, 0x55, 0x00,
      0x00, 0x00, 0x0a, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x68, 0x00, 0x00, 0x00, 0x82, 0x00, 0x81,
      0x77, 0xcd, 0x72, 0xb6, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  const auto image = decodePng(grey);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width(), 1u);
  const auto pixel = image->row(0);
  EXPECT_EQ(std::vector<std::uint8_t>(pixel.begin(), pixel.end()), (std::vector<std::uint8_t>{0x80, 0x80, 0x80, 0xff}));
  EXPECT_FALSE(decodePng(std::vector<std::uint8_t>(grey.begin(), grey.begin() + 40)));
  EXPECT_FALSE(decodePng(std::vector<std::uint8_t>{}));
}

}  // namespace
}  // namespace zelvora
