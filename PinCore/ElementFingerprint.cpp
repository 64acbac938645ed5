#include "PinCore/ElementFingerprint.hpp"

#include "PinCore/CanonicalText.hpp"
#include "PinCore/Coding/GeometryCoding.hpp"
#include "PinCore/Coding/Reader.hpp"
#include "PinCore/Geometry.hpp"
#include "PinCore/PreparedTarget.hpp"
#include "PinCore/UnicodeText.hpp"

#include <algorithm>
#include <set>

namespace zelvora {
namespace {

constexpr double kIdentifierWeight = 0.35;
constexpr double kClassesWeight = 0.2;
constexpr double kAncestorsWeight = 0.15;
constexpr double kFrameSizeWeight = 0.15;
constexpr double kSubroleWeight = 0.05;
constexpr double kLabelWeight = 0.05;
constexpr double kCoversWindowTolerance = 2.0;

bool isPresentText(const std::optional<std::string>& text) { return text && !text->empty(); }

bool sameText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (!a || !b) return !a && !b;
  return canonicallyEqual(*a, *b);
}

bool sameTexts(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const std::string& x, const std::string& y) { return canonicallyEqual(x, y); });
}

bool hasUsableFrame(const Rect& frame) { return frame.width() >= 1 && frame.height() >= 1; }

Size extent(const Rect& rect) { return Size{rect.width(), rect.height()}; }

// The share of leading ancestors (nearest first) that agree, over the longer list; 1 for two empty lists.
double prefixAgreement(const std::vector<std::string>& remembered, const std::vector<std::string>& candidate) {
  if (remembered.empty() && candidate.empty()) return 1;
  const std::size_t shorter = std::min(remembered.size(), candidate.size());
  std::size_t agreeing = 0;
  while (agreeing < shorter && canonicallyEqual(remembered[agreeing], candidate[agreeing])) ++agreeing;
  return static_cast<double>(agreeing) / static_cast<double>(std::max(remembered.size(), candidate.size()));
}

// The weighted terms, added in one fixed order so that every scorer gives the same sums.
class ScoreSum {
 public:
  void add(double weight, double score) {
    weights_ += weight;
    scores_ += score;
  }
  double result() const { return weights_ > 0 ? scores_ / weights_ : 0; }

 private:
  double weights_ = 0;
  double scores_ = 0;
};

bool vetoedByIdentifier(const ElementFingerprint& target, bool targetIdentifierIsGenerated,
                        const ElementFingerprint& candidate) {
  return isPresentText(candidate.domIdentifier) && !canonicallyEqual(*target.domIdentifier, *candidate.domIdentifier) &&
         !targetIdentifierIsGenerated && !ElementFingerprint::isGeneratedIdentifier(*candidate.domIdentifier);
}

// Adds every term but the class overlap's, around it: the identifier first, then the classes
// (given), then the rest, in the order of the weight table.
double scoreWith(const ElementFingerprint& target, bool targetHasIdentifier, bool targetHasUsableFrame,
                 bool targetHasLabel, std::optional<double> classOverlap, const ElementFingerprint& candidate) {
  ScoreSum sum;
  if (targetHasIdentifier) {
    sum.add(kIdentifierWeight, sameText(target.domIdentifier, candidate.domIdentifier) ? kIdentifierWeight : 0);
  }
  if (classOverlap) sum.add(kClassesWeight, kClassesWeight * *classOverlap);
  sum.add(kAncestorsWeight, kAncestorsWeight * prefixAgreement(target.ancestorRoles, candidate.ancestorRoles));
  if (targetHasUsableFrame && hasUsableFrame(candidate.frameInWindow)) {
    sum.add(kFrameSizeWeight,
            kFrameSizeWeight * Geometry::sizeSimilarity(extent(target.frameInWindow), extent(candidate.frameInWindow)));
  }
  sum.add(kSubroleWeight, sameText(target.subrole, candidate.subrole) ? kSubroleWeight : 0);
  if (targetHasLabel) {
    sum.add(kLabelWeight, candidate.label && sameText(target.label, candidate.label) ? kLabelWeight : 0);
  }
  return sum.result();
}

// The plain overlap of two class lists, straight from its definition.
std::optional<double> stableClassJaccard(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::set<std::string> left;
  std::set<std::string> right;
  for (const std::string& name : ElementFingerprint::stableClasses(a)) left.insert(canonicalForm(name));
  for (const std::string& name : ElementFingerprint::stableClasses(b)) right.insert(canonicalForm(name));
  if (left.empty() && right.empty()) return std::nullopt;
  std::size_t shared = 0;
  for (const std::string& name : left) shared += right.count(name);
  return static_cast<double>(shared) / static_cast<double>(left.size() + right.size() - shared);
}

}  // namespace

double ElementFingerprint::similarity(const ElementFingerprint& candidate) const {
  if (!canonicallyEqual(role, candidate.role)) return 0;
  const bool hasIdentifier = isPresentText(domIdentifier);
  if (hasIdentifier && vetoedByIdentifier(*this, isGeneratedIdentifier(*domIdentifier), candidate)) return 0;
  return scoreWith(*this, hasIdentifier, hasUsableFrame(frameInWindow), isPresentText(label),
                   stableClassJaccard(domClasses, candidate.domClasses), candidate);
}

std::optional<ElementFingerprint::Match> ElementFingerprint::bestMatch(const std::vector<ElementFingerprint>& candidates) const {
  const detail::PreparedTarget prepared(*this);
  std::optional<Match> best;
  for (std::size_t index = 0; index < candidates.size(); ++index) {
    const double score = prepared.similarity(candidates[index]);
    if (score < matchThreshold) continue;
    if (!best || score > best->score) best = Match{index, score};
  }
  return best;
}

bool ElementFingerprint::coversWindow(const Size& windowSize) const {
  if (role == "AXWindow") return true;
  return Geometry::nearlyEqual(frameInWindow, Rect(Point{0, 0}, windowSize), kCoversWindowTolerance);
}

bool operator==(const StructuralPath::Step& a, const StructuralPath::Step& b) {
  return a.index == b.index && canonicallyEqual(a.role, b.role);
}

bool operator==(const StructuralPath& a, const StructuralPath& b) {
  return canonicallyEqual(a.rootRole, b.rootRole) && a.steps == b.steps;
}

bool operator==(const WebLocator& a, const WebLocator& b) {
  return canonicallyEqual(a.selector, b.selector) && canonicallyEqual(a.pageURL, b.pageURL);
}

bool operator==(const ElementFingerprint& a, const ElementFingerprint& b) {
  return canonicallyEqual(a.role, b.role) && sameText(a.subrole, b.subrole) &&
         sameText(a.domIdentifier, b.domIdentifier) && sameTexts(a.domClasses, b.domClasses) && sameText(a.label, b.label) &&
         sameTexts(a.ancestorRoles, b.ancestorRoles) && a.frameInWindow == b.frameInWindow && a.path == b.path &&
         a.web == b.web;
}

namespace detail {

StableClassSet::StableClassSet(const std::vector<std::string>& classes) {
  for (const std::string& name : classes) {
    if (ElementFingerprint::isGeneratedClassName(name)) continue;
    std::string_view canonical = name;
    if (!unicode::isCanonical(name)) {
      storage_.push_back(std::make_unique<std::string>(canonicalForm(name)));
      canonical = *storage_.back();
    }
    const bool isNew = lookup_ ? lookup_->insert(canonical).second
                               : std::find(classes_.begin(), classes_.end(), canonical) == classes_.end();
    if (!isNew) continue;
    classes_.push_back(canonical);
    // Past the linear-scan limit, finding duplicates goes through the hash set.
    if (!lookup_ && classes_.size() > kLinearScanLimit) index();
  }
}

void StableClassSet::index() {
  if (!lookup_) lookup_ = std::make_unique<std::unordered_set<std::string_view>>(classes_.begin(), classes_.end());
}

bool StableClassSet::contains(std::string_view name) const {
  if (lookup_) return lookup_->count(name) != 0;
  return std::find(classes_.begin(), classes_.end(), name) != classes_.end();
}

std::size_t sharedCount(const StableClassSet& a, const StableClassSet& b) {
  const StableClassSet& smaller = a.size() <= b.size() ? a : b;
  const StableClassSet& larger = a.size() <= b.size() ? b : a;
  std::size_t shared = 0;
  for (std::string_view name : smaller.classes()) shared += larger.contains(name) ? 1 : 0;
  return shared;
}

PreparedTarget::PreparedTarget(const ElementFingerprint& target)
    : target_(target),
      hasIdentifier_(isPresentText(target.domIdentifier)),
      identifierIsGenerated_(hasIdentifier_ && ElementFingerprint::isGeneratedIdentifier(*target.domIdentifier)),
      classes_(target.domClasses),
      hasUsableFrame_(zelvora::hasUsableFrame(target.frameInWindow)),
      hasLabel_(isPresentText(target.label)) {
  if (classes_.size() > StableClassSet::kLinearScanLimit) classes_.index();
}

std::optional<double> PreparedTarget::classJaccard(const std::vector<std::string>& candidateClasses) const {
  StableClassSet candidate(candidateClasses);
  if (classes_.size() == 0 && candidate.size() == 0) return std::nullopt;
  if (classes_.isIndexed() || candidate.size() > StableClassSet::kLinearScanLimit) candidate.index();
  const std::size_t shared = sharedCount(classes_, candidate);
  return static_cast<double>(shared) / static_cast<double>(classes_.size() + candidate.size() - shared);
}

double PreparedTarget::similarity(const ElementFingerprint& candidate) const {
  if (!canonicallyEqual(target_.role, candidate.role)) return 0;
  if (hasIdentifier_ && vetoedByIdentifier(target_, identifierIsGenerated_, candidate)) return 0;
  return scoreWith(target_, hasIdentifier_, hasUsableFrame_, hasLabel_, classJaccard(candidate.domClasses), candidate);
}

}  // namespace detail

// Stored forms.

void to_json(nlohmann::json& json, const StructuralPath::Step& step) { json = {{"role", step.role}, {"index", step.index}}; }

void to_json(nlohmann::json& json, const StructuralPath& path) { json = {{"rootRole", path.rootRole}, {"steps", path.steps}}; }

void to_json(nlohmann::json& json, const WebLocator& locator) {
  json = {{"selector", locator.selector}, {"pageURL", locator.pageURL}};
}

void to_json(nlohmann::json& json, const ElementFingerprint& fingerprint) {
  json = {{"role", fingerprint.role},
          {"domClasses", fingerprint.domClasses},
          {"ancestorRoles", fingerprint.ancestorRoles},
          {"frameInWindow", coding::rectArray(fingerprint.frameInWindow)}};
  if (fingerprint.subrole) json["subrole"] = *fingerprint.subrole;
  if (fingerprint.domIdentifier) json["domIdentifier"] = *fingerprint.domIdentifier;
  if (fingerprint.label) json["label"] = *fingerprint.label;
  if (fingerprint.path) json["path"] = *fingerprint.path;
  if (fingerprint.web) json["web"] = *fingerprint.web;
}

StructuralPath::Step decodeValue(const coding::Reader& reader, std::type_identity<StructuralPath::Step>) {
  return StructuralPath::Step{reader.decode<std::string>("role"), reader.decode<std::int64_t>("index")};
}

StructuralPath decodeValue(const coding::Reader& reader, std::type_identity<StructuralPath>) {
  return StructuralPath{reader.decode<std::string>("rootRole"), reader.decode<std::vector<StructuralPath::Step>>("steps")};
}

WebLocator decodeValue(const coding::Reader& reader, std::type_identity<WebLocator>) {
  return WebLocator{reader.decode<std::string>("selector"), reader.decode<std::string>("pageURL")};
}

ElementFingerprint decodeValue(const coding::Reader& reader, std::type_identity<ElementFingerprint>) {
  ElementFingerprint fingerprint;
  fingerprint.role = reader.decode<std::string>("role");
  fingerprint.subrole = reader.decodeOptional<std::string>("subrole");
  fingerprint.domIdentifier = reader.decodeOptional<std::string>("domIdentifier");
  fingerprint.domClasses = reader.decode<std::vector<std::string>>("domClasses");
  fingerprint.label = reader.decodeOptional<std::string>("label");
  fingerprint.ancestorRoles = reader.decode<std::vector<std::string>>("ancestorRoles");
  fingerprint.frameInWindow = coding::readRectArray(reader["frameInWindow"]);
  fingerprint.path = reader.decodeOptional<StructuralPath>("path");
  fingerprint.web = reader.decodeOptional<WebLocator>("web");
  return fingerprint;
}

}  // namespace zelvora
