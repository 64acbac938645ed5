#include "Platform/UI/Qt/QtTextMeasurer.hpp"

#include <QApplication>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <cmath>

#include "Platform/UI/Qt/QtPaintConversions.hpp"

namespace zelvora::ui::qt {

namespace {
// Wide enough for any line we show unwrapped.
constexpr double kUnbounded = 1e7;
}  // namespace

Size QtTextMeasurer::size(std::string_view utf8, const FontSpec& font, std::optional<double> maxWidth) const {
  const QFontMetricsF metrics(toQFont(font));
  const QString string = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  const int flags = maxWidth ? Qt::TextWordWrap : 0;
  const QRectF box = metrics.boundingRect(QRectF(0, 0, maxWidth.value_or(kUnbounded), kUnbounded), flags, string);
  return {std::ceil(box.width()), std::ceil(box.height())};
}

std::optional<double> QtTextMeasurer::popUpChromeWidth(const FontSpec& font) const {
  QStyle* style = QApplication::style();
  if (!style) return std::nullopt;
  // As QComboBox sizes itself: its widest text in the style's combo box chrome.
  QStyleOptionComboBox option;
  option.fontMetrics = QFontMetrics(toQFont(font));
  option.frame = true;
  option.editable = false;
  const QSize contents(0, option.fontMetrics.height());
  return double(style->sizeFromContents(QStyle::CT_ComboBox, &option, contents, nullptr).width());
}

}  // namespace zelvora::ui::qt
