#include "PinCore/CaptureSpec.hpp"

#include "PinCore/Coding/Reader.hpp"

namespace zelvora {

void to_json(nlohmann::json& json, const CaptureSpec& capture) {
  json = {{"source", capture.source},
          {"target", capture.target},
          {"autoHideSource", capture.autoHideSource},
          {"refresh", capture.refresh},
          {"alert", capture.alert},
          {"followsContent", capture.followsContent}};
}

CaptureSpec decodeValue(const coding::Reader& reader, std::type_identity<CaptureSpec>) {
  CaptureSpec capture;
  capture.source = reader.decode<SourceIdentity>("source");
  capture.target = reader.decode<TargetSpec>("target");
  capture.autoHideSource = reader.decodeOptional<bool>("autoHideSource").value_or(false);
  capture.refresh = reader.decodeOptional<RefreshMode>("refresh").value_or(RefreshMode::periodic);
  capture.alert = reader.decodeOptional<ChangeAlert>("alert").value_or(ChangeAlert::off());
  capture.followsContent = reader.decodeOptional<bool>("followsContent").value_or(false);
  return capture;
}

}  // namespace zelvora
