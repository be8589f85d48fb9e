// The Fruit machine on its sample package: bag fever items, server-started and resumed fever
// games, the overall banner and the fruit overall, the picture buttons, the fever window and the
// pay table.
#include <string>
#include <vector>

#include "core/audio/audio_manager.h"
#include "core/net/message_center.h"
#include "core/tables/string_table.h"
#include "core/tables/slot_records.h"
#include "engine/network/http_client.h"
#include "engine/network/scripted_transport.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text_bmfont.h"
#include "machines/fruit/ui_slot_fruit.h"
#include "machines/fruit/ui_slot_fruit_windows.h"
#include "slot/ui_big_win.h"
#include "tests/machines/machine_test_support.h"
#include "ui/framework/machine_items_protocol.h"
#include "ui/framework/ui_tag.h"

using namespace machinetest;
using engine::testing::advanceSeconds;
using engine::testing::kFrame;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

// Machine controllers are registered under the machine base tag plus the machine id; open() looks
// the machine up by this sum.
constexpr EUITAG kFruitTag = static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + UISlotFruit::kMachineId);
constexpr int kBellItem = 9;     // bell game, bet index 0
constexpr int kCherryItem = 10;  // cherry game, bet index 2

// Nine one-cell reels, reel k showing symbols[k - 1]; nothing won.
rapidjson::Document fruitReply(const std::vector<int>& symbols = {71, 72, 73, 74, 75, 76, 77, 78, 79}) {
    // Each symbol becomes a reel of its own with one cell, so {81, 81, 81, ...} turns into {{81},
    // {81}, {81}, ...}. The default symbols are all different.
    Grid grid;
    for (int symbol : symbols) {
        grid.push_back({symbol});
    }
    return chiliReply(grid);
}

// Writes the overall and the win into a reply as JSON text. With id 75 and win 500, /overall gets
// 75 and 500, and /win becomes an object with win_coin 500 and win_level 0. The win is written in
// both places so that the two agree.
void setOverall(rapidjson::Document& reply, int overallId, int win, int level = 0) {
    slottest::set(reply, "/overall/gamesymbol_id", std::to_string(overallId).c_str());
    slottest::set(reply, "/overall/overall", std::to_string(win).c_str());
    slottest::set(reply, "/win", ("{\"win_coin\": " + std::to_string(win) + ", \"win_level\": " +
                                  std::to_string(level) + "}")
                                     .c_str());
}

// Drives the Fruit machine without a server. A test taps or waits until a spin is in flight, then
// answer() hands the machine a built reply and runs frames until the reels stop. Requests are
// checked by looking into the MessageCenter queue.
class FruitMachine : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // Paths are searched in order, so the machine's own folders come before the shared ones
        // and win when a file name exists in both.
        engine::FileUtils::getInstance()->setSearchPaths({"Machines/0007", "Machines/0007/GUI", "Machines/0005/GUI",
                                                          "GUI", "FX/Particle", "FX", "i18n/en_us", "Table", ""});
        TextureManager::initDownloadSlotDicitionaryByID(UISlotFruit::kMachineId);
        // The player is a singleton, and opening the machine resumes a fever game from this
        // record. Clearing it keeps an entry from one test out of the next.
        Player::getInstance()->_lostBonus = LostBonusGame();
        transport = std::make_shared<engine::network::ScriptedTransport>();
        // Requests sent over the transport get no reply, so a spin stays in SLOTBTN_WAIT_REPLY
        // until the test calls answer().
        transport->setDefaultReply(engine::network::ScriptedReply::silence());
        engine::network::HttpClient::getInstance()->setTransport(transport);
    }

    void open() {
        machine = dynamic_cast<UISlotFruit*>(ui()->getController(kFruitTag));
        ASSERT_NE(machine, nullptr);
        ASSERT_TRUE(machine->openUI());
        stepFrames(1);
    }

    // Going through UIBasicUnit makes the dynamic_cast search the object at run time, as for a
    // caller that holds only the base pointer; the result is null if the machine lacks the
    // interface.
    MachineItemsProtocol* items() const { return dynamic_cast<MachineItemsProtocol*>(static_cast<UIBasicUnit*>(machine)); }

    // The reply for the spin in flight (tag 9 or 10), then frames until every reel has stopped.
    void answer(const rapidjson::Document& body, const char* tag = "9") {
        // A reply makes sense only while a spin is waiting for one, so a tap that started nothing
        // is reported here and not later as a puzzling mismatch.
        ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
        advanceSeconds(1.1f);
        machine->onDispatchResponse(tag, slottest::text(body));
        // The frame limit keeps a reel that never stops from hanging the test. Reaching it raises
        // no failure by itself; the checks that follow in the test would then see a machine still
        // scrolling.
        for (int frame = 0; frame < 900 && machine->isScrolling(); ++frame) {
            stepFrames(1);
        }
        stepFrames(1);
    }

    // Returns quietly when the limit runs out, so callers have to check the button status or the
    // queued requests themselves.
    void untilWaiting(float limit) {
        for (float t = 0.0f; t < limit && machine->getSlotButtonStatus() != SLOTBTN_WAIT_REPLY; t += kFrame) {
            stepFrames(1);
        }
    }

    // Counts queued requests whose URL contains the path. The queue keeps earlier requests, so
    // tests call clearRequest() before the spin they want to count.
    static int queued(const std::string& path) {
        int count = 0;
        for (const auto* request : MessageCenter::getInstance()->getRequests()) {
            count += std::string(request->getUrl()).find(path) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    UISlotFruitFeverGameStart* feverWindow() const {
        return dynamic_cast<UISlotFruitFeverGameStart*>(ui()->getController(EUITAG_FRUIT_FEVER_GAME_START));
    }

    // Gives up after the limit without failing; the caller asserts isOpen() afterwards.
    void waitOpen(UIBasicUnit* window, float limit = 10.0f) {
        for (float t = 0.0f; t < limit && !window->isOpen(); t += kFrame) {
            stepFrames(1);
        }
    }

    std::shared_ptr<engine::network::ScriptedTransport> transport;
    UISlotFruit* machine = nullptr;
};

}  // namespace

TEST_F(FruitMachine, FeverItemsAreRefusedWithTheirReasonAndChangeNothing) {
    struct Case {
        const char* name;
        int item;
        bool autoSpin;
        bool spinning;
        int expected;
    };
    // Each row sets up one reason for refusal and the code startItemFeverGame returns for it. The
    // last two use the valid cherry item, so only the machine's state can be the cause.
    const Case cases[] = {
        {"no ItemProps row", 999, false, false, 1},
        {"auto-spin in normal play", kCherryItem, true, false, 2},
        {"reels spinning", kCherryItem, false, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        if (c.autoSpin) {
            machine->setAutoCount(10);
            machine->setAutoSpinStatus(AUTOSPIN_ON);
        }
        if (c.spinning) {
            machine->setSlotButtonStatus(SLOTBTN_SPINNING);
        }
        // Read after the state is set up and just before the call. An accepted cherry item would
        // move the bet to index 2, so an unchanged index shows that the refusal came before any
        // change.
        const int bet = machine->getCurBetIndex();
        EXPECT_EQ(items()->startItemFeverGame(c.item), c.expected);
        EXPECT_FALSE(machine->getFever().isOn());
        EXPECT_EQ(machine->getCurBetIndex(), bet);
        EXPECT_EQ(machine->getFreeSpinStatus(), FREESPIN_OFF);
        // Closes the machine and lets the close take effect, because the next case opens the same
        // controller again.
        machine->closeUI();
        stepFrames(2);
    }
}

TEST_F(FruitMachine, ACherryItemMovesTheBetShowsThePanelAndSpendsItsFeverSpins) {
    open();
    const FeverGameData* cherry = ExternalTable<FeverGameData>::getRecordByID(2);
    ASSERT_NE(cherry, nullptr);
    ASSERT_EQ(items()->startItemFeverGame(kCherryItem), 0);
    EXPECT_EQ(machine->getCurBetIndex(), 2);
    EXPECT_TRUE(machine->getFever().isOn());
    EXPECT_EQ(machine->getFever().gameId(), 2);
    // The expected count comes from the table row, so the test follows a change to SpinCount in
    // the data.
    EXPECT_EQ(textOf(widget(machine, "bmf_value_freespin")), std::to_string(cherry->SpinCount));
    EXPECT_EQ(machine->getAutoCount(), cherry->SpinCount);
    for (UIReel* reel : machine->getReels()) {
        EXPECT_EQ(reel->excludedSpecs.size(), 19u - 5u) << "only the game's five symbols drawn";
    }

    ASSERT_TRUE(items()->openFeverGameUI());
    UISlotFruitFeverGameStart* window = feverWindow();
    ASSERT_TRUE(window->isOpen());
    stepFrames(2);
    EXPECT_TRUE(window->getPanel("Cherry")->isVisible());
    EXPECT_FALSE(window->getPanel("Bell")->isVisible());
    advanceSeconds(4.8f);
    EXPECT_TRUE(window->isOpen());
    advanceSeconds(0.4f);
    EXPECT_FALSE(window->isOpen()) << "closed after 5 s";

    // Fever spins: tag 10, no coins, until the server says none are left.
    const uint64_t coins = Player::getInstance()->getCoin();
    // Plays one spin per pass, with the reply stating how many remain. A SpinCount of 10 would
    // send fever_num 9 down to 0, ten replies in all, and the reply with 0 ends the game.
    for (int left = cherry->SpinCount - 1; left >= 0; --left) {
        // Emptied on each pass so that the counts below cover this spin alone: one fevergame
        // request and no ordinary spin request.
        MessageCenter::getInstance()->clearRequest();
        untilWaiting(10.0f);
        ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY) << left;
        EXPECT_EQ(queued("slot/fevergame"), 1);
        EXPECT_EQ(queued("slot/spin"), 0);
        rapidjson::Document body = fruitReply({80, 77, 78, 79, 84, 80, 77, 78, 79});
        slottest::set(body, "/fever_num", std::to_string(left).c_str());
        // Tag 10 delivers the reply as a fever spin; the default tag 9 is the one used for
        // ordinary spins.
        answer(body, "10");
    }
    // Neither a bet was taken nor a win added: the spins are free and the replies carry no win.
    EXPECT_EQ(Player::getInstance()->getCoin(), coins);
    EXPECT_FALSE(machine->getFever().isOn());
    EXPECT_EQ(machine->getFreeSpinStatus(), FREESPIN_OFF);
    EXPECT_FALSE(machine->isAutoSpining());
    EXPECT_EQ(AudioManager::getInstance()->getCurrentMusicID(), ExternalTable<SlotMachineData>::getRecordByID(7)->MusicID);
    // The next normal spin draws from every symbol but the fever-only one.
    machine->setSlotButtonStatus(SLOTBTN_IDLE);
    runToIdle(machine);
    tapNode(widget(machine, "layout_spin_listener"));
    ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
    for (UIReel* reel : machine->getReels()) {
        // Excluded entries are offsets from the first symbol, 71, so symbol 84 appears as 13.
        EXPECT_EQ(reel->excludedSpecs, std::vector<int>{84 - 71});
    }
}

TEST_F(FruitMachine, ThreeBellsFromTheServerStartTheBellGameAfterTheResultWithItsWindow) {
    open();
    tapNode(widget(machine, "layout_spin_listener"));
    rapidjson::Document body = fruitReply({81, 81, 81, 74, 75, 76, 77, 78, 79});
    // Game id 1 is the bell game. The fever state, the 10 automatic spins and the counter are
    // checked before the wait for the window, so none of them may depend on the window having
    // opened.
    slottest::set(body, "/bonus/bonus_gameID", "1");
    answer(body);
    EXPECT_TRUE(machine->getFever().isOn());
    EXPECT_EQ(machine->getFever().gameId(), 1);
    EXPECT_EQ(machine->getAutoCount(), 10);
    EXPECT_EQ(machine->getFreeSpinStatus(), FREESPIN_ON);
    EXPECT_EQ(textOf(widget(machine, "bmf_value_freespin")), "10");
    UISlotFruitFeverGameStart* window = feverWindow();
    waitOpen(window);
    ASSERT_TRUE(window->isOpen());
    EXPECT_EQ(window->_mode, UISlotFruitFeverGameStart::MODE_FEVER_START);
    EXPECT_EQ(window->_feverGameId, 1);
    stepFrames(1);
    EXPECT_TRUE(window->getPanel("Bell")->isVisible());
    auto* title = dynamic_cast<engine::ui::ImageView*>(window->getPanel("img_title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getTextureFile(), "UISlot_Fruit_type003.png");
    EXPECT_EQ(AudioManager::getInstance()->getCurrentMusicID(),
              ExternalTable<SlotMachineData>::getRecordByID(7)->FeatureMusicID);
}

TEST_F(FruitMachine, LeavingDuringAFeverGameAndComingBackResumesItsSpinsWithoutAWindow) {
    Player::getInstance()->setlostbonusgame(99, 1, 4, 100);
    // Machine 99 is recorded with 4 spins and this machine with 6. Reading 6 below shows that the
    // machine resumed from its own entry.
    Player::getInstance()->setlostbonusgame(UISlotFruit::kMachineId, 1, 6, 100);
    open();
    EXPECT_TRUE(machine->getFever().isOn());
    EXPECT_EQ(machine->getFever().gameId(), 1);
    EXPECT_EQ(textOf(widget(machine, "bmf_value_freespin")), "6");
    EXPECT_EQ(machine->getAutoCount(), 6);
    EXPECT_FALSE(feverWindow()->isOpen());
    MessageCenter::getInstance()->clearRequest();
    // Nothing is tapped here, so the one fevergame request can only come from auto-spin taking up
    // the remaining spins.
    untilWaiting(3.0f);
    EXPECT_EQ(queued("slot/fevergame"), 1) << "auto-spin resumes the fever spins";
    EXPECT_FALSE(feverWindow()->isOpen());

    // Another machine's entry resumes nothing.
    machine->closeUI();
    stepFrames(2);
    Player::getInstance()->setlostbonusgame(99, 1, 4, 100);
    open();
    EXPECT_FALSE(machine->getFever().isOn());
    EXPECT_EQ(machine->getAutoCount(), 0);
}

TEST_F(FruitMachine, TheOverallBannerShowsTheCombinationsArtFontAndMultiplier) {
    open();
    tapNode(widget(machine, "layout_spin_listener"));
    rapidjson::Document body = fruitReply({75, 75, 75, 75, 75, 75, 75, 75, 75});
    setOverall(body, 75, 500);
    answer(body);
    stepFrames(1);
    EXPECT_TRUE(shown(machine, "layout_overall"));
    auto* art = dynamic_cast<engine::ui::ImageView*>(widget(machine, "overall"));
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->getTextureFile(), "UISolt_FruitMachine_artfont06.png");
    const GameSymbolData* row = ExternalTable<GameSymbolData>::getRecordByID(75);
    // The multiplier is read from the same GameSymbol row the banner uses, so only the link
    // between them is tested and not a fixed number.
    EXPECT_EQ(textOf(widget(machine, "betcount")), std::to_string(row->OverallMultiple));
    EXPECT_EQ(textOf(widget(machine, "bmf_totalwin_score")).empty(), false);
    EXPECT_FALSE(feverWindow()->isOpen()) << "only the fruit overall opens the window";
    // The next spin takes the banner down.
    runToIdle(machine, 5.0f);
    tapNode(widget(machine, "layout_spin_listener"));
    EXPECT_FALSE(shown(machine, "layout_overall"));
}

TEST_F(FruitMachine, TheBannerPlacesTextAndBetPictureSideBySideByLanguage) {
    open();
    engine::ui::Widget* text = widget(machine, "betcount");
    engine::ui::Widget* bet = widget(machine, "bet");
    ASSERT_TRUE(text != nullptr && bet != nullptr);
    const float imageWidth = bet->getContentSize().width;
    struct Case {
        int language;
        int overallId;  // its multiplier sets the text's width
    };
    // Ids 70 and 82 are each laid out in both languages, so the position is checked against the
    // text width measured after each call and not against fixed numbers.
    for (const Case& c : {Case{0, 70}, Case{0, 82}, Case{1, 70}, Case{1, 82}}) {
        SCOPED_TRACE(std::to_string(c.language) + " " + std::to_string(c.overallId));
        Player::getInstance()->_language = c.language;
        SpinResponse_Overall overall;
        overall.gamesymbol_id = c.overallId;
        overall.overall = 100;
        machine->onceOverAll(overall);
        const float tw = text->getContentSize().width;
        // Works out the text's x from both widths. With a text of 100 and a picture of 80,
        // language 0 gives 70 - 180 / 2 = -20 and puts the picture at -20 + 100 - 40 = 40.
        // Language 1 adds 60 to the width: 150 - 240 / 2 = 30, with the picture at 30 + 100 - 100
        // = 30.
        const float x = c.language == 1 ? 150.0f - (tw + imageWidth + 60.0f) / 2.0f : 70.0f - (tw + imageWidth) / 2.0f;
        EXPECT_FLOAT_EQ(text->getPositionX(), x);
        EXPECT_FLOAT_EQ(bet->getPositionX(), x + tw - (c.language == 1 ? 100.0f : 40.0f));
    }
    // The language sits in the player singleton, so it is put back before anything else runs.
    Player::getInstance()->_language = 0;
    // Without a GameSymbol row the banner shows and nothing more is written.
    const std::string before = textOf(text);
    SpinResponse_Overall missing;
    missing.gamesymbol_id = 99;
    missing.overall = 100;
    machine->onceOverAll(missing);
    EXPECT_EQ(textOf(text), before);
    EXPECT_TRUE(shown(machine, "layout_overall"));
}

TEST_F(FruitMachine, TheFruitOverallSkipsTheBigWinCountsUpInTheWindowAndBringsTheMusicBack) {
    open();
    tapNode(widget(machine, "layout_spin_listener"));
    rapidjson::Document body = fruitReply({75, 76, 77, 78, 79, 80, 85, 86, 87});
    // The reply carries win level 2 along with the fruit overall, yet the big win must stay
    // closed, because the fever window presents the amount instead.
    setOverall(body, UISlotFruit::kFruitOverall, 90000, 2);
    answer(body);
    EXPECT_FALSE(machine->isShowBigWin());
    UISlotFruitFeverGameStart* window = feverWindow();
    waitOpen(window, 3.0f);
    ASSERT_TRUE(window->isOpen());
    EXPECT_FALSE(ui()->getController(EUITAG_BIGWIN)->isOpen()) << "no big win";
    EXPECT_EQ(window->_mode, UISlotFruitFeverGameStart::MODE_FRUIT_OVERALL);
    EXPECT_TRUE(window->getPanel("fruit")->isVisible());
    // The count-up takes 3 s: at 1.5 s the amount is still short of the total, and at 3.1 s it is
    // complete. The last wait brings the time to 5.2 s, by which the window has closed itself and
    // the normal music is back.
    advanceSeconds(1.5f);
    const std::string mid = window->getMoneyText()->getString();
    EXPECT_NE(mid, "$90,000");
    advanceSeconds(1.6f);
    EXPECT_EQ(window->getMoneyText()->getString(), "$90,000") << "3 s count-up";
    const SlotMachineData* row = ExternalTable<SlotMachineData>::getRecordByID(7);
    EXPECT_EQ(AudioManager::getInstance()->getCurrentMusicID(), row->FeatureMusicID);
    advanceSeconds(2.1f);
    EXPECT_FALSE(window->isOpen());
    EXPECT_EQ(AudioManager::getInstance()->getCurrentMusicID(), row->MusicID) << "normal play's music again";
}

TEST_F(FruitMachine, HoldingTheBetAreaAndSlidingOffDropsTheHighlightAndLiftsTheText) {
    open();
    engine::ui::Widget* area = widget(machine, "layout_bet_listener");
    engine::ui::Widget* picture = widget(machine, "btn_bet");
    engine::ui::Widget* text = widget(machine, "bmf_currentbet_num");
    // Kept as the reference for every later check: pressing lowers the text by kPressedTextDrop,
    // and it must return to exactly this point and not drift with repeated presses.
    const engine::Vec2 home = text->getPosition();
    const engine::Vec2 centre = engine::testing::worldCenterOf(area);
    engine::testing::touchBegin(centre);
    EXPECT_TRUE(picture->isHighlighted());
    EXPECT_FLOAT_EQ(text->getPosition().y, home.y - UISlotFruit::kPressedTextDrop);
    // Moving 400 units up leaves the area while the finger is still down. Coming back must restore
    // the pressed look, so sliding off does not end the touch.
    engine::testing::touchMove(centre + engine::Vec2(0, 400));
    EXPECT_FALSE(picture->isHighlighted());
    EXPECT_FLOAT_EQ(text->getPosition().y, home.y);
    engine::testing::touchMove(centre);
    EXPECT_TRUE(picture->isHighlighted());
    // The last move was inside the area and only the release lies outside, so the release position
    // itself has to decide whether the action runs.
    engine::testing::touchEnd(centre + engine::Vec2(0, 400));
    EXPECT_FALSE(picture->isHighlighted());
    EXPECT_EQ(text->getPosition(), home);
    EXPECT_FALSE(shown(machine, "layout_dropdown_bet")) << "released outside: no action";
    // The line area drives its own picture and text, and opens the lines list.
    engine::ui::Widget* lineText = widget(machine, "bmf_currentlne_num");
    const engine::Vec2 lineHome = lineText->getPosition();
    engine::ui::Widget* lineArea = widget(machine, "layout_line_listener");
    engine::testing::touchBegin(engine::testing::worldCenterOf(lineArea));
    EXPECT_TRUE(widget(machine, "btn_line")->isHighlighted());
    EXPECT_FLOAT_EQ(lineText->getPosition().y, lineHome.y - UISlotFruit::kPressedTextDrop);
    engine::testing::touchEnd(engine::testing::worldCenterOf(lineArea));
    EXPECT_EQ(lineText->getPosition(), lineHome);
    // The list needs some frames after the release before it counts as shown.
    stepFrames(15);
    EXPECT_TRUE(shown(machine, "layout_dropdown_lines"));
    EXPECT_TRUE(shown(machine, "layout_closedropdown_listener"));
}

TEST_F(FruitMachine, SpinAndStopPicturesFollowTheButtonStates) {
    open();
    // Packs the button state into one string: the visible picture, then + or - for whether the
    // spin area takes touches, then "a" if the auto area does. "stop+" thus means the stop
    // picture, touchable, with auto disabled.
    auto look = [this] {
        return std::string(shown(machine, "btn_spin") ? "spin" : "") + (shown(machine, "btn_stop") ? "stop" : "") +
               (widget(machine, "layout_spin_listener")->isEnabled() ? "+" : "-") +
               (widget(machine, "layout_auto_listener")->isEnabled() ? "a" : "");
    };
    struct Case {
        int status;
        const char* expected;
    };
    for (const Case& c : {Case{SLOTBTN_IDLE, "spin+a"}, Case{SLOTBTN_WAIT_REPLY, "spin-"},
                          Case{SLOTBTN_SPINNING, "stop+"}, Case{SLOTBTN_STOPPING, "stop-"}}) {
        machine->setSlotButtonStatus(c.status);
        EXPECT_EQ(look(), c.expected) << c.status;
    }
    machine->setSlotButtonStatus(SLOTBTN_IDLE);
    // The button is idle at this point, which alone would give "spin+a"; free spins override both
    // the picture and the touch state.
    machine->setFreeSpinStatus(FREESPIN_ON);
    EXPECT_EQ(look(), std::string("stop-")) << "free spins: the stop, active only while spinning";
    machine->setSlotButtonStatus(SLOTBTN_SPINNING);
    EXPECT_EQ(look(), std::string("stop+"));
}

TEST_F(FruitMachine, TheFeverWindowCountsZeroToZeroAndATapDuringTheCountClosesIt) {
    open();
    UISlotFruitFeverGameStart* window = feverWindow();
    window->_mode = UISlotFruitFeverGameStart::MODE_FRUIT_OVERALL;
    window->_delay = 5.0f;
    // A win of zero is the edge case of the count-up: it must end at "$0".
    window->_winAmount = 0;
    int closed = 0;
    window->setCloseCallback([&closed] { ++closed; });
    clearSounds();
    ASSERT_TRUE(window->openUI());
    EXPECT_EQ(effectPlays(UISlotFruitFeverGameStart::kOpenEffect), 1);
    advanceSeconds(3.1f);
    EXPECT_EQ(window->getMoneyText()->getString(), "$0");
    window->_winAmount = 5000;
    // The window may still be open from the first run, since only 3.1 s of its 5 s delay have
    // passed; either a fresh opening or an already open window is accepted.
    ASSERT_TRUE(window->openUI() || window->isOpen());
    window->closeUI();
    stepFrames(2);
    EXPECT_EQ(closed, 1) << "the callback runs once";
    // Opened again without setting a callback. The count of closes stays at 1, which shows that
    // the callback was dropped after its first run.
    ASSERT_TRUE(window->openUI());
    // One second is well inside the 3 s count-up, so the tap lands while the amount is still
    // changing.
    advanceSeconds(1.0f);
    tapNode(window->getRoot());
    stepFrames(2);
    EXPECT_FALSE(window->isOpen()) << "a tap closes it during the count";
    EXPECT_EQ(closed, 1);
    // A game id other than 1 and 2 keeps the panels as they were.
    window->_mode = UISlotFruitFeverGameStart::MODE_FEVER_START;
    // Ids 1 and 2 select the bell and cherry panels. With 7 neither is chosen, so the fruit panel
    // from the previous opening stays visible.
    window->_feverGameId = 7;
    window->_delay = 0.0f;
    ASSERT_TRUE(window->openUI());
    stepFrames(2);
    EXPECT_TRUE(window->getPanel("fruit")->isVisible());
    // Longer than the 5 s delay used earlier, so a leftover close from a previous opening would
    // show up here.
    advanceSeconds(6.0f);
    EXPECT_TRUE(window->isOpen()) << "no delay: it waits for a tap";
}

TEST_F(FruitMachine, ThePayTableTurnsFivePagesAndWritesItsTexts) {
    open();
    tapNode(widget(machine, "layout_paytable_listener"));
    auto* table = dynamic_cast<UISlotFruitPayTable*>(ui()->getController(EUITAG_FRUIT_PAYTABLE));
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->isOpen());
    EXPECT_EQ(table->getMachineId(), UISlotFruit::kMachineId);
    EXPECT_EQ(table->getCurrentPage(), 1);
    // Already on the first page: turning left must stay there and not wrap round to the last.
    table->touchLeftButton();
    EXPECT_EQ(table->getCurrentPage(), 1);
    // Six turns from page 1 would reach 7, so the result of 5 shows that turning stops at the last
    // page.
    for (int k = 0; k < 6; ++k) {
        table->touchRightButton();
    }
    EXPECT_EQ(table->getCurrentPage(), 5);
    EXPECT_TRUE(table->page(5)->isVisible());
    EXPECT_FALSE(table->page(4)->isVisible());
    EXPECT_EQ(textOf(engine::ui::Helper::seekWidgetByName(table->page(3), "txt_04")), safeGetStringData(10048));
    EXPECT_EQ(textOf(engine::ui::Helper::seekWidgetByName(table->page(5), "txt_02")), safeGetStringData(10052));
    // If the string were missing on both sides, the comparison above would match empty with empty;
    // this rules that out for the last text.
    EXPECT_FALSE(safeGetStringData(10052).empty());
}
