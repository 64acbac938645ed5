#include "Platform/Desktop/x11/X11SegmentRendering.hpp"

#include <xcb/shm.h>

#include <bit>

namespace zelvora::desktop::x11 {

namespace {

// Premultiplied alpha in the top byte, then red, green and blue: B, G, R, A bytes in the
// little-endian order of the segment.
bool isBGRAWithAlpha(const xcb_render_pictforminfo_t& format) {
  const auto& direct = format.direct;
  return format.type == XCB_RENDER_PICT_TYPE_DIRECT && format.depth == 32 && direct.alpha_shift == 24 &&
         direct.alpha_mask == 0xFF && direct.red_shift == 16 && direct.red_mask == 0xFF && direct.green_shift == 8 &&
         direct.green_mask == 0xFF && direct.blue_shift == 0 && direct.blue_mask == 0xFF;
}

}  // namespace

std::optional<X11SegmentRendering> X11SegmentRendering::make(const X11Connection& connection) {
  auto* raw = connection.raw();
  if (!connection.hasExtension(&xcb_render_id) || !connection.hasExtension(&xcb_shm_id)) return std::nullopt;
  // The segment holds the server's bytes as they are; this side reads them as little-endian words.
  if (std::endian::native != std::endian::little || xcb_get_setup(raw)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
    return std::nullopt;
  }
  const auto shm = connection.reply(xcb_shm_query_version_reply, xcb_shm_query_version(raw));
  if (!shm || !shm->shared_pixmaps || shm->pixmap_format != XCB_IMAGE_FORMAT_Z_PIXMAP) return std::nullopt;
  const auto version = connection.reply(xcb_render_query_version_reply, xcb_render_query_version(raw, 0, 11));
  const auto formats = connection.reply(xcb_render_query_pict_formats_reply, xcb_render_query_pict_formats(raw));
  if (!version || !formats) return std::nullopt;

  std::optional<xcb_render_pictformat_t> target;
  for (auto format = xcb_render_query_pict_formats_formats_iterator(formats.get()); format.rem > 0;
       xcb_render_pictforminfo_next(&format)) {
    if (isBGRAWithAlpha(*format.data)) target = format.data->id;
  }
  if (!target) return std::nullopt;
  std::map<xcb_visualid_t, xcb_render_pictformat_t> byVisual;
  for (auto screen = xcb_render_query_pict_formats_screens_iterator(formats.get()); screen.rem > 0;
       xcb_render_pictscreen_next(&screen)) {
    for (auto depth = xcb_render_pictscreen_depths_iterator(screen.data); depth.rem > 0; xcb_render_pictdepth_next(&depth)) {
      for (auto visual = xcb_render_pictdepth_visuals_iterator(depth.data); visual.rem > 0; xcb_render_pictvisual_next(&visual)) {
        byVisual.emplace(visual.data->visual, visual.data->format);
      }
    }
  }
  return X11SegmentRendering(connection, *target, std::move(byVisual));
}

X11SegmentRendering::Pending X11SegmentRendering::render(const Rectangle& rectangle, const X11SharedSegment& segment) const {
  auto* raw = connection_->raw();
  Pending pending{};
  pending.target = xcb_generate_id(raw);
  pending.sourcePicture = xcb_generate_id(raw);
  pending.targetPicture = xcb_generate_id(raw);
  pending.targetMade = xcb_shm_create_pixmap_checked(raw, pending.target, rectangle.drawable, rectangle.width,
                                                     rectangle.height, 32, segment.id, 0);
  pending.sourcePictureMade =
      xcb_render_create_picture_checked(raw, pending.sourcePicture, rectangle.drawable, formats_.at(rectangle.visual), 0, nullptr);
  pending.targetPictureMade = xcb_render_create_picture_checked(raw, pending.targetPicture, pending.target, target_, 0, nullptr);
  pending.composited = xcb_render_composite_checked(raw, XCB_RENDER_PICT_OP_SRC, pending.sourcePicture, XCB_NONE,
                                                    pending.targetPicture, rectangle.x, rectangle.y, 0, 0, 0, 0,
                                                    rectangle.width, rectangle.height);
  return pending;
}

bool X11SegmentRendering::finish(const Pending& pending) const {
  auto* raw = connection_->raw();
  const bool targetMade = connection_->succeeded(pending.targetMade);
  const bool sourcePictureMade = connection_->succeeded(pending.sourcePictureMade);
  const bool targetPictureMade = connection_->succeeded(pending.targetPictureMade);
  const bool composited = connection_->succeeded(pending.composited);
  // Only what was made is freed: freeing anything else would only bring an error back.
  if (sourcePictureMade) xcb_render_free_picture(raw, pending.sourcePicture);
  if (targetPictureMade) xcb_render_free_picture(raw, pending.targetPicture);
  if (targetMade) xcb_free_pixmap(raw, pending.target);
  return targetMade && sourcePictureMade && targetPictureMade && composited;
}

}  // namespace zelvora::desktop::x11
