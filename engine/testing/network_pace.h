#pragma once

#include <chrono>

#include "engine/network/http_client.h"

namespace engine {
namespace testing {

// How long, in real time, a transfer may hold back frames stepped faster than real time.
constexpr std::chrono::milliseconds kNetworkPaceBudget{1000};

// For drivers that step frames as fast as they can against real HTTP. A phone at 60 fps sees a
// loopback reply within a frame or two; frames stepped in a hurry on a loaded machine can step
// seconds of game time past it, and the request queue then takes the reply for lost. Called before
// a frame, this waits while a transfer sent less than `budget` ago is still in flight, so the
// network keeps pace with game time. A transfer past the budget (a silent or deliberately slow
// server) no longer holds the frames back, so game-time time-outs still come, and soon.
inline void keepPaceWithNetwork(std::chrono::milliseconds budget = kNetworkPaceBudget) {
    network::HttpClient* client = network::HttpClient::existingInstance();
    if (client == nullptr) {
        return;
    }
    for (;;) {
        const network::HttpClient::InFlight flight = client->inFlight();
        if (flight.count == 0) {
            return;
        }
        const auto deadline = flight.newestSent + budget;
        if (network::HttpClient::Clock::now() >= deadline) {
            return;
        }
        client->waitForCompletion(flight.completed, deadline);
    }
}

}  // namespace testing
}  // namespace engine
