// The profile window: only a complete reply opens it, the buttons by whose profile it is, the
// message and its edit.
#include "social/ui_profile.h"

#include "engine/ui/edit_box.h"
#include "engine/ui/list_view.h"
#include "tests/social/social_test_support.h"

using namespace socialtest;
using engine::testing::stepFrames;

namespace {

// Slot 999 has no stored machine, so its line has to fall back to a general name.
constexpr const char* kHistory =
    R"({"1":{"y":2016,"m":11,"d":2,"slot":1,"coin":5000},"2":{"y":2016,"m":1,"d":9,"slot":999,"coin":70}})";

// A member/profile reply with the message, the biggest win, the big-win history ("" leaves it out)
// and the jackpot entry's amount as given.
std::string profileBody(const std::string& express = "Hi", const std::string& biggestWin = "900",
                        const std::string& bigWins = kHistory, const std::string& coin = "5000") {
    // The biggest win and the jackpot amount are pasted in as bare JSON, so a caller can change
    // their type by passing quotes. The message goes between quotes unescaped and must not contain
    // any. The total win is too large for 32 bits.
    std::string body = R"({"ERR_CODE":1,"profile":{"id":77,"avatar":"","express":")" + express +
                       R"(","name":"Ruby","sinceY":2015,"sinceM":3,"sinceD":7,"vip":2,"coin":1234567,)"
                       R"("level":12,"exp":300},"slotRecords":{"totalWin":123456789012,"biggestWin":)" +
                       biggestWin + R"(,"winningSpins":40,"totalSpins":100},)"
                       R"("jackpotHistory":{"1":{"y":2016,"m":11,"d":2,"slot":1,"coin":)" + coin + "}}";
    // An empty argument drops the whole key, which is different from sending an empty history.
    if (!bigWins.empty()) {
        body += R"(,"bigWinHistory":)" + bigWins;
    }
    return body + "}";
}

class ProfileTest : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        SlotMachineData machine;
        machine.ID = 1;
        machine.NameStringID = 9001;
        // Machine 1 is the one both histories name first; its string 9001 makes the line read
        // "Pirate".
        ExternalTable<SlotMachineData>::getInstance()->storeRecord(std::move(machine));
        ExternalTable<StringData>::getInstance()->storeRecord(StringData{9001, "Pirate"});
        profile = dynamic_cast<UIProfile*>(ui()->getController(EUITAG_PROFILE));
        // A fatal failure in SetUp skips the test body, so the tests use the pointer without
        // checking it.
        ASSERT_NE(profile, nullptr);
    }
    // The answer has to be set before the opening call, which sends the request; the frames after
    // it let the reply arrive. Kind 0 with id 0 asks for the player's own profile, kind 1 for the
    // given id.
    void reply(int kind, int id, const std::string& body) {
        answer("member/profile", body);
        profile->openUIByType(kind, id);
        stepFrames(5);
    }
    // Joins date, machine name and amount of each item into one line. A missing list gives no
    // lines, so a comparison with expected lines fails cleanly.
    std::vector<std::string> historyLines(const char* list) const {
        std::vector<std::string> lines;
        if (auto* view = dynamic_cast<engine::ui::ListView*>(find(profile->getRoot(), list))) {
            for (engine::ui::Widget* item : view->getItems()) {
                lines.push_back(text(item, "lab_date") + " " + text(item, "lab_slotname") + " " +
                                text(item, "lab_coin"));
            }
        }
        return lines;
    }

    UIProfile* profile = nullptr;
};

TEST_F(ProfileTest, OnlyACompleteReplyOpensTheWindow) {
    struct Case {
        const char* what;
        std::string body;
        bool opens;
    };
    // 3000000000 lies above the 32-bit limit of 2147483647 and has to pass, while a missing part,
    // a wrong type or a negative amount rejects the reply as a whole.
    const Case cases[] = {
        {"complete", profileBody(), true},
        {"a biggest win past int", profileBody("Hi", "3000000000"), true},
        {"no big-win history", profileBody("Hi", "900", ""), false},
        {"a history amount as text", profileBody("Hi", "900", kHistory, "\"5000\""), false},
        {"a negative biggest win", profileBody("Hi", "-5"), false},
        {"refused", R"({"ERR_CODE":1402})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QueryProfileResponse parsed;
        // The parser is asked directly and then through the window, so a reply it rejects must
        // also leave the window shut.
        EXPECT_EQ(UIProfile::parseProfile(c.body, parsed), c.opens);
        // A window left open by the previous case would pass for one opened by this reply.
        profile->closeUI();
        reply(1, 77, c.body);
        EXPECT_EQ(profile->isOpen(), c.opens);
    }
}

TEST_F(ProfileTest, TheWindowShowsTheReplyInItsOrder) {
    reply(1, 77, profileBody());
    ASSERT_TRUE(profile->isOpen());
    engine::Node* root = profile->getRoot();
    EXPECT_EQ(text(root, "lab_name"), "Ruby");
    // Month 3 and day 7 are padded to two digits.
    EXPECT_EQ(text(root, "lab_value_playedsince"), "2015-03-07");
    EXPECT_EQ(text(root, "lab_value_coins"), "1,234,567");
    EXPECT_EQ(text(root, "lab_value_totalwin"), "123,456,789,012");
    EXPECT_EQ(historyLines("list_history_jp"), std::vector<std::string>({"[2016-11-02] Pirate 5,000"}));
    // The entries keep the reply's order, and slot 999 takes string 21 as its name.
    EXPECT_EQ(historyLines("list_history_bigwin"),
              std::vector<std::string>({"[2016-11-02] Pirate 5,000", "[2016-01-09] T21 70"}));
    EXPECT_EQ(std::string(profile->getExpressBox()->getText()), "Hi");

    // A second reply refills the lists rather than adding to them.
    reply(1, 77, profileBody());
    // Lists that were not emptied would hold four lines here.
    EXPECT_EQ(historyLines("list_history_bigwin").size(), 2u);
}

TEST_F(ProfileTest, ButtonsAndPlaceholderFollowWhoseProfileItIs) {
    FriendData ruby;
    ruby.playerID = 77;
    // Being on the player's friend list is what separates 77 from 55; both are opened with the
    // same kind.
    Player::getInstance()->addFriendData(1, ruby);
    struct Case {
        const char* what;
        int kind;
        int id;
        bool unfriend;
        bool own;
        const char* placeholder;
    };
    for (const Case& c : {Case{"own", 0, 0, false, true, "T704"}, Case{"friend", 1, 77, true, false, "T706"},
                          Case{"stranger", 1, 55, false, false, "T706"}}) {
        SCOPED_TRACE(c.what);
        // The message is empty so that the placeholder is what the box has to show.
        reply(c.kind, c.id, profileBody(""));
        ASSERT_TRUE(profile->isOpen());
        engine::Node* root = profile->getRoot();
        EXPECT_EQ(shown(root, "btn_unfriend"), c.unfriend);
        EXPECT_EQ(shown(root, "btn_buynow"), c.own);
        EXPECT_EQ(shown(root, "lab_value_id"), c.own);
        EXPECT_EQ(shown(root, "img_edit"), c.own);
        EXPECT_EQ(profile->getExpressBox()->isTouchEnabled(), c.own);
        EXPECT_EQ(std::string(profile->getExpressBox()->getPlaceHolder()), c.placeholder);
        EXPECT_EQ(std::string(profile->getExpressBox()->getText()), "");
    }
    // The reply names ID 77 each time, so this number is the player's own, padded to ten digits.
    // The label keeps it even though the last profile shown was a stranger's.
    EXPECT_EQ(text(profile->getRoot(), "lab_value_id"), "0000001234");
    // The first request was the own profile: id 0 was passed in, but the player's real ID is sent.
    EXPECT_NE(bodies("member/profile")[0].find("id=1234"), std::string::npos);
}

TEST_F(ProfileTest, FinishingTheEditSendsTheMessageAndTheServersTextStays) {
    reply(0, 0, profileBody(""));
    engine::ui::EditBox* box = profile->getExpressBox();
    // The server's text differs from the typed one, so the box shows which of the two was kept.
    answer("member/express", R"({"ERR_CODE":1,"express":"Lucky me"})");
    box->openKeyboard();
    box->typeText("Lucky & me");
    box->pressReturn();
    stepFrames(5);
    ASSERT_EQ(sent("member/express"), 1);
    // The space and the ampersand must be percent-encoded; a bare ampersand would end the field
    // and cut the message.
    EXPECT_NE(bodies("member/express")[0].find("express=Lucky%20%26%20me"), std::string::npos)
        << bodies("member/express")[0];
    EXPECT_EQ(std::string(box->getText()), "Lucky me");

    // A refusal leaves what the player typed.
    answer("member/express", R"({"ERR_CODE":1609})");
    box->openKeyboard();
    box->typeText("Too long");
    box->pressReturn();
    stepFrames(5);
    // A refusal carries no text to put in place of the typed one.
    EXPECT_EQ(std::string(box->getText()), "Too long");
}

}  // namespace
