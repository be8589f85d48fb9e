/*
 * Prints lines to standard output and gives names to numeric states and steps. Both printing
 * functions take one mutex and flush before letting go of it, so lines from different threads do
 * not mix. Only say also puts its line in the short history that lastOutput copies from, under the
 * same mutex.
 */
#include "host/host_output.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>

#include "ui/game/game_logic.h"
#include "ui/scenes/login_scene.h"

namespace {

// Also the upper limit of what lastOutput can return, whatever count it is given.
constexpr std::size_t kKeptLines = 10;

std::mutex& outputMutex() {
    // Built on first use, so a say from another file's static initialiser still finds a working
    // mutex.
    static std::mutex mutex;
    return mutex;
}

std::deque<std::string>& kept() {
    static std::deque<std::string> lines;
    return lines;
}

}  // namespace

void say(const char* format, ...) {
    // Formatted on the caller's own stack before locking; vsnprintf cuts a longer message to 1023
    // characters.
    char buffer[1024];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(outputMutex());
    std::puts(buffer);
    std::fflush(stdout);
    kept().push_back(buffer);
    // Each call adds one line, so dropping one is enough to keep the limit.
    if (kept().size() > kKeptLines) {
        kept().pop_front();
    }
}

void sayStep(const std::string& line) {
    std::lock_guard<std::mutex> lock(outputMutex());
    std::puts(line.c_str());
    std::fflush(stdout);
}

std::vector<std::string> lastOutput(std::size_t count) {
    std::lock_guard<std::mutex> lock(outputMutex());
    const std::deque<std::string>& lines = kept();
    // With 10 lines kept, count 3 starts at 7 and count 20 starts at 0; comparing first keeps the
    // unsigned subtraction from wrapping.
    const std::size_t from = lines.size() > count ? lines.size() - count : 0;
    return std::vector<std::string>(lines.begin() + static_cast<long>(from), lines.end());
}

const char* stateName(int state) {
    // Indexed by the state's value, so the order must follow the numbering of the states.
    static const char* const names[] = {"none",          "init",
                                        "version check", "version accepted",
                                        "downloading",   "login scene",
                                        "logging in",    "login end",
                                        "lobby",         "slot machine",
                                        "bonus game",    "restart scene",
                                        "VIP room",      "error or restarting"};
    return state >= 0 && state <= GAME_STATE_ERROR ? names[state] : "?";
}

const char* stepName(int step) {
    static const char* const names[] = {"version check", "download",  "mail binding check", "server time",
                                        "choose login",  "login end", "enter the game"};
    return step >= 0 && step <= LOGIN_STEP_ENTER_GAME ? names[step] : "?";
}
