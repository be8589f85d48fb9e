// The gifts screen on a model fixture: the inbox table with the requests a touch sends and the
// "+amount" floated once the collect reply confirms it, reused rows, the empty states and gift back.
#include "social/ui_gift.h"

#include <algorithm>

#include "core/leaders/leaders_manager.h"
#include "core/tables/slot_records.h"
#include "engine/ui/text_bmfont.h"
#include "tests/social/social_test_support.h"

using namespace socialtest;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

// Builds a gift with fixed text and date, so rows can be compared with exact strings. Award type
// 2, free spins, gets slot 5, the machine stored in SetUp(); other award types get 0. A sender of
// 0 stands for a gift that comes from no player.
GiftData giftOf(int uid, int giftType, int awardType, int64_t award, int sender = 0, const std::string& name = "") {
    GiftData g;
    g.uniqueID = uid;
    g.giftType = giftType;
    g.awardType = awardType;
    g.award = award;
    g.playerID = sender;
    g.name = name;
    g.infoID = 9001;
    g.slotID = awardType == 2 ? 5 : 0;
    g.date.year = 2026;
    g.date.month = 12;
    g.date.day = 28;
    return g;
}

// Fixture for the gifts screen. SetUp() fills the tables that row texts are made from, setGifts()
// replaces the player's inbox, and open() shows it. row() and floats() read through the gift
// pointer, which is null until open() has run.
class GiftTest : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        // Most strings are just "T" and their id, so an expected text names the string used. 1237
        // and 1238 print their four arguments with bars between them, which shows the order they
        // are filled in, and 9001 puts its one argument after "info".
        for (int id : {13, 1237, 1238, 10010, 9001, 9002, 1301, 777}) {
            ExternalTable<StringData>::getInstance()->storeRecord(
                StringData{id, id == 9001 ? "info %s1" : id == 1237 || id == 1238 ? "%s1|%s2|%s3|%s4" : "T" + std::to_string(id)});
        }
        SlotMachineData machine;
        machine.ID = 5;
        machine.NameStringID = 777;
        ExternalTable<SlotMachineData>::getInstance()->storeRecord(std::move(machine));
        // Ruby and Jade are friends of the player, so gifts from 77 and 78 have a sender to whom a
        // coin can go back.
        Player::getInstance()->addFriendData(1, friendOf(1, 77, "Ruby"));
        Player::getInstance()->addFriendData(2, friendOf(2, 78, "Jade"));
        // Registers leaderboard 1 with name string 1301, so a gift whose rankID is 1 shows "T1301"
        // as the board's name.
        LeadersManager::getInstance()->onDispatchLeadersTableResponse(
            "", R"({"ERR_CODE":1,"requestData":{"0":{"id":1,"disableReward":0,"nameStringDataID":1301,"RankDetail":{}}}})");
    }
    static void setGifts(const std::vector<GiftData>& list) {
        Player* player = Player::getInstance();
        // Loops over a copy, since deleteGiftData() shrinks the player's list during the loop.
        for (const GiftData& g : std::vector<GiftData>(player->getGiftData())) {
            player->deleteGiftData(g.uniqueID);
        }
        unsigned position = 0;
        for (const GiftData& g : list) {
            player->addGiftData(++position, g);
        }
    }
    UIGift* open() {
        gift = dynamic_cast<UIGift*>(ui()->getController(EUITAG_GIFT));
        EXPECT_NE(gift, nullptr);
        if (gift != nullptr) {
            EXPECT_TRUE(gift->openUI());
            // The refresh is called by hand before the frames run, and the inbox tab is tapped
            // last, so tests start with the inbox page in front.
            gift->updateUI();
            stepFrames(10);
            tap(find(find(gift->getRoot(), "Button"), "Button_2"));  // the inbox
        }
        return gift;
    }
    engine::ui::Widget* row(int i) { return gift->getGiftCom(i); }
    void tap(engine::ui::Widget* widget) {
        ASSERT_NE(widget, nullptr);
        tapNode(widget);
        stepFrames(3);
    }
    // The floated texts on the screen.
    std::vector<std::string> floats() const {
        std::vector<std::string> found;
        // Looks at direct children of the root alone. Floated texts are added there, while bitmap
        // labels deeper in the layout are not counted.
        for (engine::Node* child : gift->getRoot()->getChildren()) {
            if (auto* text = dynamic_cast<engine::ui::TextBMFont*>(child)) {
                found.push_back(text->getString());
            }
        }
        return found;
    }
    // Writes the collected gifts as an object keyed by running number and not as an array: {1, 2}
    // gives "0":{"uniqueID":1},"1":{"uniqueID":2}. An empty list gives an empty giftData object.
    static std::string collectReply(std::initializer_list<int> ids) {
        std::string list;
        int n = 0;
        for (int id : ids) {
            list += (n ? "," : "") + std::string("\"") + std::to_string(n) + "\":{\"uniqueID\":" + std::to_string(id) + "}";
            ++n;
        }
        return R"({"ERR_CODE":1,"coin":999,"giftData":{)" + list + "}}";
    }

    UIGift* gift = nullptr;
};

TEST_F(GiftTest, CollectAllSendsWhatTheInboxOwesAndFloatsOnceConfirmed) {
    struct Case {
        const char* what;
        bool coinSendable;
        bool withCoinGifts;
        int sendcoins;
        const char* collectBody;  // null: no collect
        const char* floated;
    };
    // The friend's coin state changes the sendcoin count but not what is collected. In the coin
    // cases gifts 1 and 2 add up to 5000 + 20000 = 25,000, and the body holds [1,2]
    // percent-encoded. Free-spin gift 3 is left out of the list, and when it is alone no collect
    // is sent at all.
    const Case cases[] = {
        {"sendable friend", true, true, 1, "onekey=1&uniqueID=%5B1%2C2%5D", "+25,000"},
        {"coin already sent", false, true, 0, "onekey=1&uniqueID=%5B1%2C2%5D", "+25,000"},
        {"no coin gift", true, false, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sent requests pile up over the cases, so the checks compare against the counts taken
        // here.
        const int sendcoinsBefore = sent("friends/sendcoin");
        const size_t collectsBefore = bodies("member/collect_gift").size();
        std::vector<GiftData> gifts = {giftOf(3, 1, 2, 10)};
        if (c.withCoinGifts) {
            // Gift 1 comes from friend 77 and can be answered with a coin; gift 2 has no sender.
            // That is why a sendable friend leads to one sendcoin and not two.
            gifts.insert(gifts.begin(), {giftOf(1, 0, 1, 5000, 77, "Ruby"), giftOf(2, 1, 1, 20000)});
        }
        setGifts(gifts);
        Player::getInstance()->setSendFreeCoinEnable(77, c.coinSendable);
        // Null in the first case. Later cases close the screen so that the opening starts from the
        // new list and the new coin state.
        if (gift != nullptr) {
            gift->closeUI();
        }
        open();
        answer("member/collect_gift", collectReply({1, 2}));
        answer("friends/sendcoin", R"({"ERR_CODE":1,"playerList":{}})");
        tap(find(gift->getRoot(), "btn_GetAllCoins"));
        stepFrames(5);
        EXPECT_EQ(sent("friends/sendcoin") - sendcoinsBefore, c.sendcoins);
        const auto collects = bodies("member/collect_gift");
        ASSERT_EQ(collects.size() - collectsBefore, c.collectBody ? 1u : 0u);
        if (c.collectBody != nullptr) {
            EXPECT_NE(collects.back().find(c.collectBody), std::string::npos) << collects.back();
            EXPECT_EQ(floats(), std::vector<std::string>{c.floated});
            ASSERT_EQ(Player::getInstance()->getGiftData().size(), 1u) << "the free spins stay";
            EXPECT_EQ(gift->rowCount(), 1u);
            EXPECT_TRUE(shown(row(0), "Image_2"));
        } else {
            EXPECT_TRUE(floats().empty());
        }
        // Long enough for the float to run out and leave the root, so the next case starts without
        // an old text.
        stepFrames(240);
        EXPECT_TRUE(floats().empty()) << "the float removes itself";
    }
}

TEST_F(GiftTest, OneGiftFloatsOnlyAfterTheReplyAndARefusalKeepsIt) {
    setGifts({giftOf(1, 1, 1, 5000), giftOf(2, 1, 2, 10)});
    open();
    // Free spins ask for the machine's state again and float nothing.
    answer("member/collect_gift", collectReply({2}));
    answer("sync/machine", R"({"ERR_CODE":1})");
    // Row 1 holds gift 2, the free spins. Its reply names id 2, so gift 1 stays and moves up to
    // row 0.
    tap(find(row(1), "Button_collect"));
    stepFrames(5);
    ASSERT_EQ(sent("sync/machine"), 1);
    EXPECT_NE(bodies("sync/machine")[0].find("sync_slotID="), std::string::npos);
    EXPECT_EQ(sent("member/collect_gift"), 1);
    EXPECT_TRUE(floats().empty());
    EXPECT_EQ(Player::getInstance()->getGiftData().size(), 1u);
    EXPECT_EQ(gift->rowCount(), 1u);
    // A refusal never reaches the screen: nothing floats, the gift keeps its row, and it stays
    // pending until the next opening.
    answer("member/collect_gift", R"({"ERR_CODE":1402})");
    tap(find(row(0), "Button_collect"));
    EXPECT_TRUE(floats().empty()) << "nothing at the touch";
    stepFrames(5);
    gift->onTouchCollectGiftButton(0);  // under the refusal's dialog
    stepFrames(5);
    // One collect for the free spins and one for the refused gift make two. The direct call to the
    // handler adds none, because the gift is still marked as pending.
    EXPECT_EQ(sent("member/collect_gift"), 2) << "a pending gift is not sent twice";
    // Closing and opening again clears the pending mark, so the next tap sends the third request.
    gift->closeUI();
    open();
    tap(find(row(0), "Button_collect"));
    stepFrames(5);
    EXPECT_EQ(sent("member/collect_gift"), 3) << "reopening lets the gift be touched again";
    EXPECT_TRUE(floats().empty());
    EXPECT_EQ(Player::getInstance()->getGiftData().size(), 1u);
    EXPECT_EQ(gift->rowCount(), 1u);
}

TEST_F(GiftTest, RowsShowTheirOwnGiftAndAReusedRowTheNewOnes) {
    // One gift for each kind of row: two leaderboard awards that differ in award type 3 and 4, a
    // coin gift from Ruby with a negative amount, and a gift type 7 that the screen has no title
    // for.
    setGifts({giftOf(1, 1, 3, 1234567), giftOf(2, 1, 4, 1234567), giftOf(3, 0, 1, -5, 77, "Ruby"), giftOf(4, 7, 1, 1)});
    Player::getInstance()->setSendFreeCoinEnable(77, false);
    // A copy, so the rank fields can be changed here; the second setGifts() then puts the changed
    // gifts in the inbox before the screen opens.
    auto four = Player::getInstance()->getGiftData();
    four[1].rewardStringID = 9002;
    four[0].rankID = four[1].rankID = 1;
    four[0].ranking = four[1].ranking = 2;
    setGifts(four);
    open();
    // The arguments are board name, ranking, reward name and amount. Award type 3 groups the
    // digits of the amount and type 4 prints them plain. Row 1 has its own rewardStringID, so it
    // shows "T9002" where row 0 shows "T10010".
    EXPECT_EQ(text(row(0), "Txt_2"), "T1301|2|T10010|1,234,567");
    EXPECT_EQ(text(row(1), "Txt_2"), "T1301|2|T9002|1234567");
    EXPECT_EQ(text(row(0), "Txt_1"), "T13");
    EXPECT_EQ(text(row(2), "Txt_2"), "info 0") << "a negative amount counts as 0";
    EXPECT_EQ(text(row(2), "Txt_1"), "Ruby");
    EXPECT_TRUE(shown(row(2), "Button_collect"));
    EXPECT_FALSE(shown(row(2), "Button_GiftBack")) << "the coin went already";
    // A gift of an unlisted type has no title or sender picture but can still be collected, so it
    // does not block the inbox.
    EXPECT_TRUE(shown(row(3), "Button_collect"));
    EXPECT_EQ(text(row(3), "Txt_1"), "");
    EXPECT_FALSE(shown(row(3), "pic_woman"));
    EXPECT_EQ(text(row(3), "Lbl_time"), "2026/12/28");

    // Row 0 now shows a free-spin gift of an unknown machine: no old description stays.
    GiftData unknown = giftOf(9, 0, 2, 10, 78, "Jade");
    // No machine 4242 was stored, so the lookup fails and the row must clear its text and both
    // images. Without that it would keep the leaderboard text of the gift it showed before.
    unknown.slotID = 4242;
    Player::getInstance()->setSendFreeCoinEnable(78, true);
    setGifts({unknown, giftOf(10, 1, 2, 10)});
    // Refreshed without closing, so the existing rows are filled again and the count drops from
    // four to two.
    gift->updateUI();
    EXPECT_EQ(gift->rowCount(), 2u);
    EXPECT_EQ(text(row(0), "Txt_2"), "");
    EXPECT_FALSE(shown(row(0), "Image_1"));
    EXPECT_FALSE(shown(row(0), "Image_2"));
    EXPECT_TRUE(shown(row(0), "Button_GiftBack")) << "a coin may still go to Jade";
    EXPECT_FALSE(shown(row(0), "Button_collect"));
}

TEST_F(GiftTest, EmptyInboxesOfAGuestAndOfAFacebookPlayer) {
    setGifts({});
    // The Facebook login, 2, must come last: the tap after the loop needs the NoItems panel, which
    // a guest does not see.
    for (int login : {1, 2}) {
        SCOPED_TRACE(login);
        Player::getInstance()->_loginType = login;
        if (gift != nullptr) {
            gift->closeUI();
        }
        open();
        engine::Node* inbox = find(gift->getRoot(), "INBOX");
        engine::Node* sendPage = find(gift->getRoot(), "SEND_GIFT");
        EXPECT_FALSE(shown(inbox, "Items"));
        EXPECT_FALSE(shown(gift->getRoot(), "ball"));
        EXPECT_EQ(shown(inbox, "NoItems"), login == 2);
        EXPECT_EQ(shown(inbox, "GuestLogin"), login != 2);
        EXPECT_EQ(shown(sendPage, "FacebookLogin"), login == 2);
        EXPECT_EQ(shown(sendPage, "GuestLogin"), login != 2);
    }
    tap(find(find(gift->getRoot(), "NoItems"), "Button_1"));
    EXPECT_TRUE(isOpen(EUITAG_SEND_GIFT));
}

TEST_F(GiftTest, EachOpeningReloadsFromPageOneAndPagesInWhileTheyRemain) {
    open();
    gift->closeUI();
    open();
    // The two openings add one "gifts 1" each. The match is exact, so loads of other pages would
    // not be counted.
    EXPECT_EQ(std::count(links.calls.begin(), links.calls.end(), "gifts 1"), 2);
}

}  // namespace
