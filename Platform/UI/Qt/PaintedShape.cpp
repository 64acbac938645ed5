#include "Platform/UI/Qt/PaintedShape.hpp"

#include <vector>

namespace zelvora::ui::qt {

namespace {

// Pixels from this alpha on count as painted; fainter edges are left out rather than shown dark.
constexpr int kPaintedAlpha = 128;

struct Run {
  int left;
  int width;
  friend bool operator==(const Run&, const Run&) = default;
};

std::vector<Run> runsOf(const QImage& image, int y) {
  std::vector<Run> runs;
  const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
  int x = 0;
  const int width = image.width();
  while (x < width) {
    while (x < width && qAlpha(row[x]) < kPaintedAlpha) ++x;
    const int start = x;
    while (x < width && qAlpha(row[x]) >= kPaintedAlpha) ++x;
    if (x > start) runs.push_back({start, x - start});
  }
  return runs;
}

}  // namespace

QRegion paintedRegion(const QImage& source) {
  const bool argb = source.format() == QImage::Format_ARGB32_Premultiplied || source.format() == QImage::Format_ARGB32;
  const QImage image = argb ? source : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  std::vector<QRect> rects;
  std::vector<Run> band;
  int bandTop = 0;
  auto closeBand = [&](int bottom) {
    for (const Run& run : band) rects.emplace_back(run.left, bandTop, run.width, bottom - bandTop);
  };
  for (int y = 0; y < image.height(); ++y) {
    std::vector<Run> runs = runsOf(image, y);
    if (y > 0 && runs == band) continue;
    closeBand(y);
    band = std::move(runs);
    bandTop = y;
  }
  closeBand(image.height());
  QRegion region;
  // The bands are sorted top to bottom and each one left to right, as setRects wants them.
  if (!rects.empty()) region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}

}  // namespace zelvora::ui::qt
