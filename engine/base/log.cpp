/*
 * Turns printf-style calls into text and sends it to one process-wide outlet: the installed sink,
 * or stderr when there is none and quiet is off. The free functions format first and then call
 * Log::write, so the mutex is held for delivery but not for formatting. The sink runs under that
 * same non-recursive mutex, so it must not log or change the sink itself.
 */
#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    Log::Sink sink;
    bool quiet = false;
};

// A function-local static is built on first use, so code that logs during static initialisation
// still finds a constructed mutex.
LogState& state() {
    static LogState s;
    return s;
}

// Runs vsnprintf twice: once to measure, once to write. The first pass uses up the va_list it is
// given, hence the copy.
std::string formatV(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Zero is an empty message and a negative result is a formatting error; both give an empty
    // string.
    if (n <= 0) {
        return std::string();
    }
    std::string out(static_cast<size_t>(n), '\0');
    // The extra byte is the terminator, which lands on the string's own: "abc" measures 3 and is
    // written with a limit of 4.
    std::vsnprintf(&out[0], out.size() + 1, format, args);
    return out;
}

const char* levelLetter(LogLevel level) {
    switch (level) {
        case LogLevel::Verbose: return "V";
        case LogLevel::Debug: return "D";
        case LogLevel::Info: return "I";
        case LogLevel::Warn: return "W";
        case LogLevel::Error: return "E";
    }
    return "?";
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = formatV(format, args);
    va_end(args);
    Log::write(LogLevel::Debug, kDefaultLogTag, message);
}

void logTagged(LogLevel level, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = formatV(format, args);
    va_end(args);
    Log::write(level, tag ? tag : kDefaultLogTag, message);
}

void Log::setSink(Sink sink) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().sink = std::move(sink);
}

void Log::setQuiet(bool quiet) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().quiet = quiet;
}

void Log::write(LogLevel level, const std::string& tag, const std::string& message) {
    // Worker threads log too; the lock keeps a capturing sink's records whole.
    std::lock_guard<std::mutex> lock(state().mutex);
    if (state().sink) {
        state().sink(LogRecord{level, tag, message});
        return;
    }
    if (!state().quiet) {
        std::fprintf(stderr, "%s/%s: %s\n", levelLetter(level), tag.c_str(), message.c_str());
    }
}

LogCapture::LogCapture() {
    Log::setSink([this](const LogRecord& record) { records_.push_back(record); });
}

// The sink holds a raw pointer to this object, so it must be removed before records_ is destroyed.
LogCapture::~LogCapture() { Log::setSink(nullptr); }

std::vector<std::string> LogCapture::messages() const {
    std::vector<std::string> out;
    out.reserve(records_.size());
    for (const auto& r : records_) {
        out.push_back(r.message);
    }
    return out;
}

bool LogCapture::contains(const std::string& message) const { return count(message) > 0; }

bool LogCapture::containsSubstring(const std::string& part) const {
    for (const auto& r : records_) {
        if (r.message.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::size_t LogCapture::count(const std::string& message) const {
    std::size_t n = 0;
    for (const auto& r : records_) {
        if (r.message == message) {
            ++n;
        }
    }
    return n;
}

}  // namespace engine
