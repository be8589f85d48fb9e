#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "host/play_script.h"

// How a step ended: for a failure, what was expected and what was found.
struct StepOutcome {
    bool ok = true;
    std::string note;  // what an ok step saw, when worth saying
    std::string expected;
    std::string found;

    static StepOutcome pass(std::string note = std::string()) {
        StepOutcome outcome;
        outcome.note = std::move(note);
        return outcome;
    }
    static StepOutcome fail(std::string expected, std::string found) {
        StepOutcome outcome;
        outcome.ok = false;
        outcome.expected = std::move(expected);
        outcome.found = std::move(found);
        return outcome;
    }
};

// One line a step on standard output with the game time it finished at; a failure adds what was
// expected, what was found and the host's last ten lines. With a file, the same as JSON lines.
class PlayTranscript {
public:
    // False when the file cannot be written.
    bool openJson(const std::string& file);
    void record(const PlayStep& step, double gameTime, const StepOutcome& outcome);

private:
    std::ofstream _json;
};
