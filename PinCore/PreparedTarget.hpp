// PreparedTarget: a remembered fingerprint with the facts that scoring needs worked out once, so
// that scoring many candidates computes per candidate only what depends on the candidate. Gives
// exactly the scores of ElementFingerprint::similarity. Internal to fingerprint matching; any thread.
#pragma once

#include "PinCore/ElementFingerprint.hpp"

#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace zelvora::detail {

// The distinct stable classes of a class list in canonical form, in order of first appearance.
// Views into the list where a name is already canonical, into its own storage otherwise.
class StableClassSet {
 public:
  // Lists of at most this many classes are compared by linear scans; larger ones through hash sets.
  static constexpr std::size_t kLinearScanLimit = 16;

  explicit StableClassSet(const std::vector<std::string>& classes);
  StableClassSet(const StableClassSet&) = delete;
  StableClassSet& operator=(const StableClassSet&) = delete;
  StableClassSet(StableClassSet&&) = default;

  const std::vector<std::string_view>& classes() const { return classes_; }
  std::size_t size() const { return classes_.size(); }
  bool contains(std::string_view name) const;
  // Builds the hash set used for lookups; done for large sets.
  void index();
  bool isIndexed() const { return lookup_ != nullptr; }

 private:
  std::vector<std::string_view> classes_;
  std::vector<std::unique_ptr<std::string>> storage_;
  std::unique_ptr<std::unordered_set<std::string_view>> lookup_;
};

// Number of classes in both sets.
std::size_t sharedCount(const StableClassSet& a, const StableClassSet& b);

class PreparedTarget {
 public:
  explicit PreparedTarget(const ElementFingerprint& target);

  double similarity(const ElementFingerprint& candidate) const;
  // The stable-class overlap (shared over all) with a candidate's classes; nothing when neither
  // side has a stable class.
  std::optional<double> classJaccard(const std::vector<std::string>& candidateClasses) const;

 private:
  const ElementFingerprint& target_;
  bool hasIdentifier_;
  bool identifierIsGenerated_;
  StableClassSet classes_;
  bool hasUsableFrame_;
  bool hasLabel_;
};

}  // namespace zelvora::detail
