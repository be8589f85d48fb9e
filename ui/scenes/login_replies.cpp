#include "ui/scenes/login_replies.h"

#include <string>

#include "core/net/error_codes.h"
#include "core/net/message_center.h"
#include "core/net/player_replies.h"
#include "engine/base/log.h"
#include "engine/network/http_response.h"
#include "ui/scenes/login_scene.h"

using engine::network::HttpClient;
using engine::network::HttpResponse;

namespace {

// The two logins differ only in the scene's step that follows. A login the server refused leaves
// the player the login buttons, not a scene without any.
void loginReply(HttpResponse* response, bool facebook) {
    Reply reply(response);
    if (!reply.ok() || !handleERR_CODE(reply.code())) {
        if (LoginScene* scene = LoginScene::find()) {
            scene->loginRefused(facebook);
        }
        return;
    }
    readLoginPlayer(reply);
    if (LoginScene* scene = LoginScene::find()) {
        const std::string auth = reply.text("auth");
        if (facebook) {
            scene->facebookLoginResponse(auth);
        } else {
            scene->guestResponse(auth);
        }
    }
}

// A sync reply of the login steps: once accepted it fills the player model, then the scene moves on;
// refused (by its code or by the reader), the scene gives the player a way on from the step that
// waited for it.
void syncStepReply(HttpResponse* response, bool (*read)(const Reply&), void (*next)(LoginScene*),
                   ELoginStep step) {
    Reply reply(response);
    if (!reply.ok() || !handleERR_CODE(reply.code()) || !read(reply)) {
        if (LoginScene* scene = LoginScene::find()) {
            scene->replyRefused(step);
        }
        return;
    }
    if (LoginScene* scene = LoginScene::find()) {
        next(scene);
    }
}

}  // namespace

void ResponseGuestLogin(HttpClient*, HttpResponse* response) { loginReply(response, false); }

void ResponseFacebookLogin(HttpClient*, HttpResponse* response) {
    engine::log("ResponseFaceboolLogin");
    loginReply(response, true);
}

void ResponseCheckGoogleMailBind(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    if (!reply.ok()) {
        return;
    }
    handleERR_CODE(reply.code());
    if (LoginScene* scene = LoginScene::find()) {
        scene->recvCheckGoogleMailBind(reply.code(), reply.integer("googleMailStatus"), reply.text("auth"),
                                       reply.text("googleMail"));
    }
}

void ResponseNewGuest(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    if (!reply.ok()) {
        return;
    }
    const bool accepted = handleERR_CODE(reply.code());
    if (LoginScene* scene = LoginScene::find()) {
        // A refused request carries no token: the scene offers the buttons again.
        scene->recvNewGuest(accepted ? reply.text("auth") : std::string());
    }
}

void ResponseFirstSyncPlayerData(HttpClient*, HttpResponse* response) {
    syncStepReply(
        response,
        [](const Reply& reply) {
            readSyncPlayer(reply);
            return true;
        },
        [](LoginScene* scene) { scene->setStep(LOGIN_STEP_ENTER_GAME); }, LOGIN_STEP_LOGIN_END);
}

void ResponseSyncServerTime(HttpClient*, HttpResponse* response) {
    syncStepReply(
        response, &readServerTime, [](LoginScene* scene) { scene->getServerTimeDone(); },
        LOGIN_STEP_SERVER_TIME);
}

void installLoginSceneReplies() {
    setMessageResponseHandler(EMSGTAG_GUEST_LOGIN, &ResponseGuestLogin);
    setMessageResponseHandler(EMSGTAG_FACEBOOK_LOGIN, &ResponseFacebookLogin);
    setMessageResponseHandler(EMSGTAG_CHECK_GOOGLE_MAIL_BIND, &ResponseCheckGoogleMailBind);
    setMessageResponseHandler(EMSGTAG_NEW_GUEST, &ResponseNewGuest);
    setMessageResponseHandler(EMSGTAG_FIRST_SYNC_PLAYER_DATA, &ResponseFirstSyncPlayerData);
    setMessageResponseHandler(EMSGTAG_SYNC_SERVER_TIME, &ResponseSyncServerTime);
}
