/*
 * Sends a window's one-time reward claim and works out what each reply means for that window.
 * claim() sets the id and the waiting flag; onReply() passes both to readClickReward and, unless
 * the reply is to be ignored, ends the wait and closes the window.
 */
#include "lobby/click_reward.h"

#include <rapidjson/document.h>

#include "core/net/reply_reader.h"
#include "core/net/request_builders.h"
#include "core/player/player.h"
#include "engine/scene/node.h"
#include "ui/framework/ui_basic_unit.h"
#include "ui/framework/ui_coin_explode.h"
#include "ui/framework/ui_controller.h"

namespace {

constexpr int kBurstCoins = 10;

}  // namespace

ClickRewardOutcome readClickReward(const std::string& body, int ownId, bool claimPending) {
    rapidjson::Document reply;
    reply.Parse(body.data(), body.size());
    // A body that is not a JSON object is ignored even while a claim waits, so the claim goes on
    // waiting.
    if (reply.HasParseError() || !reply.IsObject()) {
        return ClickRewardOutcome::Ignore;
    }
    int code = 0;
    int clickID = 0;
    if (!readInt(reply, "ERR_CODE", code) || code != 1 || !readInt(reply, "clickID", clickID)) {
        return claimPending ? ClickRewardOutcome::Close : ClickRewardOutcome::Ignore;
    }
    // With own id 7, clickID 7 bursts whether or not a claim waits, and clickID 9 is ignored. The
    // test above 0 keeps an unset id of 0 from matching.
    return clickID > 0 && clickID == ownId ? ClickRewardOutcome::Burst : ClickRewardOutcome::Ignore;
}

bool ClickReward::claim(int id) {
    // Stored before the checks, so id() returns the new value even when the claim is refused.
    _id = id;
    if (id <= 0 || _pending || !Player::getInstance()->isClickEventEnable(id)) {
        return false;
    }
    RequestClickEvent(id);
    _pending = true;
    return true;
}

ClickRewardOutcome ClickReward::onReply(const std::string& body, UIBasicUnit& window, engine::Node* burstAt) {
    const ClickRewardOutcome outcome = readClickReward(body, _id, _pending);
    if (outcome == ClickRewardOutcome::Ignore) {
        return outcome;
    }
    _pending = false;
    // A null node or a missing burst unit costs only the effect; the window closes all the same.
    if (outcome == ClickRewardOutcome::Burst && burstAt != nullptr) {
        if (auto* burst =
                dynamic_cast<UICoinExplode*>(UIController::getInstance()->getController(EUITAG_COIN_EXPLODE))) {
            burst->openUI(burstAt->convertToWorldSpaceAR(engine::Vec2::zero()), kBurstCoins);
        }
    }
    window.closeUI();
    return outcome;
}
