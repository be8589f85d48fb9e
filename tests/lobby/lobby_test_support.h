#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/tables/external_table.h"
#include "engine/network/http_client.h"
#include "engine/network/scripted_transport.h"
#include "engine/platform/file_utils.h"
#include "engine/testing/network_pace.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helper.h"
#include "lobby/lobby_units.h"
#include "lobby/ui_pop_banner.h"
#include "tests/ui/framework/ui_test_support.h"

namespace lobbytest {

// A banner window of the tests: the tiny window layout, a pop-up like the real banners, that can
// refuse to open.
class TestBanner : public UIPopBanner {
public:
    static TestBanner* make() {
        auto* banner = new TestBanner();
        banner->autorelease();
        return banner;
    }
    bool createUI() override { return loadLayoutUnderMainNode(uitest::kWindowLayout) != nullptr; }
    void destroyUI() override {}
    bool isOpenUIEnable() override { return !refuseOpen; }

    bool refuseOpen = false;
};

// An offer row that is live for everyone from 2020 to 2030, of banner kind 5, with no limit.
inline PopBannerData offerRow(int id, int kind = 5) {
    PopBannerData row;
    row.ID = id;
    row.Audience = 2;
    row.StartYear = 2020;
    row.StartMonth = 1;
    row.StartDay = 1;
    row.EndYear = 2030;
    row.EndMonth = 12;
    row.EndDay = 31;
    row.EndHour = 23;
    row.EndMinute = 59;
    row.DialogTag = kind;
    return row;
}

template <class T>
void addRow(T row) {
    ExternalTable<T>::getInstance()->storeRecord(std::move(row));
}

inline void addString(int id, const std::string& text) { addRow(StringData{id, text}); }

// The lobby's units registered as at start, with a guest at VIP 1 on 15 June 2026, 12:00:00.
class LobbyTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        registerLobbyUnits();
        Player* player = Player::getInstance();
        player->_loginType = 1;
        player->setVipLv(1);
        player->setLevel(1);
        player->_gameTime = MakeGlobalTime(2026, 6, 15, 12, 0);
    }

    // Banner windows of the tests under 600 + kind.
    static TestBanner* defineBanner(int kind) {
        const auto tag = static_cast<EUITAG>(EUITAG_POP_BANNER_BASE + kind);
        overrideUnitMaker(tag, [](EUITAG) { return TestBanner::make(); });
        return dynamic_cast<TestBanner*>(ui()->getController(tag));
    }
};

// The lobby with the game's resources and a scripted transport that holds every call unanswered
// unless a test answers it; helpers to find widgets and read what was sent.
class ScriptedLobbyTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        transport = std::make_shared<engine::network::ScriptedTransport>();
        transport->setDefaultReply(engine::network::ScriptedReply::silence());
        engine::network::HttpClient::getInstance()->setTransport(transport);
        engine::FileUtils::getInstance()->addSearchPath(std::string(CASINO_RESOURCE_ROOT) + "/");
    }

    static engine::ui::Widget* widget(engine::ui::Widget* root, const std::string& name) {
        return engine::ui::Helper::seekWidgetByName(root, name);
    }
    static std::string text(engine::ui::Widget* root, const std::string& name) {
        auto* label = dynamic_cast<engine::ui::Text*>(widget(root, name));
        return label != nullptr ? label->getString() : "(none)";
    }
    static bool shown(engine::ui::Widget* root, const std::string& name) {
        engine::ui::Widget* found = widget(root, name);
        return found != nullptr && found->isVisible();
    }
    static bool isOpen(EUITAG tag) {
        UIBasicUnit* unit = ui()->findUnit(tag);
        return unit != nullptr && unit->isOpen();
    }
    // The bodies of the calls to `path` sent so far.
    std::vector<std::string> sentTo(const std::string& path) {
        engine::testing::stepFrames(2);
        transport->waitForRequests(transport->requestCount());
        std::vector<std::string> bodies;
        for (const auto& request : transport->requests()) {
            if (request.url.find(path) != std::string::npos) {
                bodies.push_back(request.body);
            }
        }
        return bodies;
    }

    std::shared_ptr<engine::network::ScriptedTransport> transport;
};

}  // namespace lobbytest
