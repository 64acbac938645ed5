// Accessibility: the element trees that other applications expose, read and driven one request at
// a time. Every read is a request to another process: it may fail for one attribute and succeed for
// the next, fail as a whole, be slow, or not be answered at all (then it ends with cannotComplete
// after the messaging time-out). Implementations accept calls from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Platform/Base/Result.hpp"
#include "Platform/Geometry/Point.hpp"

namespace zelvora::desktop {

// The error codes of the Accessibility interface; the numbers are the ones logs show.
enum class AXError : std::int32_t {
  success = 0,
  failure = -25200,
  illegalArgument = -25201,
  invalidUIElement = -25202,
  cannotComplete = -25204,
  attributeUnsupported = -25205,
  actionUnsupported = -25206,
  notImplemented = -25208,
  notificationAlreadyRegistered = -25209,
  notificationNotRegistered = -25210,
  apiDisabled = -25211,
  noValue = -25212,
};

// One element of one application's tree. Node 0 is the application element of `pid`. Two
// references are the same element exactly when they are equal.
struct ElementRef {
  std::int32_t pid = 0;
  std::uint64_t node = 0;

  friend bool operator==(const ElementRef&, const ElementRef&) = default;
};

// The entry a batched read gives for an attribute it could not read.
struct AXErrorEntry {
  AXError error = AXError::failure;

  friend bool operator==(const AXErrorEntry&, const AXErrorEntry&) = default;
};

// An attribute value: text, a list of texts, a truth value, a number, a point or size (the two
// kinds of boxed geometry), an element, a list of elements, or the error entry of a batched read.
using AXValue = std::variant<std::string, std::vector<std::string>, bool, double, Point, Size, ElementRef,
                             std::vector<ElementRef>, AXErrorEntry>;

class Accessibility {
 public:
  virtual ~Accessibility() = default;

  // This program may use the Accessibility interface.
  virtual bool isProcessTrusted() = 0;
  // The application element of a process; it exists for any number, reads on it fail when no such
  // application answers.
  virtual ElementRef applicationElement(std::int32_t pid) = 0;
  // The process that owns the element.
  virtual Result<std::int32_t, AXError> processID(ElementRef element) = 0;

  virtual Result<AXValue, AXError> copyAttributeValue(ElementRef element, std::string_view attribute) = 0;
  // One request for several attributes: one entry per name, in order; an unreadable attribute is an
  // AXErrorEntry, a null entry is nothing. An error means the request failed as a whole.
  virtual Result<std::vector<std::optional<AXValue>>, AXError> copyMultipleAttributeValues(
      ElementRef element, std::span<const std::string_view> attributes) = 0;
  virtual AXError setAttributeValue(ElementRef element, std::string_view attribute, const AXValue& value) = 0;
  virtual AXError performAction(ElementRef element, std::string_view action) = 0;

  // The undocumented window-number lookup of window elements, which a system may not offer.
  virtual bool hasWindowNumberLookup() = 0;
  // Writes the window-server number of a window element into `number`; only meaningful when
  // hasWindowNumberLookup().
  virtual AXError windowNumber(ElementRef element, std::uint32_t& number) = 0;

  // The system-wide hit test: the element at a point in global top-left coordinates, in the
  // application that owns the frontmost window there. A desktop without a system-wide hit test
  // answers notImplemented, which its callers read as no element.
  virtual Result<ElementRef, AXError> elementAtPosition(Point point) {
    static_cast<void>(point);
    return make_unexpected(AXError::notImplemented);
  }
  // The hit test of one application: its deepest element at a point in global top-left
  // coordinates (given as two 32-bit floats, as the interface takes them), or an error. A desktop
  // without it answers notImplemented.
  virtual Result<ElementRef, AXError> applicationElementAtPosition(ElementRef application, float x, float y) {
    static_cast<void>(application);
    static_cast<void>(x);
    static_cast<void>(y);
    return make_unexpected(AXError::notImplemented);
  }
};

}  // namespace zelvora::desktop
