#pragma once

#include <functional>
#include <map>
#include <string>

#include "host/play_script.h"
#include "host/play_transcript.h"

namespace engine {
class Application;
class Node;
}  // namespace engine
namespace localserver {
class LocalGameServer;
}
class HostPlatform;
class PrintingTransport;

// What the runner drives: the host's frame step and the parts of the phone around the game.
struct PlayContext {
    // One frame of the frame interval, stepped at once (the runner keeps pace with the network).
    std::function<void()> stepFrame;
    // True once the run is to end early (a signal): waits give up.
    std::function<bool()> stopped;
    engine::Application* app = nullptr;
    localserver::LocalGameServer* server = nullptr;  // null: another server, which takes no keys
    HostPlatform* platform = nullptr;
    PrintingTransport* transport = nullptr;
    std::string shotFolder;  // ends in '/'
};

// Plays scripts step by step against the running game, recording each step in the transcript.
class PlayRunner {
public:
    PlayRunner(PlayContext context, PlayTranscript& transcript);

    // The steps in order; false at the first that fails (the rest are not run).
    bool run(const PlayScript& script);
    long stepsRun() const { return _stepsRun; }

private:
    StepOutcome perform(const PlayStep& step);
    // Steps one frame, then counts the replies handled during it.
    void frame();
    // Frames until `probe` says done (it describes what it found), at most `timeout` of game time.
    StepOutcome waitFor(double timeout, const std::string& expected,
                        const std::function<bool(std::string& found)>& probe);
    // Frames until a running scene transition ends (it takes no input); false when it does not.
    bool settleTransition();
    StepOutcome touch(const PlayStep& step);
    StepOutcome background(const PlayStep& step);
    StepOutcome shot(const PlayStep& step);
    // Why a touch on the widget at `path` would not reach it; "" when it would.
    std::string untouchable(const std::string& path, engine::Node*& target);

    PlayContext _context;
    PlayTranscript& _transcript;
    long _stepsRun = 0;
    std::size_t _handledUpTo = 0;                // completed transfers handed to their callbacks
    std::map<std::string, long> _handled;        // by short URL
    std::map<std::string, long> _waitedReplies;  // handled replies a "wait reply" has taken
};
