// Server replies, handed to their handlers as the request queue hands them: the first byte picks
// the handler, the rest is the body.
#include "core/net/response_handlers.h"
#include "ui/scenes/login_replies.h"
#include "engine/network/http_request.h"
#include "engine/scene/director.h"
#include "engine/network/http_response.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using Handler = void (*)(engine::network::HttpClient*, engine::network::HttpResponse*);

const Handler kHandlers[] = {
    &ResponseGuestLogin,          &ResponseFacebookLogin,    &ResponseCheckGoogleMailBind,
    &ResponseNewGuest,            &ResponseSyncPlayerData,   &ResponseFirstSyncPlayerData,
    &ResponseSyncServerTime,      &ResponseSyncSlotMachineState, &ResponseSyncGameFlag,
    &ResponseSyncGameCounter,     &ResponseSyncGameTimer,    &ResponseVersion,
    &ResponseResourceVersion,     &ResponseLobbyBonus,       &ResponseJackpotNotice,
};
constexpr std::size_t kHandlerCount = sizeof(kHandlers) / sizeof(kHandlers[0]);

}  // namespace

std::vector<std::string> fuzzsupport::generatedInputs() {
    std::vector<std::string> inputs;
    // Every handler reads through the same two parsers: a login reply, the clock and a list reply.
    for (char handler : {0, 6, 10}) {
        for (const std::string& nested : deeplyNested()) {
            inputs.push_back(std::string(1, handler) + nested);
        }
    }
    for (const char* field : {"year", "mon", "day", "hour", "min", "sec"}) {
        inputs.push_back(std::string(1, 6) + "{\"ERR_CODE\":1,\"year\":2024,\"mon\":1,\"day\":1,\"hour\":0,\"min\":0," +
                         "\"sec\":0,\"" + field + "\":2147483647}");
    }
    return inputs;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    fuzzsupport::engineOnce();
    engine::RefPtr<engine::network::HttpRequest> request(new engine::network::HttpRequest());
    request->release();
    engine::RefPtr<engine::network::HttpResponse> response(new engine::network::HttpResponse(request.get()));
    response->release();
    response->setResponseCode(200);
    response->setSucceed(true);
    response->setResponseData(reinterpret_cast<const char*>(data) + 1, size - 1);
    kHandlers[data[0] % kHandlerCount](nullptr, response.get());
    // A clock the reply set must keep running.
    for (int frame = 0; frame < 2; ++frame) {
        engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
    }
    fuzzsupport::afterInput();
    return 0;
}
