// The Dragon machine on its sample package: the frame's variants it stands on, its win burst and
// multiplier, the dragon-head pick and the dragon spins, their resume, and its pay table.
#include <string>
#include <vector>

#include "core/net/message_center.h"
#include "engine/network/http_client.h"
#include "engine/network/scripted_transport.h"
#include "engine/particles/particle_system.h"
#include "machines/dragon/ui_slot_dragon.h"
#include "machines/dragon/ui_slot_dragon_bonus_game.h"
#include "machines/dragon/ui_slot_dragon_pay_table.h"
#include "tests/machines/machine_test_support.h"
#include "ui/framework/ui_tag.h"

using namespace machinetest;
using engine::testing::advanceSeconds;
using engine::testing::kFrame;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

// The tag under which open() finds the controller; the cast is needed because adding the id to the
// base gives an integer.
constexpr EUITAG kDragonTag = static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + UISlotDragon::kMachineId);
// Both ids lie within the machine's own symbols, which start at 100. Three bonus symbols lead to
// the dragon game; scatters belong to the free spins.
constexpr int kDragonBonus = 111;
constexpr int kDragonScatter = 110;

// A Dragon reply that parses and pays nothing, to be changed one member at a time.
rapidjson::Document dragonReply(const Grid& grid = {{100, 101, 102}, {103, 104, 105}, {106, 107, 108},
                                                    {100, 101, 102}, {103, 104, 105}}) {
    rapidjson::Document reply = chiliReply(grid);
    // The copied reply is made neutral here, so that a test has to ask for a bonus explicitly, as
    // bonusReply does.
    slottest::set(reply, "/bonus/bonus_bet", "0");
    return reply;
}

// The reply of a dragon spin with `left` spins to go.
rapidjson::Document dragonSpinReply(int left) {
    rapidjson::Document reply = dragonReply();
    // The server's count of spins to go. The machine takes it over as it stands, and 0 ends the
    // game.
    slottest::set(reply, "/dragon_num", std::to_string(left).c_str());
    return reply;
}

// Three bonus symbols granting dragon game 2.
rapidjson::Document bonusReply() {
    rapidjson::Document reply =
        dragonReply({{kDragonBonus, 101, 102}, {103, kDragonBonus, 105}, {106, 107, kDragonBonus}, {100, 101, 102},
                     {103, 104, 105}});
    slottest::set(reply, "/bonus/bonus_gameID", "2");
    slottest::set(reply, "/bonus/bonus_gameType", "1");
    slottest::set(reply, "/bonus/bonus_bet", "0");
    return reply;
}

// The tests drive the machine by taps and hand it replies themselves. open() fills `machine` and
// may be called again after closeUI(), which several tests do to go through more than one visit.
class DragonMachine : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // The machine's own folders come ahead of the shared ones in the list. Machine 0005 is
        // there too, since some tests open Chili beside Dragon.
        engine::FileUtils::getInstance()->setSearchPaths(
            {"Machines/0009", "Machines/0009/GUI", "Machines/0005/GUI", "GUI", "FX/Particle", "FX", "i18n/en_us",
             "Table", ""});
        TextureManager::initDownloadSlotDicitionaryByID(UISlotDragon::kMachineId);
        SlotMachineInfo info;
        info.jackpot = 1000000;
        info.jackpotEnable = true;
        Player::getInstance()->setSlotMachineInfo(UISlotDragon::kMachineId, info);
        // Requests stay on the wire: the tests answer the machine themselves.
        transport = std::make_shared<engine::network::ScriptedTransport>();
        transport->setDefaultReply(engine::network::ScriptedReply::silence());
        engine::network::HttpClient::getInstance()->setTransport(transport);
    }

    void open() {
        machine = dynamic_cast<UISlotDragon*>(ui()->getController(kDragonTag));
        ASSERT_NE(machine, nullptr);
        // The opening is also the moment at which a pending bonus game is read, so a test that
        // wants one has to store it on the player before.
        ASSERT_TRUE(machine->openUI());
        stepFrames(1);
    }

    // The spin calls queued or on the wire, by path.
    static int queued(const std::string& path) {
        int count = 0;
        for (const auto* request : MessageCenter::getInstance()->getRequests()) {
            // A path counts if it occurs in the URL. Plain spins use slot/spin and dragon spins
            // slot/dragongame, so the two can be counted apart.
            count += std::string(request->getUrl()).find(path) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // One reply for the spin in flight, as the call's tag, then frames until the last reel stops.
    void answer(const rapidjson::Document& body, const char* tag = "9") {
        ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
        // Time for the minimum spin to pass before the reply, so that the reels can stop on it at
        // once.
        advanceSeconds(1.1f);
        machine->onDispatchResponse(tag, slottest::text(body));
        // The loop ends as soon as the status is neither spinning nor stopping, which is right
        // after the last reel. Tests that look at the presentation step a few frames more.
        for (int frame = 0; frame < 900 && (machine->getSlotButtonStatus() == SLOTBTN_SPINNING ||
                                            machine->getSlotButtonStatus() == SLOTBTN_STOPPING);
             ++frame) {
            stepFrames(1);
        }
    }

    // Frames until the machine waits for a spin reply again, at most `limit` seconds; the seconds.
    float untilWaiting(float limit) {
        // 0 means the machine was already waiting, and a value at or above the limit means that it
        // never got there. Tests therefore compare the result with the limit they passed.
        float t = 0.0f;
        while (t < limit && machine->getSlotButtonStatus() != SLOTBTN_WAIT_REPLY) {
            stepFrames(1);
            t += kFrame;
        }
        return t;
    }

    UISlotDragonBonusGame* bonusWindow() const {
        // Looked up at every call and null if there is no such controller. It works before open()
        // too, as the test of the two quick taps shows.
        return dynamic_cast<UISlotDragonBonusGame*>(ui()->getController(EUITAG_DRAGON_BONUS_GAME));
    }

    std::shared_ptr<engine::network::ScriptedTransport> transport;
    UISlotDragon* machine = nullptr;
};

TEST(DragonTables, TheBurstAndTheShadowGrowWithTheWinsDigits) {
    // The number of digits selects the row. The shadow values here fit a tenth per digit plus a
    // tenth: 7 has one digit and gives 0.2, 99999 has five and gives 0.6. From nine digits on it
    // stays at 1.0.
    const struct {
        uint64_t win;
        int particles;
        float spread;
        float shadow;
    } cases[] = {
        {7, 5, 100, 0.2f},        {10, 7, 160, 0.3f},         {99999, 13, 300, 0.6f},
        {123456789, 30, 580, 1.0f}, {1234567890, 30, 580, 1.0f},  // ten digits take the nine-digit column
    };
    for (const auto& c : cases) {
        const UISlotDragon::Burst burst = UISlotDragon::burstFor(c.win);
        EXPECT_EQ(burst.particles, c.particles) << c.win;
        EXPECT_FLOAT_EQ(burst.spreadX, c.spread) << c.win;
        EXPECT_FLOAT_EQ(WinShadow::widthScale(c.win), c.shadow) << c.win;
    }
}

TEST_F(DragonMachine, AWinBurstsFromEightEmittersSizedByItsDigitsAndCountsUpOverOneAndAHalfSeconds) {
    open();
    tapNode(machine->findWidget("btn_spin"));
    rapidjson::Document win = dragonReply();
    slottest::set(win, "/left_line", middleLine(100, 3).c_str());
    // A win of 7 has one digit, the smallest size: 5 particles for each emitter, a spread of 100
    // and a shadow of 0.2.
    slottest::set(win, "/win", R"({"win_coin": 7, "win_level": 0})");
    answer(win);
    // The burst and the shadow belong to the presentation, which starts after the last reel has
    // stopped, so it gets two frames.
    stepFrames(2);
    engine::Node* holder = machine->getBurstHolder();
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->getChildren().size(), 8u);
    for (engine::Node* child : holder->getChildren()) {
        auto* emitter = dynamic_cast<engine::ParticleSystem*>(child);
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->getTotalParticles(), 5);
        EXPECT_FLOAT_EQ(emitter->getPosVar().x, 100);
        EXPECT_FLOAT_EQ(emitter->getPosVar().y, 80);
    }
    EXPECT_FLOAT_EQ(machine->getWinShadow().node()->getScaleX(), 0.2f);
    EXPECT_EQ(machine->getWinShadow().node()->getOpacity(), 255);
    auto* label = dynamic_cast<engine::ui::TextBMFont*>(machine->findWidget("bmf_winmoney_anim"));
    // The two waits stand on either side of the 1.5 s the label counts: at 1.0 s it must not be
    // finished, at 1.6 s it must be.
    advanceSeconds(1.0f);
    EXPECT_NE(textOf(label), "$7") << "still counting after 1.0 s";
    advanceSeconds(0.6f);
    EXPECT_EQ(textOf(label), "$7");
    // About 3.6 s after the start, so the 2.0 s of standing and the 0.5 s of fading are both over.
    advanceSeconds(2.0f);
    EXPECT_EQ(machine->getWinShadow().node()->getOpacity(), 0) << "faded after 2.0 s and 0.5 s";
}

TEST_F(DragonMachine, TheFrameVariantsSetDragonApartFromChili) {
    // Free spins starting beside a big win: Dragon shows the big win, Chili (the frame's default)
    // does not; a scatter alone is Chili's big-win effect, not Dragon's.
    open();
    // The check takes the common base of both machines, so that Dragon and Chili go through the
    // same steps and differ only in the expected result. It closes the machine at the end, ready
    // for the next one.
    auto check = [this](UILineSlotMachine* m, rapidjson::Document body, bool bigWinShown, int effect) {
        // The sounds are cleared before the spin, so the count of one below can only come from
        // this spin.
        clearSounds();
        tapNode(m->findWidget("btn_spin"));
        for (int frame = 0; frame < 60 && m->getSlotButtonStatus() != SLOTBTN_WAIT_REPLY; ++frame) {
            stepFrames(1);
        }
        advanceSeconds(1.1f);
        m->onDispatchResponse("9", slottest::text(body));
        for (int frame = 0; frame < 900 && m->isScrolling(); ++frame) {
            stepFrames(1);
        }
        stepFrames(2);
        EXPECT_EQ(m->isShowBigWin(), bigWinShown) << m->getMachineId();
        const SlotMachineData* row = ExternalTable<SlotMachineData>::getRecordByID(m->getMachineId());
        // The effect argument only chooses the table column: 32 stands for the big win sound of
        // the machine's row, other values for the plain win sound. The ids themselves come from
        // the table, as each machine has its own.
        EXPECT_EQ(effectPlays(effect == 32 ? row->BigWinSoundID : row->WinSoundID), 1) << m->getMachineId();
        m->closeUI();
        stepFrames(2);
    };
    auto scatterWin = [](rapidjson::Document body, int symbol, int level) {
        slottest::set(body, "/left_line", middleLine(symbol, 3).c_str());
        slottest::set(body, "/win", ("{\"win_coin\": 5000, \"win_level\": " + std::to_string(level) + "}").c_str());
        // Ten free spins are added to the win, so the result holds a win and the start of free
        // spins at the same time.
        return withFreeSpin(std::move(body), 0, 10, "{}");
    };
    // At win level 1 both machines play the big win sound, but only Dragon shows the big win as
    // well.
    check(machine, scatterWin(dragonReply(), 100, 1), true, 32);
    check(openChili(), scatterWin(chiliReply(), 501, 1), false, 32);
    open();
    // At win level 0 neither shows a big win. Dragon plays the plain win sound, while Chili still
    // plays the big one because of the scatter.
    check(machine, scatterWin(dragonReply(), 100, 0), false, 31);
    check(openChili(), scatterWin(chiliReply(), 501, 0), false, 32);

    // Reply tags: Dragon takes its dragon spins (11), Chili only 9.
    open();
    tapNode(machine->findWidget("btn_spin"));
    stepFrames(1);
    advanceSeconds(1.1f);
    // The tag tells the machine which call is answered. The status is read straight after, with no
    // frame between, so it shows whether the reply was taken at all.
    machine->onDispatchResponse("11", slottest::text(dragonReply()));
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_SPINNING) << "a tag-11 reply stops Dragon's reels";
    machine->closeUI();
    stepFrames(2);
    UISlotChili* chili = openChili();
    tapNode(chili->findWidget("btn_spin"));
    stepFrames(1);
    advanceSeconds(1.1f);
    chili->onDispatchResponse("11", slottest::text(chiliReply()));
    EXPECT_EQ(chili->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY) << "Chili ignores tag 11";
}

TEST_F(DragonMachine, TheChargeAndTheCoinCheckAreTheBetTimesTheLinesCharge) {
    open();
    ASSERT_EQ(machine->getCurLines(), 20);
    const int bet = machine->getCurBet();
    EXPECT_EQ(machine->getTotalBet(), bet * 20);
    Player* player = Player::getInstance();
    // One coin less than the full charge. The bet is widened to 64 bits before it is multiplied,
    // as coins are counted in that type.
    player->setCoin(static_cast<uint64_t>(bet) * 20 - 1);
    tapNode(machine->findWidget("btn_spin"));
    stepFrames(1);
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_IDLE) << "one coin short of what is charged";
    EXPECT_EQ(queued("slot/spin"), 0);
    player->setCoin(1000000);
    tapNode(machine->findWidget("btn_spin"));
    stepFrames(1);
    // No reply has come yet, so the coins are taken when the spin is sent and not when its result
    // arrives.
    EXPECT_EQ(player->getCoin(), 1000000u - static_cast<uint64_t>(bet) * 20);
    EXPECT_EQ(queued("slot/spin"), 1);
}

TEST_F(DragonMachine, AnAutoSpinBonusPicksItselfAndTheDragonSpinsGoOutUnchargedAsTag11) {
    Player::getInstance()->_stopWinBonusGame = false;
    open();
    tapNode(machine->findWidget("btn_auto"));
    stepFrames(15);
    tapNode(machine->findWidget("btn_autonum_1"));
    stepFrames(1);
    // The bonus is won in auto-spin, and that is what makes the window pick a head without a tap.
    answer(bonusReply());
    UISlotDragonBonusGame* window = bonusWindow();
    ASSERT_NE(window, nullptr);
    float opened = 0.0f;
    // The window opens only after the bonus has been shown, so frames are stepped for up to 10 s
    // until it is there.
    while (opened < 10.0f && !window->isOpen()) {
        stepFrames(1);
        opened += kFrame;
    }
    ASSERT_TRUE(window->isOpen());
    EXPECT_TRUE(window->isAutoPick());
    EXPECT_EQ(window->getGameId(), 2);
    // Read after the charged spin that won the bonus. From here on only a dragon spin goes out,
    // and it must leave the balance alone.
    const uint64_t coins = Player::getInstance()->getCoin();
    const float waited = untilWaiting(12.0f);
    EXPECT_TRUE(window->isPicked());
    EXPECT_FALSE(window->isOpen());
    // About 6 s until the pick and 2 s until the spins make 8 s. The tolerance of 1.1 s leaves
    // room for a step that waits for the next full second.
    EXPECT_NEAR(waited, 8.0f, 1.1f) << "a pick about 6 s after opening, the spins 2 s later";
    EXPECT_TRUE(machine->isDragonGame());
    EXPECT_EQ(machine->getDragonGameId(), 2) << "the game the server granted, whatever head";
    // The count comes from the game's table row: game 2 has 12 spins, game 1 has 8.
    EXPECT_EQ(machine->getFreeSpinCount(), 12);
    EXPECT_EQ(queued("slot/dragongame"), 1);
    EXPECT_EQ(Player::getInstance()->getCoin(), coins) << "a dragon spin takes no coins";
}

TEST_F(DragonMachine, TwoQuickTapsOnTheHeadsCountOnce) {
    UISlotDragonBonusGame* window = bonusWindow();
    ASSERT_NE(window, nullptr);
    open();
    // Game 0 says that no game has been granted yet, so the picked head decides.
    window->setGameInfo(0, 100, false);
    ASSERT_TRUE(window->openUI(0, 100));
    stepFrames(30);
    // No frame is stepped between the two taps, so the second one arrives before the window could
    // have closed. The first must lock the choice by itself.
    tapNode(window->getHead(3));
    tapNode(window->getHead(1));
    EXPECT_EQ(window->getPickedHead(), 3);
    // Heads are counted from 0 and games from 1, so head 3 starts game 4.
    EXPECT_EQ(window->getGameId(), 4) << "a pick resumed without a game takes the head's number";
    // The game begins 2 s after the pick, so the check comes a tenth of a second later.
    advanceSeconds(2.1f);
    EXPECT_FALSE(window->isOpen());
    EXPECT_TRUE(machine->isDragonGame());
    EXPECT_EQ(machine->getDragonGameId(), 4);
}

TEST_F(DragonMachine, TheLastDragonSpinEndsTheGameAndTheNextSpinIsCharged) {
    open();
    // The pick window's music plays on through the spins.
    AudioManager::getInstance()->playBGMusic(ExternalTable<SlotMachineData>::getRecordByID(9)->FeatureMusicID, true);
    // The game is started directly, without the pick window. Its table row gives 8 spins, and the
    // first is sent without a tap.
    machine->setbonusgame(1);
    ASSERT_EQ(machine->getFreeSpinCount(), 8);
    stepFrames(1);
    ASSERT_EQ(untilWaiting(2.0f) < 2.0f, true);
    EXPECT_EQ(queued("slot/dragongame"), 1);
    advanceSeconds(1.0f);  // a second of ribbons
    answer(dragonSpinReply(1), "11");
    // The server's number replaces the machine's own: 8 before the reply, 1 after it and not 7.
    EXPECT_EQ(machine->getFreeSpinCount(), 1);
    EXPECT_TRUE(machine->isDragonGame());
    int ribbons = 0;
    // Ribbon layers are numbered from 1 to 9. Their children are summed up because it isn't fixed
    // which layer gets something.
    for (int i = 1; i <= 9; ++i) {
        ribbons += static_cast<int>(machine->getRibbonLayer(i)->getChildren().size());
    }
    EXPECT_GT(ribbons, 0) << "bombs at least, every second of the game";
    ASSERT_LT(untilWaiting(5.0f), 5.0f);
    clearSounds();
    // Earlier music requests are dropped, so the last one found below must come from the end of
    // the game: the change from the feature music back to the machine's own.
    engine::SimpleAudioEngine::getInstance()->clearRequests();
    answer(dragonSpinReply(0), "11");
    EXPECT_FALSE(machine->isDragonGame());
    EXPECT_EQ(machine->getFreeSpinStatus(), FREESPIN_OFF);
    for (int i = 1; i <= 9; ++i) {
        // The layers are emptied with the end of the game itself, with no frame stepped here. The
        // free-spin panel and the pillars fade and are checked 0.3 s later.
        EXPECT_TRUE(machine->getRibbonLayer(i)->getChildren().empty()) << i;
    }
    const auto music = engine::SimpleAudioEngine::getInstance()->requestsOf(engine::SimpleAudioEngine::Op::PlayMusic);
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music.back().path, AudioManager::getFilenameByMusicID(
                                     ExternalTable<SlotMachineData>::getRecordByID(9)->MusicID));
    advanceSeconds(0.3f);
    EXPECT_EQ(machine->findWidget("layout_freespin")->getOpacity(), 0);
    EXPECT_EQ(machine->findWidget("img_pillar_scatter_L")->getOpacity(), 0);
    EXPECT_EQ(machine->findWidget("img_pillar_scatter_R")->getOpacity(), 0);
    // The server ended the game six spins before the table row's eight: none of them is played
    // as a plain spin.
    EXPECT_EQ(machine->getAutoCount(), 0);
    // Run on until nothing moves. A count left over from the dragon spins would send a plain,
    // charged spin here, and the request count of 0 rules that out.
    runToIdle(machine);
    EXPECT_FALSE(machine->isAutoSpining());
    EXPECT_EQ(queued("slot/spin"), 0);
    tapNode(machine->findWidget("btn_spin"));
    stepFrames(1);
    EXPECT_EQ(queued("slot/spin"), 1);
    // The dragon spins cost nothing, so the balance has gone down by a single total bet, that of
    // the spin just tapped.
    EXPECT_EQ(Player::getInstance()->getCoin(), 1000000u - static_cast<uint64_t>(machine->getTotalBet()));
}

TEST_F(DragonMachine, AMultipleAboveOneShowsItsLabelWithTheEffectOnlyInAutoSpin) {
    // The same win is played twice, first by hand and then in auto-spin. The label is expected
    // both times, the sound only the second time.
    for (bool autoSpin : {false, true}) {
        SCOPED_TRACE(autoSpin ? "auto" : "by hand");
        open();
        if (autoSpin) {
            tapNode(machine->findWidget("btn_auto"));
            stepFrames(15);
            tapNode(machine->findWidget("btn_autonum_1"));
        } else {
            tapNode(machine->findWidget("btn_spin"));
        }
        stepFrames(1);
        // Cleared after the taps, so the sounds of the buttons and the start of the spin are gone
        // before the effect is counted.
        clearSounds();
        rapidjson::Document win = dragonReply();
        std::string line = middleLine(100, 3);
        // The piece replaced is exactly 12 characters long, quotes and colon included. If the
        // helper's text ever changed, find would come up empty and replace would throw, so the
        // test can't go on with a multiple of 1.
        line.replace(line.find("\"multiple\":1"), 12, "\"multiple\":3");
        slottest::set(win, "/left_line", line.c_str());
        slottest::set(win, "/win", R"({"win_coin": 300, "win_level": 0})");
        answer(win);
        stepFrames(2);
        EXPECT_EQ(textOf(machine->getMultipleLabel()), "X3");
        EXPECT_EQ(machine->getMultipleLabel()->getOpacity(), 255);
        EXPECT_EQ(effectPlays(UISlotDragon::kMultipleEffect), autoSpin ? 1 : 0);
        // The second round opens the machine again, so auto-spin and label start from a fresh
        // visit.
        machine->closeUI();
        stepFrames(2);
    }
}

TEST_F(DragonMachine, APendingGameResumesItsSpinsAndAPendingPickOpensTheHeads) {
    Player* player = Player::getInstance();
    // The third argument decides what happens on opening: a game number above 0 resumes that game
    // with the spins given, 0 opens the pick, and -1 does neither.
    player->setlostbonusgame(UISlotDragon::kMachineId, 3, 4, 100);
    open();
    EXPECT_TRUE(machine->isDragonGame());
    EXPECT_EQ(machine->getFreeSpinCount(), 4);
    EXPECT_EQ(textOf(machine->findWidget("bmf_value_freespin")), "4");
    EXPECT_LT(untilWaiting(1.0f), 1.0f) << "the spins go on at once";
    EXPECT_EQ(queued("slot/dragongame"), 1);
    machine->closeUI();
    stepFrames(2);
    EXPECT_FALSE(machine->isDragonGame()) << "leaving clears the game";

    player->setlostbonusgame(UISlotDragon::kMachineId, 0, 5, 100);
    open();
    EXPECT_FALSE(machine->isDragonGame());
    ASSERT_NE(bonusWindow(), nullptr);
    EXPECT_TRUE(bonusWindow()->isOpen());
    // Still 0, as the player has yet to pick; the head tapped would supply the number.
    EXPECT_EQ(bonusWindow()->getGameId(), 0);
    // The pick window is closed before the machine, so the last case starts with both closed and
    // can tell that neither a game nor a window comes up.
    bonusWindow()->closeUI();
    machine->closeUI();
    stepFrames(2);

    player->setlostbonusgame(UISlotDragon::kMachineId, -1, 5, 100);
    open();
    EXPECT_FALSE(machine->isDragonGame());
    EXPECT_FALSE(bonusWindow()->isOpen());
}

TEST_F(DragonMachine, TheRandomFillNeverDrawsAHead) {
    open();
    // The fill is random, so many rounds are drawn to give a forbidden symbol a real chance to
    // turn up.
    for (int round = 0; round < 40; ++round) {
        for (UIReel* reel : machine->getReels()) {
            reel->setRandomSymbol();
            for (UISymbolBase* node : reel->symbolNodes) {
                const std::string& name = node->currentSpec.name;
                // Names are compared as text, which works because the numbers have two digits. The
                // lower bound has no extension, so Symbol09_12.png already sorts after it and is
                // forbidden; 12 to 16 are out, 11 and 17 pass.
                EXPECT_TRUE(name < "Symbol09_12" || name > "Symbol09_16.png")
                    << node->currentSpec.name;
            }
        }
    }
}

TEST_F(DragonMachine, ABonusExpectationShowsItsPictureOnceWithTheEffectAndScatterOnesOnlyParticles) {
    open();
    clearSounds();
    machine->performExpectBG(2, EXPECT_SCATTER);
    EXPECT_FALSE(machine->getExpectImage(2)->isVisible());
    // Eight anchors with three particles each and a last one with two: 8 * 3 + 2 = 26.
    EXPECT_EQ(machine->getExpectLayer(2)->getChildren().size(), 26u) << "three at each of eight anchors, two at the last";
    machine->performExpectBG(3, EXPECT_BONUS);
    // The call is repeated because an expectation can be reported again while it lasts. It must
    // neither double the 26 particles nor play the effect again.
    machine->performExpectBG(3, EXPECT_BONUS);
    EXPECT_TRUE(machine->getExpectImage(3)->isVisible());
    EXPECT_EQ(machine->getExpectLayer(3)->getChildren().size(), 26u) << "placed once while they last";
    EXPECT_EQ(effectPlays(UISlotMachineBase::kExpectBackgroundEffect), 1);
    // EXPECT_NONE takes back both parts, the picture and the particles, and so readies the reel
    // for the next expectation.
    machine->performExpectBG(3, EXPECT_NONE);
    EXPECT_FALSE(machine->getExpectImage(3)->isVisible());
    EXPECT_TRUE(machine->getExpectLayer(3)->getChildren().empty());
    machine->performExpectBG(9, EXPECT_BONUS);  // no such reel: nothing
}

TEST_F(DragonMachine, ThePayTableTurnsItsFourPagesOfArt) {
    open();
    tapNode(machine->findWidget("btn_paytable"));
    stepFrames(30);
    auto* table = dynamic_cast<UISlotDragonPayTable*>(ui()->getController(EUITAG_DRAGON_PAYTABLE));
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->isOpen());
    EXPECT_EQ(table->getMachineId(), UISlotDragon::kMachineId);
    // Widgets are looked up by name from the root at each call, so the test needs no access to the
    // table's own members.
    auto seek = [table](const char* name) { return engine::ui::Helper::seekWidgetByName(table->getRoot(), name); };
    // On the first page there is nothing to the left, so the button is hidden; on page 4 the same
    // goes for the right one.
    EXPECT_FALSE(seek("btn_left")->isVisible());
    for (int page = 2; page <= 4; ++page) {
        tapNode(seek("btn_right"));
        EXPECT_EQ(table->getCurrentPage(), page);
        EXPECT_TRUE(table->page(page)->isVisible());
        // Turning must also hide the page that was left, or two pages of art would lie on top of
        // each other.
        EXPECT_FALSE(table->page(page - 1)->isVisible());
    }
    EXPECT_FALSE(seek("btn_right")->isVisible());
    EXPECT_FALSE(seek("img_chain_01")->isVisible());
    EXPECT_TRUE(seek("img_chain_02")->isVisible());
    tapNode(seek("btn_left"));
    EXPECT_EQ(table->getCurrentPage(), 3);
    // No machine has the id 999 in the table. The call must keep the old id and the first symbol
    // instead of leaving them half set.
    table->setSlotMachineID(999);
    EXPECT_EQ(table->getMachineId(), UISlotDragon::kMachineId) << "a missing row keeps what was there";
    EXPECT_EQ(table->getSymbolFirstId(), 100);
    tapNode(seek("btn_back_to_game"));
    stepFrames(30);
    EXPECT_FALSE(table->isOpen());
    // The table was closed after being turned back to page 3, so page 1 here shows that opening
    // resets the page.
    ASSERT_TRUE(table->openUI(UISlotDragon::kMachineId));
    EXPECT_EQ(table->getCurrentPage(), 1) << "every opening starts on page 1";
}

}  // namespace

namespace {

// Scatters on the first two reels make the third wait in both machines; only the default frame
// plays the anticipation sound for them, Dragon only where a bonus can still complete.
TEST_F(DragonMachine, TheAnticipationSoundWaitsForABonusThatCanStillComplete) {
    // Each row names the machine, the symbol put on the first two reels and how often the sound is
    // expected. Two bonus symbols leave a third one possible, so Dragon plays it once.
    const struct {
        const char* name;
        bool dragon;
        int special;
        int plays;
    } cases[] = {
        {"Dragon, scatters", true, kDragonScatter, 0},
        {"Dragon, bonus symbols", true, kDragonBonus, 1},
        {"Chili, scatters", false, kScatter, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UILineSlotMachine* m = nullptr;
        rapidjson::Document body;
        if (c.dragon) {
            open();
            m = machine;
            // The third reel carries neither bonus nor scatter, so the expectation is raised by
            // the first two reels and then not fulfilled.
            body = dragonReply({{c.special, 101, 102}, {103, c.special, 105}, {106, 107, 108}, {100, 101, 102},
                                {103, 104, 105}});
        } else {
            m = openChili();
            body = chiliReply({{c.special, 502, 503}, {504, c.special, 506}, {507, 508, 509}, {510, 501, 502},
                               {503, 504, 505}});
        }
        // Sounds from opening the machine are dropped here, so only those of the spin are counted.
        clearSounds();
        tapNode(m->findWidget("btn_spin"));
        stepFrames(1);
        advanceSeconds(1.1f);
        m->onDispatchResponse("9", slottest::text(body));
        for (int frame = 0; frame < 900 && m->isScrolling(); ++frame) {
            stepFrames(1);
        }
        EXPECT_EQ(effectPlays(UISlotMachineBase::kAnticipationEffect), c.plays);
        m->closeUI();
        stepFrames(2);
    }
}

}  // namespace

namespace {

TEST_F(DragonMachine, AGameWithoutItsTableRowKeepsTheCountsAndItsFirstReplyGivesThem) {
    open();
    const uint64_t coins = Player::getInstance()->getCoin();
    // There is no table row for 99, so the game is on but nobody knows its number of spins. The
    // count stays 0 and no auto-spin starts, which leaves the first spin to a tap.
    machine->setbonusgame(99);
    EXPECT_TRUE(machine->isDragonGame());
    EXPECT_EQ(machine->getFreeSpinCount(), 0);
    EXPECT_FALSE(machine->isAutoSpining());
    tapNode(machine->findWidget("btn_spin"));
    stepFrames(1);
    // The tapped spin already goes out as a dragon spin, and the balance checked next shows that
    // it is free.
    EXPECT_EQ(queued("slot/dragongame"), 1);
    EXPECT_EQ(Player::getInstance()->getCoin(), coins);
    rapidjson::Document reply = dragonSpinReply(3);
    // The reply also carries the player's balance. It is set to the present amount so that the
    // answer doesn't change the coins along the way.
    slottest::set(reply, "/profile/coin", std::to_string(coins).c_str());
    answer(reply, "11");
    EXPECT_EQ(machine->getFreeSpinCount(), 3);
    // The 3 from the reply becomes the auto-spin count as well, and this is what lets the
    // remaining spins run without further taps.
    EXPECT_EQ(machine->getAutoCount(), 3);
    EXPECT_TRUE(machine->isDragonGame());
    EXPECT_LT(untilWaiting(10.0f), 10.0f) << "the spins go on by themselves";
    // The queue wasn't cleared in between, so this is the tapped spin and the first one the
    // machine sent by itself.
    EXPECT_EQ(queued("slot/dragongame"), 2);
}

}  // namespace
