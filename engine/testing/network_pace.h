#pragma once

#include <chrono>

#include "engine/base/pending_work.h"
#include "engine/network/http_client.h"

namespace engine {
namespace testing {

// How long, in real time, a transfer or a piece of file work may hold back frames stepped faster
// than real time.
constexpr std::chrono::milliseconds kNetworkPaceBudget{1000};

// For drivers that step frames as fast as they can against real HTTP. A phone at 60 fps sees a
// loopback reply within a frame or two; frames stepped in a hurry on a loaded machine can step
// seconds of game time past it, and the request queue then takes the reply for lost. Called before
// a frame, this waits while a transfer sent less than `budget` ago is still in flight, so the
// network keeps pace with game time. The same holds for the file work of downloads (checks,
// unpacking, installing) on the assets managers' threads. Work past the budget (a silent or
// deliberately slow server) no longer holds the frames back, so game-time time-outs still come,
// and soon.
inline void keepPaceWithNetwork(std::chrono::milliseconds budget = kNetworkPaceBudget) {
    using Clock = PendingWork::Clock;
    for (;;) {
        network::HttpClient* client = network::HttpClient::existingInstance();
        const Clock::time_point now = Clock::now();
        if (client != nullptr) {
            const network::HttpClient::InFlight flight = client->inFlight();
            const Clock::time_point deadline = flight.newestSent + budget;
            if (flight.count > 0 && now < deadline) {
                client->waitForCompletion(flight.completed, deadline);
                continue;
            }
        }
        const PendingWork::Snapshot files = PendingWork::fileWork().snapshot();
        const Clock::time_point deadline = files.newestStarted + budget;
        if (files.count > 0 && now < deadline) {
            PendingWork::fileWork().waitForFinish(files.finished, deadline);
            continue;
        }
        return;
    }
}

}  // namespace testing
}  // namespace engine
