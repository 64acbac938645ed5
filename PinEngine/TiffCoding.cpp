#include "PinEngine/TiffCoding.hpp"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace zelvora {
namespace {

// A growing byte buffer that libtiff writes into as if it were a file.
struct MemoryFile {
  std::vector<std::uint8_t> bytes;
  std::size_t offset = 0;
};

MemoryFile& fileOf(thandle_t handle) { return *static_cast<MemoryFile*>(handle); }

tmsize_t readNothing(thandle_t, void*, tmsize_t) { return 0; }

tmsize_t writeBytes(thandle_t handle, void* data, tmsize_t size) {
  if (size < 0) return -1;
  MemoryFile& file = fileOf(handle);
  const auto length = static_cast<std::size_t>(size);
  if (file.offset + length > file.bytes.size()) file.bytes.resize(file.offset + length);
  std::memcpy(file.bytes.data() + file.offset, data, length);
  file.offset += length;
  return size;
}

toff_t seekTo(thandle_t handle, toff_t offset, int whence) {
  MemoryFile& file = fileOf(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = file.offset;
  if (whence == SEEK_END) base = file.bytes.size();
  const std::uint64_t target = base + offset;
  if (target > std::numeric_limits<std::uint32_t>::max()) return static_cast<toff_t>(-1);
  file.offset = static_cast<std::size_t>(target);
  // Seeking past the end and writing leaves the gap zeroed, as a file would.
  if (file.offset > file.bytes.size()) file.bytes.resize(file.offset, 0);
  return file.offset;
}

int closeNothing(thandle_t) { return 0; }
toff_t sizeOf(thandle_t handle) { return fileOf(handle).bytes.size(); }
int mapNothing(thandle_t, void**, toff_t*) { return 0; }
void unmapNothing(thandle_t, void*, toff_t) {}

// libtiff's messages for this one file; the caller's answer (nothing) is the whole report. Returning
// 1 keeps them from the process-wide handlers.
int ignoreMessage(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Releases libtiff's open options on every path out.
struct OpenOptions {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  OpenOptions() {
    if (options == nullptr) return;
    TIFFOpenOptionsSetErrorHandlerExtR(options, ignoreMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreMessage, nullptr);
  }
  ~OpenOptions() { TIFFOpenOptionsFree(options); }
  OpenOptions(const OpenOptions&) = delete;
  OpenOptions& operator=(const OpenOptions&) = delete;
};

// Writes the header and the rows; false when libtiff refuses any of it.
bool writeImage(TIFF* tiff, const PixelImage& image, std::optional<Size> pointSize) {
  const auto width = static_cast<std::uint32_t>(image.width());
  const auto height = static_cast<std::uint32_t>(image.height());
  const std::uint16_t extra[] = {EXTRASAMPLE_ASSOCALPHA};
  bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width) && TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height) &&
            TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4) &&
            TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra) &&
            TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
            TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
            TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE) &&
            TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
            TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
  if (ok && pointSize && pointSize->width > 0 && pointSize->height > 0 && std::isfinite(pointSize->width) &&
      std::isfinite(pointSize->height)) {
    const auto xResolution = static_cast<float>(72.0 * width / pointSize->width);
    const auto yResolution = static_cast<float>(72.0 * height / pointSize->height);
    ok = TIFFSetField(tiff, TIFFTAG_XRESOLUTION, xResolution) && TIFFSetField(tiff, TIFFTAG_YRESOLUTION, yResolution) &&
         TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  }
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
  for (std::uint32_t y = 0; ok && y < height; ++y) {
    const auto source = image.row(y);
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint8_t* bgra = source.data() + x * 4;
      std::uint8_t* rgba = row.data() + x * 4;
      rgba[0] = bgra[2];
      rgba[1] = bgra[1];
      rgba[2] = bgra[0];
      rgba[3] = bgra[3];
    }
    ok = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
  }
  return ok && TIFFWriteDirectory(tiff) == 1;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encodeTiff(const PixelImage& image, std::optional<Size> pointSize) {
  if (image.isEmpty() || image.width() > std::numeric_limits<std::uint32_t>::max() / 4 ||
      image.height() > std::numeric_limits<std::uint32_t>::max()) {
    return std::nullopt;
  }
  OpenOptions options;
  if (options.options == nullptr) return std::nullopt;
  MemoryFile file;
  TIFF* tiff = TIFFClientOpenExt("pasteboard.tiff", "w", &file, readNothing, writeBytes, seekTo, closeNothing, sizeOf,
                                 mapNothing, unmapNothing, options.options);
  if (tiff == nullptr) return std::nullopt;
  const bool written = writeImage(tiff, image, pointSize);
  TIFFClose(tiff);
  if (!written) return std::nullopt;
  return std::move(file.bytes);
}

}  // namespace zelvora
