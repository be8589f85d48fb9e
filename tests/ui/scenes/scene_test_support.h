#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/download/download_manager.h"
#include "core/download/download_settings.h"
#include "core/net/message_center.h"
#include "core/tables/external_table.h"
#include "engine/network/http_request.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helper.h"
#include "tests/core/net/form_fields.h"
#include "tests/ui/framework/ui_test_support.h"
#include "ui/scenes/login_scene.h"

namespace scenetest {

constexpr char kBase[] = "http://game.test/api/v1/";

// The text the tests give string `id`.
inline std::string str(int id) { return "str" + std::to_string(id); }

inline void defineString(int id) {
    StringData row;
    row.ID = id;
    row.Text = str(id);
    ExternalTable<StringData>::getInstance()->storeRecord(std::move(row));
}

// The platform of the scene tests: a device account, a version name, and a Facebook login whose
// outcome the test decides.
class LoginPlatform : public uitest::TestPlatform {
public:
    std::string account;
    int facebookLogins = 0;
    bool facebookFinished = false;
    bool facebookSucceeded = false;
    std::string facebookToken = "fb-token+/=";

    void facebookLogin(bool) override { ++facebookLogins; }
    bool isFacebookLoginFinish() override { return facebookFinished; }
    bool isFacebookLoginSuccess() override { return facebookSucceeded; }
    std::string getFacebookAccessToken() override { return facebookToken; }
    std::string getConnectAccount() override { return account; }
    std::string getVersionName() override { return "1.2.3"; }
};

// A fresh engine with the UI controller, string texts "str<id>", the API under kBase and every
// server call held unanswered in the queue, where the tests read them.
class SceneTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        loginPlatform.install();
        savedBase_ = MessageCenter::getApiBaseUrl();
        ASSERT_TRUE(MessageCenter::setApiBaseUrl(kBase));
        DownloadSettings::set(
            DownloadSettings{"http://files.test/lmr/Resources", "http://files.test/lmr/i18n"});
        for (int id : {1, 2, 4, 5, 10, 11, 12, 94, 97, 98, 99, 601, 602, 674, 675}) {
            defineString(id);
        }
    }

    void TearDown() override {
        LoginScene::setDownloadPercentSource(nullptr);
        DownloadManager::destoryInstance();
        DownloadSettings::reset();
        MessageCenter::Release();
        MessageCenter::setApiBaseUrl(savedBase_);
        ExternalTable<StringData>::destroyInstance();
        UITest::TearDown();
    }

    // A new login scene made the running scene; it has entered (step 0 ran).
    LoginScene* startLoginScene() {
        engine::Director::getInstance()->replaceScene(LoginScene::createScene());
        engine::testing::stepFrames(1);
        LoginScene* login = LoginScene::find();
        EXPECT_NE(login, nullptr);
        return login;
    }

    // The tag texts of the calls waiting in the queue (the one held on the wire first).
    static std::vector<std::string> queuedTags() {
        std::vector<std::string> tags;
        if (MessageCenter::hasInstance()) {
            for (const engine::network::HttpRequest* request : MessageCenter::getInstance()->getRequests()) {
                tags.push_back(request->getTag());
            }
        }
        return tags;
    }
    // The form of the last queued call of the tag; empty when there is none.
    static std::map<std::string, std::string> queuedForm(int tag) {
        std::map<std::string, std::string> form;
        if (MessageCenter::hasInstance()) {
            for (const engine::network::HttpRequest* request : MessageCenter::getInstance()->getRequests()) {
                if (request->getTag() == std::to_string(tag)) {
                    form = nettest::formFields(std::string(request->getRequestData(), request->getRequestDataSize()));
                }
            }
        }
        return form;
    }
    static std::size_t queuedCount(int tag) {
        std::size_t count = 0;
        for (const std::string& queued : queuedTags()) {
            count += queued == std::to_string(tag) ? 1 : 0;
        }
        return count;
    }

    static std::string textOf(LoginScene* login, const std::string& name) {
        auto* text = dynamic_cast<engine::ui::Text*>(login->widget(name));
        return text != nullptr ? text->getString() : "<no text " + name + ">";
    }
    static bool shown(LoginScene* login, const std::string& name) {
        engine::ui::Widget* widget = login->widget(name);
        return widget != nullptr && widget->isVisibleInTree();
    }

    LoginPlatform loginPlatform;

private:
    std::string savedBase_;
};

}  // namespace scenetest
