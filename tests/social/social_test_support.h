/*
 * Lets a test drive the social windows by taps while server calls are answered from a script.
 * SetUp installs the transport before it registers the units, then fills in the player and some
 * strings, so a derived fixture must run it before opening a window. A test typically scripts a
 * reply with answer(), taps, steps frames, and reads the result through bodies() or sent() and the
 * widget helpers. Player, tables, HTTP client and controller are singletons, so the helpers reach
 * the same state as the windows. The free functions build records for the friend lists.
 */
#pragma once

#include <memory>
#include <string>

#include "core/net/message_center.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "engine/network/http_client.h"
#include "engine/network/scripted_transport.h"
#include "engine/platform/file_utils.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helper.h"
#include "social/social_units.h"
#include "tests/ui/framework/ui_test_support.h"
#include "ui/framework/ui_short_message.h"

namespace socialtest {

using engine::network::ScriptedReply;
using engine::network::ScriptedTransport;

// The level follows the position, so position 3 gives level 13. With freeCoin false the friend has
// had the coin already, and the gift window hides the row.
inline FriendData friendOf(int position, int id, const std::string& name, bool freeCoin = true) {
    FriendData data;
    data.position = position;
    data.playerID = id;
    data.name = name;
    data.level = 10 + position;
    data.coin = 1234567;
    data.freeCoin = freeCoin;
    return data;
}

inline FriendRequestData requestOf(int id, const std::string& name) {
    FriendRequestData data;
    data.playerID = id;
    data.name = name;
    data.level = 3;
    data.coin = 500;
    return data;
}

inline RecommendFriendData recommendOf(int id, const std::string& name) {
    RecommendFriendData data;
    data.rid = id;
    data.name = name;
    data.coin = 9000;
    return data;
}

// The social units registered as at start, for a Facebook player of id 1234; the sample
// resources on the search path; server calls answered by a scripted transport, silent unless told.
class SocialTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        transport = std::make_shared<ScriptedTransport>();
        // A call without a scripted answer stays pending, so a test can look at a window while its
        // request is still open.
        transport->setDefaultReply(ScriptedReply::silence());
        engine::network::HttpClient::getInstance()->setTransport(transport);
        engine::FileUtils::getInstance()->addSearchPath(std::string(CASINO_RESOURCE_ROOT) + "/");
        registerSocialUnits();
        Player* player = Player::getInstance();
        player->_loginType = 2;
        player->setID("1234");
        // Each text is "T" plus its id, so an expected "T91" tells which string was used.
        for (int id : {21, 22, 23, 91, 360, 363, 364, 365, 376, 704, 706}) {
            ExternalTable<StringData>::getInstance()->storeRecord(StringData{id, "T" + std::to_string(id)});
        }
    }

    static std::string url(const std::string& path) { return MessageCenter::getApiBaseUrl() + path; }
    // The bodies of the calls to `path` so far.
    std::vector<std::string> bodies(const std::string& path) const {
        transport->waitForRequests(transport->requestCount());
        std::vector<std::string> found;
        for (const auto& request : transport->requests()) {
            // The whole URL is compared, so the path must be exactly what follows the base URL.
            if (request.url == url(path)) {
                found.push_back(request.body);
            }
        }
        return found;
    }
    int sent(const std::string& path) const { return static_cast<int>(bodies(path).size()); }
    // Call this before the tap that sends the request; a path without a reply gets silence.
    void answer(const std::string& path, const std::string& body) {
        transport->replyTo(url(path), ScriptedReply::answer(body));
    }

    // A null root gives null, so a window that has not been built fails a check instead of
    // crashing the test.
    static engine::ui::Widget* find(engine::Node* root, const std::string& name) {
        return root == nullptr ? nullptr : engine::ui::Helper::seekWidgetByName(root, name);
    }
    // A missing widget counts as not shown.
    static bool shown(engine::Node* root, const std::string& name) {
        engine::ui::Widget* widget = find(root, name);
        return widget != nullptr && widget->isVisible();
    }
    static std::string text(engine::Node* root, const std::string& name) {
        auto* label = dynamic_cast<engine::ui::Text*>(find(root, name));
        return label != nullptr ? label->getString() : "<none>";
    }
    // A unit that the controller does not find counts as closed.
    static bool isOpen(EUITAG tag) {
        UIBasicUnit* unit = UIController::getInstance()->findUnit(tag);
        return unit != nullptr && unit->isOpen();
    }
    // The toast shows `text` with nothing more waiting: the player sees it once.
    static bool toastedOnce(const std::string& shownText) {
        auto* toast = dynamic_cast<UIShortMessage*>(UIController::getInstance()->findUnit(EUITAG_SHORT_MESSAGE));
        return toast != nullptr && toast->isOpen() && toast->getWaitingCount() == 0 &&
               text(toast->getMainNode(), "Label_6") == shownText;
    }

    // Shared with the HTTP client; the fixture keeps its own reference to script replies and read
    // requests.
    std::shared_ptr<ScriptedTransport> transport;
};

}  // namespace socialtest
