#include "PinCore/PinSpec.hpp"

#include "PinCore/CanonicalText.hpp"
#include "PinCore/Coding/GeometryCoding.hpp"
#include "PinCore/Coding/Reader.hpp"

namespace zelvora {

PinSpec::PinSpec(PinID id_, Date createdAt_, std::string title_, DisplaySpec display_, PinContent content_)
    : id(id_), createdAt(createdAt_), title(std::move(title_)), display(display_), content(std::move(content_)) {}

PinSpec::PinSpec(PinID id_, Date createdAt_, std::string title_, SourceIdentity source, TargetSpec target,
                 DisplaySpec display_, bool autoHideSource)
    : PinSpec(id_, createdAt_, std::move(title_), display_,
              PinContent(CaptureSpec{std::move(source), std::move(target), autoHideSource})) {}

PinSpec::PinSpec(PinID id_, Date createdAt_, std::string title_, DisplaySpec display_, WebPinSpec webPin_)
    : PinSpec(id_, createdAt_, std::move(title_), display_, PinContent(std::move(webPin_))) {}

bool operator==(const PinSpec& left, const PinSpec& right) {
  return left.version == right.version && left.id == right.id && left.createdAt == right.createdAt &&
         left.display == right.display && left.content == right.content && left.deckID == right.deckID &&
         left.frozen == right.frozen && canonicallyEqual(left.title, right.title);
}

void to_json(nlohmann::json& json, const PinContent& content) {
  if (const CaptureSpec* capture = content.capture()) {
    json = {{"kind", "capture"}, {"capture", *capture}};
  } else {
    json = {{"kind", "web"}, {"web", *content.web()}};
  }
}

PinContent decodeValue(const coding::Reader& reader, std::type_identity<PinContent>) {
  const coding::Reader kindReader = reader["kind"];
  const std::string kind = kindReader.string();
  if (kind == "capture") return PinContent(reader.decode<CaptureSpec>("capture"));
  if (kind == "web") return PinContent(reader.decode<WebPinSpec>("web"));
  kindReader.failCorrupted("Cannot initialize Kind from invalid String value " + kind);
}

void to_json(nlohmann::json& json, const FrozenSnapshot& snapshot) {
  json = {{"contentSize", coding::sizeArray(snapshot.contentSize)}, {"frozenAt", snapshot.frozenAt}};
}

FrozenSnapshot decodeValue(const coding::Reader& reader, std::type_identity<FrozenSnapshot>) {
  const Size contentSize = coding::readSizeArray(reader["contentSize"]);
  return FrozenSnapshot{contentSize, reader.decode<Date>("frozenAt")};
}

void to_json(nlohmann::json& json, const PinSpec& pin) {
  json = {{"version", pin.version}, {"id", pin.id},           {"createdAt", pin.createdAt},
          {"title", pin.title},     {"display", pin.display}, {"content", pin.content}};
  if (pin.deckID) json["deckID"] = *pin.deckID;
  if (pin.frozen) json["frozen"] = *pin.frozen;
}

PinSpec decodeValue(const coding::Reader& reader, std::type_identity<PinSpec>) {
  // Any whole-number version is taken as it stands: documents are brought to the current form
  // before they get here.
  const auto version = reader.decode<std::int64_t>("version");
  PinID id = reader.decode<PinID>("id");
  const Date createdAt = reader.decode<Date>("createdAt");
  std::string title = reader.decode<std::string>("title");
  DisplaySpec display = reader.decode<DisplaySpec>("display");
  PinContent content = reader.decode<PinContent>("content");
  PinSpec pin(id, createdAt, std::move(title), display, std::move(content));
  pin.version = version;
  pin.deckID = reader.decodeOptional<PinDeckID>("deckID");
  pin.frozen = reader.decodeOptional<FrozenSnapshot>("frozen");
  return pin;
}

}  // namespace zelvora
