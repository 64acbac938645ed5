// EngineServices: the ports the pin engine works through (window list, element tree, the optional
// web element locator, capture and the optional text recognizer), built once by the shell and
// handed to the coordinator, which gives a copy to every pin runtime. Copies share the same
// implementations. A plain value; any thread.
#pragma once

#include <memory>

#include "PinCore/CapturePorts.hpp"
#include "PinCore/ElementPorts.hpp"
#include "PinCore/TextRecognizing.hpp"
#include "PinCore/WindowPorts.hpp"

namespace zelvora {

struct EngineServices {
  std::shared_ptr<WindowDirectory> windows;
  std::shared_ptr<ElementTree> elements;
  // Absent when no web element locator is available: no web element or page area is found then.
  std::shared_ptr<WebElementLocating> webElements;
  std::shared_ptr<CaptureProvider> capture;
  // Absent when text cannot be recognised: runtimes then never follow text.
  std::shared_ptr<TextRecognizing> textRecognizer;

  // The optional ports come last.
  EngineServices(std::shared_ptr<WindowDirectory> windows, std::shared_ptr<ElementTree> elements,
                 std::shared_ptr<CaptureProvider> capture, std::shared_ptr<TextRecognizing> textRecognizer = nullptr,
                 std::shared_ptr<WebElementLocating> webElements = nullptr)
      : windows(std::move(windows)),
        elements(std::move(elements)),
        webElements(std::move(webElements)),
        capture(std::move(capture)),
        textRecognizer(std::move(textRecognizer)) {}
};

}  // namespace zelvora
