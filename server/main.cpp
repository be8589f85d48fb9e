// The local game server on its own, for running the host or a phone build against it:
//
//   casino_local_server [--port N] [--content DIR] [--state FILE] [--seed N]
//
// Listens on 127.0.0.1 (port N, else a free one), prints its root URL and serves until SIGINT or
// SIGTERM. --content is the folder published as the resource and language packages; --state keeps
// the accounts across runs; --seed fixes what the spins draw.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "server/local_game_server.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) { g_stop = 1; }

}  // namespace

int main(int argc, char** argv) {
    localserver::LocalGameServer::Options options;
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "usage: casino_local_server [--port N] [--content DIR] [--state FILE] [--seed N]\n");
            return 2;
        }
        const std::string value = argv[++i];
        if (option == "--port") {
            port = std::atoi(value.c_str());
        } else if (option == "--content") {
            options.contentRoot = value;
        } else if (option == "--state") {
            options.stateFile = value;
        } else if (option == "--seed") {
            options.seed = std::strtoull(value.c_str(), nullptr, 10);
        } else {
            std::fprintf(stderr, "usage: casino_local_server [--port N] [--content DIR] [--state FILE] [--seed N]\n");
            return 2;
        }
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    localserver::LocalGameServer server(options);
    if (!server.start(port)) {
        std::fprintf(stderr, "casino_local_server: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("casino_local_server: serving %s\n", server.rootUrl().c_str());
    std::fflush(stdout);
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    server.stop();
    return 0;
}
