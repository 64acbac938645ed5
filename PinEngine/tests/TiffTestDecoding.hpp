// Reads a TIFF back through libtiff's RGBA interface, for tests that check what was encoded:
// premultiplied BGRA pixels, as our images hold them. Test thread only.
#pragma once

#include <tiffio.h>

#include <cstring>
#include <optional>
#include <vector>

#include "Platform/Geometry/PixelImage.hpp"

namespace zelvora::testing {

struct TiffReadBuffer {
  const std::vector<std::uint8_t>* bytes;
  std::size_t offset = 0;
};

inline tmsize_t tiffTestRead(thandle_t handle, void* data, tmsize_t size) {
  auto& buffer = *static_cast<TiffReadBuffer*>(handle);
  const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(size), buffer.bytes->size() - buffer.offset);
  std::memcpy(data, buffer.bytes->data() + buffer.offset, length);
  buffer.offset += length;
  return static_cast<tmsize_t>(length);
}
inline tmsize_t tiffTestWrite(thandle_t, void*, tmsize_t) { return -1; }
inline toff_t tiffTestSeek(thandle_t handle, toff_t offset, int whence) {
  auto& buffer = *static_cast<TiffReadBuffer*>(handle);
  const std::size_t base = whence == SEEK_CUR ? buffer.offset : whence == SEEK_END ? buffer.bytes->size() : 0;
  buffer.offset = std::min<std::size_t>(base + offset, buffer.bytes->size());
  return buffer.offset;
}
inline int tiffTestClose(thandle_t) { return 0; }
inline toff_t tiffTestSize(thandle_t handle) { return static_cast<TiffReadBuffer*>(handle)->bytes->size(); }
inline int tiffTestMap(thandle_t, void**, toff_t*) { return 0; }
inline void tiffTestUnmap(thandle_t, void*, toff_t) {}

// The image the TIFF holds, with its resolution in dots an inch; nothing when libtiff cannot read it.
struct DecodedTiff {
  PixelImage image;
  float xResolution = 0;
  float yResolution = 0;
};

inline std::optional<DecodedTiff> decodeTiffForTest(const std::vector<std::uint8_t>& bytes) {
  TiffReadBuffer buffer{&bytes};
  TIFF* tiff = TIFFClientOpen("test.tiff", "r", &buffer, tiffTestRead, tiffTestWrite, tiffTestSeek, tiffTestClose,
                              tiffTestSize, tiffTestMap, tiffTestUnmap);
  if (tiff == nullptr) return std::nullopt;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  DecodedTiff decoded{PixelImage(width, height)};
  TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &decoded.xResolution);
  TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &decoded.yResolution);
  std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * height);
  const bool read = TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0) == 1;
  TIFFClose(tiff);
  if (!read) return std::nullopt;
  for (std::uint32_t y = 0; y < height; ++y) {
    auto row = decoded.image.row(y);
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t pixel = raster[static_cast<std::size_t>(y) * width + x];
      row[x * 4 + 0] = static_cast<std::uint8_t>(TIFFGetB(pixel));
      row[x * 4 + 1] = static_cast<std::uint8_t>(TIFFGetG(pixel));
      row[x * 4 + 2] = static_cast<std::uint8_t>(TIFFGetR(pixel));
      row[x * 4 + 3] = static_cast<std::uint8_t>(TIFFGetA(pixel));
    }
  }
  return decoded;
}

}  // namespace zelvora::testing
