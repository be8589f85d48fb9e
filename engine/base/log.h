#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

struct LogRecord {
    LogLevel level;
    std::string tag;
    std::string message;
};

// The engine's printf-style log. Untagged lines carry the engine's default tag.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logTagged(LogLevel level, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

constexpr const char* kDefaultLogTag = "engine";

class Log {
public:
    using Sink = std::function<void(const LogRecord&)>;
    // One sink at a time (tests capture with it); null restores printing to stderr.
    static void setSink(Sink sink);
    // Silences stderr printing when no sink is set.
    static void setQuiet(bool quiet);
    static void write(LogLevel level, const std::string& tag, const std::string& message);
};

// Collects every line logged while alive; restores the previous output when destroyed.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogRecord>& records() const { return records_; }
    std::vector<std::string> messages() const;
    bool contains(const std::string& message) const;
    bool containsSubstring(const std::string& part) const;
    std::size_t count(const std::string& message) const;
    void clear() { records_.clear(); }

private:
    std::vector<LogRecord> records_;
};

}  // namespace engine
