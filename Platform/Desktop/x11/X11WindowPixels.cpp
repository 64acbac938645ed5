#include "Platform/Desktop/x11/X11WindowPixels.hpp"

#include <xcb/composite.h>
#include <xcb/shm.h>

#include <algorithm>

#include "Platform/Desktop/x11/X11PixelFormat.hpp"

namespace zelvora::desktop::x11 {

namespace {

constexpr int kLargestCoordinate = 32767;
constexpr std::uint32_t kAllPlanes = 0xFFFFFFFF;
// How deep a client may sit below the root (window managers nest a frame or two).
constexpr int kMaximumNesting = 64;
// How many windows' frames are remembered between reads.
constexpr std::size_t kRememberedWindows = 256;
// A shared-memory read comes in this many bands of rows: the server fills the next band while
// this side copies the previous one out (measured: a 1920x1080 read in 4 bands takes about two
// thirds of the time of one request for all of it).
constexpr int kBands = 4;

bool pixelsAre32Bits(const X11Connection& connection, std::uint8_t depth) {
  const auto* setup = xcb_get_setup(connection.raw());
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0; xcb_format_next(&formats)) {
    if (formats.data->depth == depth) return formats.data->bits_per_pixel == 32;
  }
  return false;
}

}  // namespace

X11WindowPixels::X11WindowPixels(const X11Connection& connection, const X11ClientWindows& windows,
                                 X11PixelReadOptions options)
    : connection_(connection), windows_(windows), segments_(X11SharedSegments::make(connection, options.segments)) {
  auto* raw = connection.raw();
  if (connection.hasExtension(&xcb_composite_id)) {
    const auto version = connection.reply(xcb_composite_query_version_reply, xcb_composite_query_version(raw, 0, 4));
    hasComposite_ = version && connection.succeeded(xcb_composite_redirect_subwindows_checked(
                                   raw, connection.root(), XCB_COMPOSITE_REDIRECT_AUTOMATIC));
  }
  if (connection.hasExtension(&xcb_shm_id)) {
    hasSharedMemory_ = connection.reply(xcb_shm_query_version_reply, xcb_shm_query_version(raw)) != nullptr;
  }
  if (hasSharedMemory_ && options.rendersIntoSegments) rendering_ = X11SegmentRendering::make(connection);
}

X11WindowPixels::~X11WindowPixels() {
  segments_->close();
  releaseSegment();
}

void X11WindowPixels::releaseSegment() {
  if (segment_) detachSharedSegment(connection_, *segment_);
  segment_.reset();
}

bool X11WindowPixels::ensureSegment(std::size_t size) {
  if (segment_ && segment_->size >= size) return true;
  releaseSegment();
  segment_ = attachSharedSegment(connection_, size);
  return segment_.has_value();
}

std::optional<std::vector<xcb_window_t>> X11WindowPixels::walkAncestors(xcb_window_t window) const {
  std::vector<xcb_window_t> ancestors;
  for (int level = 0; level < kMaximumNesting; ++level) {
    const auto tree = connection_.reply(xcb_query_tree_reply, xcb_query_tree(connection_.raw(), window));
    if (!tree) return std::nullopt;
    if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) return ancestors;
    window = tree->parent;
    ancestors.push_back(window);
  }
  return std::nullopt;
}

X11WindowPixels::Known X11WindowPixels::known(xcb_window_t window) {
  std::lock_guard lock(knownMutex_);
  const auto found = known_.find(window);
  return found == known_.end() ? Known{} : found->second;
}

void X11WindowPixels::remember(xcb_window_t window, std::optional<Known> known) {
  std::lock_guard lock(knownMutex_);
  if (!known) {
    known_.erase(window);
    return;
  }
  // Windows come and go; a bounded memory of them is enough for the few being read repeatedly.
  if (known_.size() >= kRememberedWindows && !known_.contains(window)) known_.clear();
  known_[window] = std::move(*known);
}

X11WindowPixels::PlaceRequest X11WindowPixels::askPlace(xcb_window_t window, const std::vector<xcb_window_t>& ancestors) {
  // Everything is asked at once: one wait for the client's geometry, its frame, its offset in the
  // frame and the proof that the remembered ancestry still holds.
  auto* raw = connection_.raw();
  PlaceRequest request;
  request.ancestors = ancestors;
  request.frame = ancestors.empty() ? window : ancestors.back();
  request.geometry = xcb_get_geometry(raw, window);
  request.client = xcb_get_window_attributes(raw, window);
  request.frameAttributes = xcb_get_window_attributes(raw, request.frame);
  request.offset = xcb_translate_coordinates(raw, window, request.frame, 0, 0);
  request.trees.push_back(xcb_query_tree(raw, window));
  for (const auto ancestor : ancestors) request.trees.push_back(xcb_query_tree(raw, ancestor));
  return request;
}

Result<X11WindowPixels::Placement, X11WindowPixels::PlaceError> X11WindowPixels::answerPlace(const PlaceRequest& request) {
  const auto geometry = connection_.reply(xcb_get_geometry_reply, request.geometry);
  const auto clientAttributes = connection_.reply(xcb_get_window_attributes_reply, request.client);
  const auto frameAttributes = connection_.reply(xcb_get_window_attributes_reply, request.frameAttributes);
  const auto offset = connection_.reply(xcb_translate_coordinates_reply, request.offset);
  bool ancestryHolds = true;
  for (std::size_t index = 0; index < request.trees.size(); ++index) {
    const auto tree = connection_.reply(xcb_query_tree_reply, request.trees[index]);
    const xcb_window_t expected = index < request.ancestors.size() ? request.ancestors[index] : connection_.root();
    if (!tree || tree->parent != expected) ancestryHolds = false;
  }
  if (!geometry || !clientAttributes) return tl::unexpected(connection_.hasFailed() ? PlaceError::failed : PlaceError::gone);
  if (!ancestryHolds || !frameAttributes || !offset) return tl::unexpected(PlaceError::reframed);
  // The server keeps drawing coordinates in 16 signed bits: pixels of a frame beyond them are
  // never drawn, and reading them answers nothing but zeros.
  if (offset->dst_x < 0 || offset->dst_y < 0 || offset->dst_x + geometry->width > kLargestCoordinate ||
      offset->dst_y + geometry->height > kLargestCoordinate) {
    return tl::unexpected(PlaceError::failed);
  }
  return Placement{request.frame,
                   Area{XCB_NONE, offset->dst_x, offset->dst_y, geometry->width, geometry->height,
                        connection_.visual(frameAttributes->visual), connection_.depthOf(frameAttributes->visual)},
                   clientAttributes->map_state == XCB_MAP_STATE_VIEWABLE};
}

X11WindowPixels::Attempt X11WindowPixels::readWhereItWas(xcb_window_t window, const Known& known) {
  const auto& was = *known.placement;
  auto* raw = connection_.raw();
  auto area = was.area;
  area.drawable = xcb_generate_id(raw);
  // The pixels are asked for and the place is checked in the same wait, on the guess that the
  // window is where it was at the previous read; only the pixels of a right guess are taken.
  const auto named = xcb_composite_name_window_pixmap_checked(raw, was.frame, area.drawable);
  // Pixels drawn into a lent segment are asked for before the place, whose answer then also says
  // that they are drawn; bands after it, so that this side copies the first band out while the
  // server still fills the next.
  auto rendered = requestRendered(area);
  const auto request = askPlace(window, known.ancestors);
  std::unique_lock segmentLock(mutex_, std::defer_lock);
  std::vector<Band> bands;
  // Bands are copied as 32-bit pixels: other depths are left to read(), which refuses them.
  if (!rendered && pixelsAre32Bits(connection_, area.depth)) {
    segmentLock.lock();
    if (ensureSegment(std::size_t{area.width} * area.height * 4)) bands = requestBands(area);
  }
  auto placement = answerPlace(request);
  const bool isWhereItWas = placement && *placement == was;
  std::optional<Result<PixelImage, PixelReadError>> pixels;
  if (rendered && isWhereItWas) {
    pixels = collectRendered(area, std::move(*rendered));
  } else if (!bands.empty() && isWhereItWas) {
    pixels = collectBands(area, bands);
  } else {
    // Not read, or read but not taken: what the read made is still freed, and its replies
    // collected so that none is left waiting.
    if (rendered) rendering_->finish(rendered->pending);
    for (const auto& band : bands) connection_.reply(xcb_shm_get_image_reply, band.cookie);
  }
  // Known without waiting: the server has answered a later request.
  const bool wasNamed = connection_.succeeded(named);
  if (wasNamed) xcb_free_pixmap(raw, area.drawable);
  connection_.flush();
  if (!pixels || !*pixels || !wasNamed) return Attempt{std::move(placement), std::nullopt};
  return Attempt{std::move(placement), std::move(**pixels)};
}

std::optional<X11WindowPixels::Rendered> X11WindowPixels::requestRendered(const Area& area) {
  if (!rendering_ || area.visual == nullptr || !rendering_->renders(area.visual->visual_id)) return std::nullopt;
  auto lease = segments_->lend(std::size_t{area.width} * area.height * 4);
  if (!lease) return std::nullopt;
  const auto pending = rendering_->render(
      X11SegmentRendering::Rectangle{area.drawable, area.visual->visual_id, area.x, area.y, area.width, area.height},
      lease->segment());
  return Rendered{std::move(lease), pending};
}

Result<PixelImage, PixelReadError> X11WindowPixels::collectRendered(const Area& area, Rendered rendered) {
  if (!rendering_->finish(rendered.pending)) return tl::unexpected(PixelReadError::failed);
  const auto& segment = rendered.lease->segment();
  const std::size_t rowBytes = std::size_t{area.width} * 4;
  // The image holds the segment; it goes back to the pool when the last holder of the image goes.
  return std::move(*PixelImage::adoptForeign(area.width, area.height, rowBytes, segment.memory,
                                             rowBytes * area.height, std::move(rendered.lease)));
}

Result<PixelImage, PixelReadError> X11WindowPixels::readFrame(const Area& area) {
  if (auto rendered = requestRendered(area)) {
    // Nothing answers the drawing itself: a round trip says that the server has done it.
    connection_.roundTrip();
    return collectRendered(area, std::move(*rendered));
  }
  return read(area);
}

Result<PixelImage, PixelReadError> X11WindowPixels::readWindow(xcb_window_t window) {
  if (!hasComposite_) return tl::unexpected(PixelReadError::notRedirected);
  auto knownWindow = known(window);
  Result<Placement, PlaceError> placement = tl::unexpected(PlaceError::reframed);
  if (knownWindow.placement && knownWindow.placement->isViewable && hasSharedMemory_) {
    auto attempt = readWhereItWas(window, knownWindow);
    if (attempt.pixels) return std::move(*attempt.pixels);
    placement = std::move(attempt.placement);
  } else {
    placement = answerPlace(askPlace(window, knownWindow.ancestors));
  }
  if (!placement && placement.error() == PlaceError::reframed) {
    // Not where it was (or never read): walk up to its frame again, and try once more.
    auto ancestors = walkAncestors(window);
    if (ancestors) knownWindow.ancestors = *ancestors;
    placement = ancestors ? answerPlace(askPlace(window, *ancestors)) : tl::unexpected(PlaceError::gone);
  }
  if (!placement) {
    remember(window, std::nullopt);
    if (placement.error() == PlaceError::failed || connection_.hasFailed()) return tl::unexpected(PixelReadError::failed);
    return tl::unexpected(PixelReadError::windowGone);
  }
  knownWindow.placement = *placement;
  remember(window, knownWindow);
  // A minimised client is unmapped inside a frame that may still be mapped: neither has its pixels.
  if (!placement->isViewable) return tl::unexpected(PixelReadError::notShown);

  // The frame's pixmap is named and read without waiting in between; whether the naming worked is
  // known once the read's answer is in (a failed naming fails the read too).
  auto* raw = connection_.raw();
  auto area = placement->area;
  area.drawable = xcb_generate_id(raw);
  const auto named = xcb_composite_name_window_pixmap_checked(raw, placement->frame, area.drawable);
  auto image = readFrame(area);
  if (!connection_.succeeded(named)) {
    remember(window, std::nullopt);
    // What the read made in the server is freed now, not with whatever request comes next.
    connection_.flush();
    return tl::unexpected(connection_.hasFailed() ? PixelReadError::failed : PixelReadError::windowGone);
  }
  xcb_free_pixmap(raw, area.drawable);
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
    if (ensureSegment(std::size_t{area.width} * area.height * 4)) return collectBands(area, requestBands(area));
  }
  return readInReply(area);
}

std::vector<X11WindowPixels::Band> X11WindowPixels::requestBands(const Area& area) {
  const std::size_t rowBytes = std::size_t{area.width} * 4;
  const int bandRows = (area.height + kBands - 1) / kBands;
  std::vector<Band> bands;
  for (int top = 0; top < area.height; top += bandRows) {
    const auto rows = static_cast<std::uint16_t>(std::min<int>(bandRows, area.height - top));
    const auto cookie = xcb_shm_get_image(connection_.raw(), area.drawable, area.x, static_cast<std::int16_t>(area.y + top),
                                          area.width, rows, kAllPlanes, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_->id,
                                          static_cast<std::uint32_t>(top * rowBytes));
    bands.push_back(Band{static_cast<std::uint16_t>(top), rows, cookie});
  }
  connection_.flush();
  return bands;
}

Result<PixelImage, PixelReadError> X11WindowPixels::collectBands(const Area& area, const std::vector<Band>& bands) {
  const std::size_t rowBytes = std::size_t{area.width} * 4;
  const bool lsbFirst = xcb_get_setup(connection_.raw())->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  const auto layout = PixelLayout::of(area.visual, area.depth, lsbFirst);
  PixelBytes bytes(rowBytes * area.height);
  bool complete = true;
  for (const auto& band : bands) {
    // Every reply is read, also after a failed band, so that none is left waiting.
    if (!connection_.reply(xcb_shm_get_image_reply, band.cookie)) complete = false;
    if (complete) convertRows(segment_->memory + band.top * rowBytes, rowBytes, area.width, band.rows, layout, bytes.data() + band.top * rowBytes);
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
