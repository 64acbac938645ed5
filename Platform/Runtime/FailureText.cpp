#include "Platform/Runtime/FailureText.hpp"

namespace zelvora::runtime {

std::string failureText(std::exception_ptr failure) {
  if (!failure) return "no exception";
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "an exception of unknown type";
  }
}

}  // namespace zelvora::runtime
