#pragma once

#include <algorithm>
#include <chrono>

#include "engine/base/pending_work.h"
#include "engine/network/http_client.h"

namespace engine {
namespace testing {

// How long, in real time, a transfer or a piece of file work may hold back frames stepped faster
// than real time: far above what a loopback reply or an unpacking takes on a loaded machine under
// a sanitizer, so game time never outruns work that is merely slow. Tests that mean a silent or
// slow server hold their replies on purpose (HeldReplies) or pass a budget of their own.
constexpr std::chrono::milliseconds kNetworkPaceLimit{30000};

// For drivers that step frames as fast as they can against real HTTP. A phone at 60 fps sees a
// loopback reply within a frame or two; frames stepped in a hurry can step seconds of game time
// past it, and the request queue then takes the reply for lost. Called before a frame, this waits
// while a transfer sent less than `budget` ago is still in flight, so the network keeps pace with
// game time; the same for the file work of downloads (checks, unpacking, installing) on the assets
// managers' threads. Replies a stand-in peer holds on purpose are not waited for: game time has to
// run for them to mean anything.
inline void keepPaceWithNetwork(std::chrono::milliseconds budget = kNetworkPaceLimit) {
    using Clock = PendingWork::Clock;
    // A reply may become held while we wait, which wakes nothing: look again this often.
    constexpr std::chrono::milliseconds kLookAgain{5};
    for (;;) {
        network::HttpClient* client = network::HttpClient::existingInstance();
        const Clock::time_point now = Clock::now();
        if (client != nullptr) {
            const network::HttpClient::InFlight flight = client->inFlight();
            const Clock::time_point deadline = flight.newestSent + budget;
            // On the wire and not held on purpose, or queued with a worker free to take it.
            const std::size_t onWire = flight.count - flight.queued;
            const bool moving = onWire > HeldReplies::count() || (flight.queued > 0 && flight.idleWorkers > 0);
            if (moving && now < deadline) {
                client->waitForCompletion(flight.completed, std::min(deadline, now + kLookAgain));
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
