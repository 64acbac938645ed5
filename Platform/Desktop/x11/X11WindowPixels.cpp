#include "Platform/Desktop/x11/X11WindowPixels.hpp"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/composite.h>
#include <xcb/shm.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace zelvora::desktop::x11 {

namespace {

constexpr std::uint32_t kAllPlanes = 0xFFFFFFFF;
constexpr std::uint32_t kOpaque = 0xFF000000;
// A shared-memory read comes in this many bands of rows (see readShared).
constexpr int kBands = 4;

bool extensionPresent(const X11Connection& connection, xcb_extension_t* extension) {
  const auto* data = xcb_get_extension_data(connection.raw(), extension);
  return data != nullptr && data->present;
}

bool pixelsAre32Bits(const X11Connection& connection, std::uint8_t depth) {
  const auto* setup = xcb_get_setup(connection.raw());
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0; xcb_format_next(&formats)) {
    if (formats.data->depth == depth) return formats.data->bits_per_pixel == 32;
  }
  return false;
}

std::uint32_t channel(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  const auto shift = std::countr_zero(mask);
  const auto bits = std::popcount(mask);
  const std::uint32_t value = (pixel & mask) >> shift;
  if (bits >= 8) return value >> (bits - 8);
  // Fewer than 8 bits: spread them over the whole byte.
  return (value * 255u) / ((1u << bits) - 1u);
}

}  // namespace

PixelLayout PixelLayout::of(const xcb_visualtype_t* visual, std::uint8_t depth, bool sourceIsLSBFirst) {
  PixelLayout layout;
  layout.red = visual ? visual->red_mask : 0xFF0000;
  layout.green = visual ? visual->green_mask : 0xFF00;
  layout.blue = visual ? visual->blue_mask : 0xFF;
  layout.hasAlpha = depth == 32;
  layout.alpha = layout.hasAlpha ? ~(layout.red | layout.green | layout.blue) : 0;
  layout.swapsBytes = sourceIsLSBFirst != (std::endian::native == std::endian::little);
  layout.isBGRA = layout.red == 0xFF0000 && layout.green == 0xFF00 && layout.blue == 0xFF && !layout.swapsBytes &&
                  (!layout.hasAlpha || layout.alpha == 0xFF000000);
  return layout;
}

void convertRows(const std::uint8_t* source, std::size_t sourceBytesPerRow, std::size_t width, std::size_t rows,
                 const PixelLayout& layout, std::uint8_t* destination) {
  const std::size_t rowBytes = width * 4;
  for (std::size_t y = 0; y < rows; ++y) {
    const auto* from = source + y * sourceBytesPerRow;
    auto* to = destination + y * rowBytes;
    if (layout.isBGRA && layout.hasAlpha) {
      std::memcpy(to, from, rowBytes);
    } else if (layout.isBGRA) {
      // The bytes are B, G, R and padding already: one pass copies them and makes the padding
      // opaque (a loop the compiler turns into vector instructions).
      for (std::size_t x = 0; x < width; ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, from + 4 * x, 4);
        pixel |= kOpaque;
        std::memcpy(to + 4 * x, &pixel, 4);
      }
    } else {
      for (std::size_t x = 0; x < width; ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, from + 4 * x, 4);
        if (layout.swapsBytes) pixel = __builtin_bswap32(pixel);
        to[4 * x + 0] = static_cast<std::uint8_t>(channel(pixel, layout.blue));
        to[4 * x + 1] = static_cast<std::uint8_t>(channel(pixel, layout.green));
        to[4 * x + 2] = static_cast<std::uint8_t>(channel(pixel, layout.red));
        to[4 * x + 3] = layout.hasAlpha ? static_cast<std::uint8_t>(channel(pixel, layout.alpha)) : 0xFF;
      }
    }
  }
}

PixelImage convertPixels(const std::uint8_t* source, std::size_t sourceBytesPerRow, std::size_t width, std::size_t height,
                         const xcb_visualtype_t* visual, std::uint8_t depth, bool sourceIsLSBFirst) {
  std::vector<std::uint8_t> bytes(width * 4 * height);
  convertRows(source, sourceBytesPerRow, width, height, PixelLayout::of(visual, depth, sourceIsLSBFirst), bytes.data());
  return std::move(*PixelImage::adopt(width, height, width * 4, std::move(bytes)));
}

X11WindowPixels::X11WindowPixels(const X11Connection& connection, const X11ClientWindows& windows)
    : connection_(connection), windows_(windows) {
  auto* raw = connection.raw();
  if (extensionPresent(connection, &xcb_composite_id)) {
    const auto version = connection.reply(xcb_composite_query_version_reply, xcb_composite_query_version(raw, 0, 4));
    hasComposite_ = version && connection.succeeded(xcb_composite_redirect_subwindows_checked(
                                   raw, connection.root(), XCB_COMPOSITE_REDIRECT_AUTOMATIC));
  }
  if (extensionPresent(connection, &xcb_shm_id)) {
    hasSharedMemory_ = connection.reply(xcb_shm_query_version_reply, xcb_shm_query_version(raw)) != nullptr;
  }
}

X11WindowPixels::~X11WindowPixels() { releaseSegment(); }

void X11WindowPixels::releaseSegment() {
  if (segment_.id != 0) {
    xcb_shm_detach(connection_.raw(), segment_.id);
    connection_.flush();
  }
  if (segment_.memory != nullptr) shmdt(segment_.memory);
  segment_ = {};
}

bool X11WindowPixels::ensureSegment(std::size_t size) {
  if (segment_.id != 0 && segment_.size >= size) return true;
  releaseSegment();
  const int shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  if (shmid < 0) return false;
  void* memory = shmat(shmid, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(shmid, IPC_RMID, nullptr);
    return false;
  }
  const auto id = xcb_generate_id(connection_.raw());
  const bool attached = connection_.succeeded(xcb_shm_attach_checked(connection_.raw(), id, static_cast<std::uint32_t>(shmid), 0));
  // Marked for removal now: the segment goes away once both sides have detached, even after a crash.
  shmctl(shmid, IPC_RMID, nullptr);
  if (!attached) {
    shmdt(memory);
    return false;
  }
  segment_ = Segment{id, static_cast<std::uint8_t*>(memory), size};
  return true;
}

Result<PixelImage, PixelReadError> X11WindowPixels::readWindow(xcb_window_t window) {
  if (!hasComposite_) return tl::unexpected(PixelReadError::notRedirected);
  const auto frame = windows_.topLevel(window);
  if (!frame) return tl::unexpected(connection_.hasFailed() ? PixelReadError::failed : PixelReadError::windowGone);
  auto* raw = connection_.raw();
  const auto geometryCookie = xcb_get_geometry(raw, window);
  const auto offsetCookie = xcb_translate_coordinates(raw, window, *frame, 0, 0);
  const auto frameCookie = xcb_get_window_attributes(raw, *frame);
  const auto clientCookie = xcb_get_window_attributes(raw, window);
  const auto geometry = connection_.reply(xcb_get_geometry_reply, geometryCookie);
  const auto offset = connection_.reply(xcb_translate_coordinates_reply, offsetCookie);
  const auto frameAttributes = connection_.reply(xcb_get_window_attributes_reply, frameCookie);
  const auto clientAttributes = connection_.reply(xcb_get_window_attributes_reply, clientCookie);
  if (!geometry || !offset || !frameAttributes || !clientAttributes) {
    return tl::unexpected(connection_.hasFailed() ? PixelReadError::failed : PixelReadError::windowGone);
  }
  // A minimised client is unmapped inside a frame that may still be mapped: neither has its pixels.
  if (clientAttributes->map_state != XCB_MAP_STATE_VIEWABLE) return tl::unexpected(PixelReadError::notShown);

  const auto pixmap = xcb_generate_id(raw);
  if (!connection_.succeeded(xcb_composite_name_window_pixmap_checked(raw, *frame, pixmap))) {
    return tl::unexpected(connection_.hasFailed() ? PixelReadError::failed : PixelReadError::windowGone);
  }
  const Area area{pixmap, offset->dst_x, offset->dst_y, geometry->width, geometry->height,
                  connection_.visual(frameAttributes->visual), connection_.depthOf(frameAttributes->visual)};
  auto image = read(area);
  xcb_free_pixmap(raw, pixmap);
  connection_.flush();
  return image;
}

Result<PixelImage, PixelReadError> X11WindowPixels::readRoot(const Rect& requested) {
  const auto& screen = connection_.screen();
  const auto geometry = connection_.reply(xcb_get_geometry_reply, xcb_get_geometry(connection_.raw(), connection_.root()));
  if (!geometry) return tl::unexpected(PixelReadError::failed);
  const auto area = requested.integral().intersection(Rect(0, 0, geometry->width, geometry->height));
  if (area.isEmpty()) return PixelImage();
  return read(Area{connection_.root(), static_cast<std::int16_t>(area.minX()), static_cast<std::int16_t>(area.minY()),
                   static_cast<std::uint16_t>(area.width()), static_cast<std::uint16_t>(area.height()),
                   connection_.visual(screen.root_visual), screen.root_depth});
}

Result<PixelImage, PixelReadError> X11WindowPixels::read(const Area& area) {
  if (area.width == 0 || area.height == 0) return PixelImage();
  if (!pixelsAre32Bits(connection_, area.depth)) return tl::unexpected(PixelReadError::unsupportedFormat);
  if (hasSharedMemory_) {
    std::lock_guard lock(mutex_);
    if (ensureSegment(std::size_t{area.width} * area.height * 4)) return readShared(area);
  }
  return readInReply(area);
}

Result<PixelImage, PixelReadError> X11WindowPixels::readShared(const Area& area) {
  // The server copies band after band into the segment while this thread converts the bands
  // already there, so the two copies overlap instead of following each other.
  const std::size_t rowBytes = std::size_t{area.width} * 4;
  const std::uint16_t bandRows = static_cast<std::uint16_t>((area.height + kBands - 1) / kBands);
  struct Band {
    std::uint16_t top, rows;
    xcb_shm_get_image_cookie_t cookie;
  };
  std::vector<Band> bands;
  for (std::uint16_t top = 0; top < area.height; top = static_cast<std::uint16_t>(top + bandRows)) {
    const auto rows = static_cast<std::uint16_t>(std::min<int>(bandRows, area.height - top));
    const auto cookie = xcb_shm_get_image(connection_.raw(), area.drawable, area.x, static_cast<std::int16_t>(area.y + top),
                                          area.width, rows, kAllPlanes, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_.id,
                                          static_cast<std::uint32_t>(top * rowBytes));
    bands.push_back(Band{top, rows, cookie});
  }
  connection_.flush();
  const bool lsbFirst = xcb_get_setup(connection_.raw())->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  const auto layout = PixelLayout::of(area.visual, area.depth, lsbFirst);
  std::vector<std::uint8_t> bytes(rowBytes * area.height);
  bool complete = true;
  for (const auto& band : bands) {
    // Every reply is read, also after a failed band, so that none is left waiting.
    if (!connection_.reply(xcb_shm_get_image_reply, band.cookie)) complete = false;
    if (complete) {
      convertRows(segment_.memory + band.top * rowBytes, rowBytes, area.width, band.rows, layout,
                  bytes.data() + band.top * rowBytes);
    }
  }
  if (!complete) return tl::unexpected(PixelReadError::failed);
  return std::move(*PixelImage::adopt(area.width, area.height, rowBytes, std::move(bytes)));
}

Result<PixelImage, PixelReadError> X11WindowPixels::readInReply(const Area& area) {
  const auto cookie = xcb_get_image(connection_.raw(), XCB_IMAGE_FORMAT_Z_PIXMAP, area.drawable, area.x, area.y,
                                    area.width, area.height, kAllPlanes);
  const auto reply = connection_.reply(xcb_get_image_reply, cookie);
  if (!reply) return tl::unexpected(PixelReadError::failed);
  const auto length = static_cast<std::size_t>(xcb_get_image_data_length(reply.get()));
  if (length < std::size_t{area.width} * area.height * 4) return tl::unexpected(PixelReadError::failed);
  const bool lsbFirst = xcb_get_setup(connection_.raw())->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  return convertPixels(xcb_get_image_data(reply.get()), std::size_t{area.width} * 4, area.width, area.height, area.visual,
                       area.depth, lsbFirst);
}

}  // namespace zelvora::desktop::x11
