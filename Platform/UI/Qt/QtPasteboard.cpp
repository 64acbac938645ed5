#include "Platform/UI/Qt/QtPasteboard.hpp"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

namespace zelvora::ui::qt {

namespace {

const QString kPng = QStringLiteral("image/png");
const QString kTiff = QStringLiteral("image/tiff");

QByteArray bytesOf(const PasteboardItem& item) {
  return QByteArray(reinterpret_cast<const char*>(item.bytes.data()), static_cast<qsizetype>(item.bytes.size()));
}

PasteboardItem itemOf(PasteboardType type, const QByteArray& bytes) {
  return {type, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

}  // namespace

QtPasteboard::QtPasteboard() {
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &watcher_, [this] { ++changeCount_; });
}

QtPasteboard::~QtPasteboard() = default;

void QtPasteboard::write(const std::vector<PasteboardItem>& items) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (items.empty()) {
    clipboard->clear();
    return;
  }
  auto* data = new QMimeData();
  QList<QUrl> urls;
  for (const auto& item : items) {
    switch (item.type) {
      case PasteboardType::string:
        if (!data->hasText()) data->setText(QString::fromUtf8(bytesOf(item)));
        break;
      case PasteboardType::fileURL: urls.push_back(QUrl::fromEncoded(bytesOf(item))); break;
      case PasteboardType::png:
        if (!data->hasFormat(kPng)) data->setData(kPng, bytesOf(item));
        break;
      case PasteboardType::tiff:
        if (!data->hasFormat(kTiff)) data->setData(kTiff, bytesOf(item));
        break;
    }
  }
  if (!urls.isEmpty()) data->setUrls(urls);
  // The clipboard owns the data from here on.
  clipboard->setMimeData(data);
}

std::vector<PasteboardItem> QtPasteboard::read() const {
  std::vector<PasteboardItem> items;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return items;
  if (data->hasFormat(kPng)) {
    items.push_back(itemOf(PasteboardType::png, data->data(kPng)));
  } else if (data->hasImage()) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (qvariant_cast<QImage>(data->imageData()).save(&buffer, "PNG")) {
      items.push_back(itemOf(PasteboardType::png, png));
    }
  }
  if (data->hasFormat(kTiff)) items.push_back(itemOf(PasteboardType::tiff, data->data(kTiff)));
  if (data->hasUrls()) {
    for (const QUrl& url : data->urls()) items.push_back(itemOf(PasteboardType::fileURL, url.toEncoded()));
  }
  // A URI list also offers itself as text; only text of its own is a string item.
  if (data->hasText() && !data->hasUrls()) items.push_back(itemOf(PasteboardType::string, data->text().toUtf8()));
  return items;
}

}  // namespace zelvora::ui::qt
