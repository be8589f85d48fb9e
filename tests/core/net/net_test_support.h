#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/net/message_center.h"
#include "core/net/net_ui.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "engine/base/log.h"
#include "engine/network/http_client.h"
#include "engine/network/http_request.h"
#include "engine/network/http_response.h"
#include "engine/network/scripted_transport.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helper.h"
#include "tests/ui/framework/ui_test_support.h"
#include "ui/framework/ui_message_window.h"
#include "ui/framework/ui_short_message.h"

namespace nettest {

constexpr char kBase[] = "http://game.test/api/v1/";
// A token with every character a form value cannot carry as it is.
constexpr char kToken[] = "tok+en/=&secret";
constexpr char kTokenForm[] = "tok%2Ben%2F%3D%26secret";
// Every call made with the player's token starts so.
inline std::string withToken() { return std::string("platform=2&auth=") + kTokenForm; }
inline std::string url(const std::string& path) { return kBase + path; }

// The string-table text that the tests give string `id`.
inline std::string str(int id) { return "str" + std::to_string(id); }

inline void defineString(int id, const std::string& text) {
    StringData row;
    row.ID = id;
    row.Text = text;
    ExternalTable<StringData>::getInstance()->storeRecord(std::move(row));
}

// Runs a reply handler on a reply of status 200 to a request of `tag`, as the queue would.
inline void deliver(void (*handler)(engine::network::HttpClient*, engine::network::HttpResponse*),
                    const std::string& body, int tag) {
    engine::RefPtr<engine::network::HttpRequest> request(new engine::network::HttpRequest());
    request->release();
    request->setTag(std::to_string(tag));
    engine::RefPtr<engine::network::HttpResponse> response(new engine::network::HttpResponse(request.get()));
    response->release();
    response->setResponseCode(200);
    response->setSucceed(true);
    response->setResponseData(body.data(), body.size());
    handler(nullptr, response.get());
}

// A login scene standing in for the real one: it records the message window it is asked for.
class FakeLoginScene : public engine::Layer, public LoginSceneMessageProtocol {
public:
    static FakeLoginScene* create() { return engine::createWith<FakeLoginScene>(); }
    void openMessageWindow(const std::string& title, const std::string& content,
                           std::function<void()> callback) override {
        windows.push_back(title + "/" + content);
        stored = std::move(callback);
    }
    // The window's button: the stored callback runs once.
    void press() {
        std::function<void()> action = std::move(stored);
        stored = nullptr;
        if (action) {
            action();
        }
    }
    std::vector<std::string> windows;
    std::function<void()> stored;
};

// A fresh engine with the UI controller, a player logged in as a guest with kToken, the queue under
// kBase made at the start (so its 0.5 s ticks end blocks of 30 frames) and a scripted transport
// that fails every call not scripted otherwise. The game is in the lobby.
class NetTest : public uitest::UITest {
protected:
    using Record = engine::network::ScriptedTransport::Record;
    using Reply = engine::network::ScriptedReply;

    void SetUp() override {
        UITest::SetUp();
        savedBase_ = MessageCenter::getApiBaseUrl();
        ASSERT_TRUE(MessageCenter::setApiBaseUrl(kBase));
        transport = std::make_shared<engine::network::ScriptedTransport>();
        transport->setDefaultReply(Reply::failure("Could not connect to server"));
        engine::network::HttpClient::getInstance()->setTransport(transport);
        Player* player = Player::getInstance();
        player->_loginType = 1;
        player->saveAccountData(AccountKey::GuestAuth, kToken);
        for (int id : {1, 2, 94, 300, 693, 694}) {
            defineString(id, str(id));
        }
        flow()->SetGameState(GAME_STATE_LOBBY);
        queue = MessageCenter::getInstance();
    }

    void TearDown() override {
        engine::network::HttpClient::destroyInstance();
        MessageCenter::Release();
        MessageCenter::setApiBaseUrl(savedBase_);
        ExternalTable<StringData>::destroyInstance();
        UITest::TearDown();
    }

    // Steps frames of no time until `received` requests have reached the transport and every one
    // that is not held has been answered and handed back; false after 5 s of real time.
    bool settle(std::size_t received) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (true) {
            const std::size_t count = transport->requestCount();
            const std::size_t answered = count - transport->heldCount();
            const bool done = count >= received &&
                              transport->waitForAnswered(answered, std::chrono::milliseconds(0)) &&
                              delivered() >= answered - sentTo("error/report").size();
            if (done) {
                return true;
            }
            if (std::chrono::steady_clock::now() > limit) {
                return false;
            }
            engine::testing::stepFrames(1, 0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // One tick of the queue (30 frames, the last one ticking), then settles on `received`.
    void tick(std::size_t received) {
        engine::testing::stepFrames(30);
        ASSERT_TRUE(settle(received)) << "requests " << transport->requestCount() << " of " << received;
    }
    void tick() { tick(transport->requestCount()); }
    void ticks(int count) {
        for (int i = 0; i < count; ++i) {
            tick();
        }
    }

    // Replies the queue has been handed.
    std::size_t delivered() const {
        std::size_t count = 0;
        for (const engine::LogRecord& record : logs.records()) {
            count += record.message.rfind("https state:", 0) == 0 ? 1 : 0;
        }
        return count;
    }
    std::vector<Record> sentTo(const std::string& path) const {
        std::vector<Record> out;
        for (const Record& record : transport->requests()) {
            if (record.url == url(path)) {
                out.push_back(record);
            }
        }
        return out;
    }

    // Requests of the path waiting in the queue.
    std::size_t queued(const std::string& path) const {
        std::size_t count = 0;
        for (engine::network::HttpRequest* request : queue->getRequests()) {
            count += std::string(request->getUrl()) == url(path) ? 1 : 0;
        }
        return count;
    }

    // ---- the shared units ----
    static UIBasicUnit* found(EUITAG tag) { return ui()->findUnit(tag); }
    static bool isOpen(EUITAG tag) {
        UIBasicUnit* unit = found(tag);
        return unit != nullptr && unit->isOpen();
    }
    static bool overlayOpen() { return isOpen(EUITAG_LOADING_REQUEST); }
    static std::string textOf(EUITAG tag, const std::string& name) {
        UIBasicUnit* unit = found(tag);
        if (unit == nullptr || unit->getMainNode() == nullptr) {
            return "<no unit>";
        }
        auto* text =
            dynamic_cast<engine::ui::Text*>(engine::ui::Helper::seekWidgetByName(unit->getMainNode(), name));
        return text ? text->getString() : "<no text " + name + ">";
    }
    // "title/content" of the open message window, empty when it is closed.
    static std::string messageWindow() {
        if (!isOpen(EUITAG_MESSAGE_WINDOW)) {
            return std::string();
        }
        return textOf(EUITAG_MESSAGE_WINDOW, "title") + "/" + textOf(EUITAG_MESSAGE_WINDOW, "text01");
    }
    // The toast's text on show, empty when the toast is closed.
    static std::string toast() {
        return isOpen(EUITAG_SHORT_MESSAGE) ? textOf(EUITAG_SHORT_MESSAGE, "Label_6") : "";
    }
    // Presses the message window's button, as the player would once it has popped in (two ticks).
    void pressMessageButton() {
        UIBasicUnit* window = found(EUITAG_MESSAGE_WINDOW);
        ASSERT_NE(window, nullptr);
        ticks(2);
        engine::ui::Widget* button = engine::ui::Helper::seekWidgetByName(window->getMainNode(), "Button_1");
        ASSERT_NE(button, nullptr);
        engine::testing::tapNode(button);
    }

    engine::LogCapture logs;
    std::shared_ptr<engine::network::ScriptedTransport> transport;
    MessageCenter* queue = nullptr;

private:
    std::string savedBase_;
};

}  // namespace nettest
