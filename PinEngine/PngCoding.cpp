#include "PinEngine/PngCoding.hpp"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <limits>

namespace zelvora {
namespace {

// Feeds libpng from a byte buffer; running out of bytes is a libpng error.
struct MemoryReader {
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
};

void readFromMemory(png_structp png, png_bytep target, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (length > reader->bytes.size() - reader->offset) png_error(png, "truncated");
  std::memcpy(target, reader->bytes.data() + reader->offset, length);
  reader->offset += length;
}

// libpng reports through these; the caller's answer (nothing) is the whole report.
[[noreturn]] void abandonRead(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

// Reads the chunks up to the pixels, which checks the header's size against the user limits. Only
// trivially destructible locals live here, as libpng leaves by longjmp on any error.
bool readHeader(png_structp png, png_infop info, MemoryReader* reader) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
  png_set_read_fn(png, reader, readFromMemory);
  png_read_info(png, info);
  return true;
}

// Whether the PNG header is sound and claims no side longer than kMaxPngSide. Checked before the
// pixels are decoded, because decoding allocates the whole image first: a damaged or hostile file
// claiming 100000 x 100000 pixels would otherwise ask for 40 GB.
bool headerWithinLimits(std::span<const std::uint8_t> bytes) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, abandonRead, ignoreWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  MemoryReader reader{bytes};
  const bool within = info != nullptr && readHeader(png, info, &reader);
  png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  return within;
}

// Releases the simplified-API state on every path out.
struct PngImage {
  png_image image{};
  PngImage() { image.version = PNG_IMAGE_VERSION; }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

// Straight colour from premultiplied colour, rounded to nearest.
std::uint8_t unpremultiplied(std::uint8_t colour, std::uint8_t alpha) {
  if (alpha == 0) return 0;
  const unsigned value = (static_cast<unsigned>(colour) * 255u + alpha / 2u) / alpha;
  return static_cast<std::uint8_t>(value > 255u ? 255u : value);
}

std::uint8_t premultiplied(std::uint8_t colour, std::uint8_t alpha) {
  return static_cast<std::uint8_t>((static_cast<unsigned>(colour) * alpha + 127u) / 255u);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encodePng(const PixelImage& image) {
  if (image.isEmpty() || image.width() > std::numeric_limits<png_uint_32>::max() ||
      image.height() > std::numeric_limits<png_uint_32>::max()) {
    return std::nullopt;
  }
  const std::size_t rowBytes = image.width() * PixelImage::kBytesPerPixel;
  std::vector<std::uint8_t> straight(rowBytes * image.height());
  for (std::size_t y = 0; y < image.height(); ++y) {
    const std::span<const std::uint8_t> source = image.row(y);
    std::uint8_t* target = straight.data() + y * rowBytes;
    for (std::size_t x = 0; x < rowBytes; x += 4) {
      const std::uint8_t alpha = source[x + 3];
      if (alpha == 255) {
        std::memcpy(target + x, source.data() + x, 4);
        continue;
      }
      target[x + 0] = unpremultiplied(source[x + 0], alpha);
      target[x + 1] = unpremultiplied(source[x + 1], alpha);
      target[x + 2] = unpremultiplied(source[x + 2], alpha);
      target[x + 3] = alpha;
    }
  }

  PngImage png;
  png.image.width = static_cast<png_uint_32>(image.width());
  png.image.height = static_cast<png_uint_32>(image.height());
  png.image.format = PNG_FORMAT_BGRA;
  if (rowBytes > static_cast<std::size_t>(std::numeric_limits<png_int_32>::max())) return std::nullopt;
  // The simplified API counts the row stride in components; with 8-bit components that is bytes.
  const auto rowStride = static_cast<png_int_32>(rowBytes);
  png_alloc_size_t size = 0;
  // First ask for the size, then write into a buffer of exactly that size.
  if (!png_image_write_to_memory(&png.image, nullptr, &size, 0, straight.data(), rowStride, nullptr)) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(size);
  if (!png_image_write_to_memory(&png.image, bytes.data(), &size, 0, straight.data(), rowStride, nullptr)) {
    return std::nullopt;
  }
  bytes.resize(size);
  return bytes;
}

std::optional<PixelImage> decodePng(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || !headerWithinLimits(bytes)) return std::nullopt;
  PngImage png;
  if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size())) return std::nullopt;
  png.image.format = PNG_FORMAT_BGRA;
  PixelImage image(png.image.width, png.image.height);
  if (image.isEmpty()) return std::nullopt;
  if (!png_image_finish_read(&png.image, nullptr, image.bytes().data(), static_cast<png_int_32>(image.bytesPerRow()),
                             nullptr)) {
    return std::nullopt;
  }
  for (std::size_t y = 0; y < image.height(); ++y) {
    std::span<std::uint8_t> row = image.row(y);
    for (std::size_t x = 0; x < row.size(); x += 4) {
      const std::uint8_t alpha = row[x + 3];
      if (alpha == 255) continue;
      row[x + 0] = premultiplied(row[x + 0], alpha);
      row[x + 1] = premultiplied(row[x + 1], alpha);
      row[x + 2] = premultiplied(row[x + 2], alpha);
    }
  }
  return image;
}

}  // namespace zelvora
