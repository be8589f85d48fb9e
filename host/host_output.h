#pragma once

#include <string>
#include <vector>

// The host's own lines on standard output (the HTTP workers print too, so lines are whole).
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line of the play transcript: printed like the others, but not one of the host's own lines.
void sayStep(const std::string& line);
// The host's last own lines, oldest first (at most `count`).
std::vector<std::string> lastOutput(std::size_t count);

// The names the host prints for game states and login steps.
const char* stateName(int state);
const char* stepName(int step);
