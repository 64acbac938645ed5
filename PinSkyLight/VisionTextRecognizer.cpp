#include "PinSkyLight/VisionTextRecognizer.hpp"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "Platform/Runtime/CallOn.hpp"

namespace zelvora {
namespace {

// Simplified Chinese first, then English.
constexpr const char* kLanguages = "chi_sim+eng";

// Smaller parts of a window hold no readable line.
constexpr double kMinimumSide = 2;

// A recognised image as the engine reads it: 8-bit luminance, the premultiplied pixels laid over
// white so that transparent parts read as background.
std::vector<std::uint8_t> luminanceOverWhite(const PixelImage& image) {
  std::vector<std::uint8_t> grey(image.width() * image.height());
  std::uint8_t* out = grey.data();
  for (std::size_t y = 0; y < image.height(); ++y) {
    const std::uint8_t* pixel = image.row(y).data();
    for (std::size_t x = 0; x < image.width(); ++x, pixel += 4, ++out) {
      const unsigned background = 255u - pixel[3];
      const unsigned blue = pixel[0] + background;
      const unsigned green = pixel[1] + background;
      const unsigned red = pixel[2] + background;
      *out = static_cast<std::uint8_t>(std::min(255u, (77u * red + 150u * green + 29u * blue + 128u) >> 8));
    }
  }
  return grey;
}

std::string trimmedLine(const char* text) {
  std::string line(text);
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ' || line.back() == '\r')) {
    line.pop_back();
  }
  return line;
}

}  // namespace

VisionTextRecognizer::VisionTextRecognizer(runtime::Env& env) : env_(env) {}

VisionTextRecognizer::~VisionTextRecognizer() = default;

runtime::Async<std::vector<RecognizedText>> VisionTextRecognizer::recognize(CapturedFrame frame, Rect rect) {
  auto work = [this, frame = std::move(frame), rect] { return recognizeNow(frame, rect); };
  co_return co_await runtime::callOn(env_.concurrent(), std::move(work));
}

std::vector<RecognizedText> VisionTextRecognizer::recognizeNow(const CapturedFrame& frame, const Rect& rect) {
  const Rect area = rect.intersection(frame.region);
  const double scale = frame.pixelScale();
  if (area.isNull() || area.width() < kMinimumSide || area.height() < kMinimumSide || !(scale > 0)) {
    return {};
  }
  const Rect pixels = Rect(scale * (area.minX() - frame.region.minX()), scale * (area.minY() - frame.region.minY()),
                           scale * area.width(), scale * area.height())
                          .integral();
  const ImageRef image = frame.cropped(pixels, area).makeImage(std::nullopt);
  if (!image || image->isEmpty()) {
    return {};
  }
  Engine engine = takeEngine();
  if (!engine) {
    return {};
  }

  const std::vector<std::uint8_t> grey = luminanceOverWhite(*image);
  const int width = static_cast<int>(image->width());
  const int height = static_cast<int>(image->height());
  engine->SetImage(grey.data(), width, height, 1, width);
  // Screen text stands at about 72 dots per inch and point.
  engine->SetSourceResolution(static_cast<int>(std::lround(72 * scale)));

  std::vector<RecognizedText> lines;
  if (engine->Recognize(nullptr) == 0) {
    std::unique_ptr<tesseract::ResultIterator> iterator(engine->GetIterator());
    const auto level = tesseract::RIL_TEXTLINE;
    if (iterator && !iterator->Empty(level)) {
      do {
        std::unique_ptr<char[]> text(iterator->GetUTF8Text(level));
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!text || !iterator->BoundingBox(level, &left, &top, &right, &bottom)) {
          continue;
        }
        std::string line = trimmedLine(text.get());
        if (line.empty()) {
          continue;
        }
        // The box normalised to the image with its origin at the bottom left.
        const Rect normalized(static_cast<double>(left) / width, 1.0 - static_cast<double>(bottom) / height,
                              static_cast<double>(right - left) / width, static_cast<double>(bottom - top) / height);
        lines.push_back(RecognizedText{std::move(line), windowRect(normalized, area)});
      } while (iterator->Next(level));
    }
  }
  engine->Clear();
  giveBack(std::move(engine));
  return lines;
}

Rect VisionTextRecognizer::windowRect(const Rect& box, const Rect& area) {
  return Rect(area.minX() + box.minX() * area.width(), area.minY() + (1 - box.maxY()) * area.height(),
              box.width() * area.width(), box.height() * area.height());
}

VisionTextRecognizer::Engine VisionTextRecognizer::takeEngine() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      Engine engine = std::move(idle_.back());
      idle_.pop_back();
      return engine;
    }
  }
  // Dictionaries correct what was read towards known words; recognition here reports what the
  // pixels show.
  std::vector<std::string> names = {"load_system_dawg", "load_freq_dawg", "debug_file"};
  std::vector<std::string> values = {"0", "0", "/dev/null"};
  auto engine = std::make_unique<tesseract::TessBaseAPI>();
  if (engine->Init(nullptr, kLanguages, tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) != 0) {
    return nullptr;
  }
  engine->SetPageSegMode(tesseract::PSM_AUTO);
  return engine;
}

void VisionTextRecognizer::giveBack(Engine engine) {
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(engine));
}

}  // namespace zelvora
