// EngineLog: where the engine's lines go. The application shell hands in a sink that writes them
// to its log file; without one they go to the system logger under their category ("engine",
// "decks", ...). Cheap to copy; any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Platform/Foundation/SystemLogger.hpp"

namespace zelvora {

// Receives one line with its level and category; must be thread-safe.
using EngineLogSink =
    std::function<void(foundation::LogLevel level, std::string_view category, std::string_view message)>;

class EngineLog {
 public:
  // Lines go to the system logger only.
  explicit EngineLog(foundation::SystemLog system) : system_(std::move(system)) {}
  // Lines go to the sink; the system logger still makes the loggers stores need.
  EngineLog(foundation::SystemLog system, EngineLogSink sink) : system_(std::move(system)), sink_(std::move(sink)) {}

  void log(foundation::LogLevel level, std::string_view category, std::string_view message) const;
  void error(std::string_view category, std::string_view message) const {
    log(foundation::LogLevel::error, category, message);
  }

  // The system logger of one category, for parts that take a Logger (the deck store).
  foundation::Logger logger(std::string category) const { return system_.logger(std::move(category)); }
  // The system logger itself, for parts that make their own category loggers.
  const foundation::SystemLog& systemLog() const { return system_; }

 private:
  foundation::SystemLog system_;
  EngineLogSink sink_;
};

}  // namespace zelvora
