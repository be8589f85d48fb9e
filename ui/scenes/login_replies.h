#pragma once

namespace engine {
namespace network {
class HttpClient;
class HttpResponse;
}  // namespace network
}  // namespace engine

// The handlers of the replies that drive the login scene: each writes what the reply carries into
// the player model, then moves the running login scene on (nothing when none is running).

void ResponseGuestLogin(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseFacebookLogin(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseCheckGoogleMailBind(engine::network::HttpClient* client,
                                 engine::network::HttpResponse* response);
void ResponseNewGuest(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseFirstSyncPlayerData(engine::network::HttpClient* client,
                                 engine::network::HttpResponse* response);
void ResponseSyncServerTime(engine::network::HttpClient* client, engine::network::HttpResponse* response);

// Puts these handlers into the request queue's message table.
void installLoginSceneReplies();
