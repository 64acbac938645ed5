// A readable text for an exception a task ended with, for failure reports. Any thread.
#pragma once

#include <exception>
#include <string>

namespace zelvora::runtime {

std::string failureText(std::exception_ptr failure);

}  // namespace zelvora::runtime
