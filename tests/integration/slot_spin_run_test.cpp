// Spins end to end: the game against the local game server over real HTTP, with a harness machine
// of five reels that takes each reply as a machine does.
#include <string>
#include <vector>

#include "core/net/request_builders.h"
#include "core/tables/external_table.h"
#include "engine/renderer/sprite_frame_cache.h"
#include "slot/symbol_description.h"
#include "slot/ui_reel.h"
#include "slot/ui_slot_utils.h"
#include "tests/integration/game_run.h"

using namespace gamerun;

namespace {

// One id serves the table lookup, the select request and the reply parse, so all three speak of
// the same machine.
constexpr int kPirate = 1;

// A five-reel machine of the tests under the Pirate's tag: it checks and takes the bet, spins its
// reels, asks for the spin, parses the reply into its last result and stops each reel on its
// column.
class HarnessMachine : public UIBasicUnit, public UIReelOwner {
public:
    HarnessMachine() {
        _layerKind = UILAYER_SLOT_MACHINE;
        _enterActionType = UIENTER_NONE;
        _exitActionType = UIEXIT_HIDE;
    }
    // The machine comes back autoreleased: whoever receives it must retain it to keep it past the
    // next pool drain.
    static HarnessMachine* make() {
        auto* machine = new HarnessMachine();
        machine->autorelease();
        return machine;
    }
    bool createUI() override {
        _layout = engine::ui::Layout::create();
        _layout->setContentSize(engine::Size(100, 100));
        _mainNode->addChild(_layout);
        const SlotMachineData* row = ExternalTable<SlotMachineData>::getRecordByID(kPirate);
        // The row is tested first, so the later reads of its fields never meet null. The atlas
        // goes in before the reels are built, because the specs below name sprite frames.
        if (row == nullptr || !engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
                                  "GUI/ExportTexture/UISlot_PirateSymbol/UISlot_PirateSymbol0.plist")) {
            return false;
        }
        // The range includes both ends, and an id without a record is skipped. The test compares
        // positions in specs with server symbol minus one, which holds only while the range has no
        // gaps.
        for (int id = row->SymbolIDStart; id <= row->SymbolIDEnd; ++id) {
            if (const SymbolInfoData* symbol = ExternalTable<SymbolInfoData>::getRecordByID(id)) {
                specs.push_back(makeSymbolSpec(*symbol, SymbolFile_SpriteFrame, row->Folder,
                                               ESymbolSizeSource::Cell, kCell));
            }
        }
        for (int id = 1; id <= 5; ++id) {
            UIReel* reel = UIReel::createWithReelView(engine::Size(kCell.width, 3 * kCell.height), 3, specs, kCell);
            if (reel == nullptr) {
                return false;
            }
            reel->reelId = id;
            reel->setOwner(this);
            // Reels stand side by side, one cell width apart: with 180-wide cells, reel 1 is at x
            // 200, reel 2 at 380 and reel 5 at 920.
            reel->setPosition(engine::Vec2(200.0f + (id - 1) * kCell.width, 300.0f));
            _layout->addChild(reel);
            reels.push_back(reel);
        }
        return true;
    }
    // The reels lose their owner first, so one that outlives this unit cannot call back into it.
    // The raw pointers are dropped before the layout that holds the reels is removed.
    void destroyUI() override {
        for (UIReel* reel : reels) {
            reel->setOwner(nullptr);
        }
        reels.clear();
        if (_layout != nullptr) {
            _layout->removeFromParent();
            _layout = nullptr;
        }
    }
    void onStopCB(int) override { ++stopped; }

    // A refused bet returns false before the coins, the stop count or the reels are touched.
    // Otherwise the stake is taken locally at once, and the server's balance replaces it when the
    // reply arrives.
    bool spin(int bet, int lines) {
        if (!UISlotUtils::checkCoinAndOpenOutOfCoin(nullptr, bet, lines, false)) {
            return false;
        }
        Player* player = Player::getInstance();
        // Both factors are widened before multiplying, so a large stake cannot overflow int. A bet
        // of 100 on 3 lines takes 300.
        player->setCoin(player->getCoin() - static_cast<uint64_t>(bet) * static_cast<uint64_t>(lines));
        // Without this reset, the 5 stops left from the previous spin would satisfy the test's
        // wait at once.
        stopped = 0;
        for (UIReel* reel : reels) {
            // The reels turn without an end of their own; the reply handler stops them through
            // stopInfinite().
            reel->spin(UIReel::st4_secPerRound, -1, spinStyle_Infinite_4);
        }
        RequestSlotSpin(bet, lines);
        return true;
    }
    void onDispatchResponse(const std::string& command, const std::string& body) override {
        if (command != "9") {
            return;
        }
        // Counted before the parse, so a reply that fails to parse still ends the test's wait and
        // the failure shows up in lastError.
        ++replies;
        // The queue is handing over this very reply: the parse reads its document.
        handedOver = MessageCenter::getInstance()->getAcceptedReply(body) != nullptr &&
                     MessageCenter::getInstance()->getAcceptedReply(body + " ") == nullptr;
        SpinResult result;
        // On failure the reels get no column and keep turning, and last still holds the previous
        // good result.
        if (!UISlotUtils::parseResponse(kPirate, body, result)) {
            lastError = result.errorCode;
            return;
        }
        last = result;
        // Bounded by both sizes, so a short reply cannot be read past its end. Each reel gets its
        // column before it is told to stop, so it knows what to land on.
        for (std::size_t reel = 0; reel < reels.size() && reel < result.columns.size(); ++reel) {
            reels[reel]->setSpinResult(result.columns[reel]);
            reels[reel]->stopInfinite();
        }
        Player::getInstance()->setCoin(result.profile.coin);
    }

    // The spec index each visible row of the reel shows, top row first.
    std::vector<int> shown(std::size_t reel) const {
        std::vector<int> column;
        for (int row = 1; row <= 3; ++row) {
            // A node carries its spec's name, not its index, so the index is found by searching
            // specs. The first match ends the search, and -1 marks a name that no spec has.
            const std::string& name = reels[reel]->symbolNodes[reels[reel]->nodeIndexOfRow(row)]->currentSpec.name;
            int index = -1;
            for (std::size_t i = 0; i < specs.size() && index < 0; ++i) {
                index = specs[i].name == name ? static_cast<int>(i) : -1;
            }
            column.push_back(index);
        }
        return column;
    }

    static inline const engine::Size kCell{180.0f, 150.0f};
    std::vector<SymbolSpec> specs;
    // Borrowed pointers: the layout holds the reels as children, so this list must be emptied
    // before the layout goes.
    std::vector<UIReel*> reels;
    int stopped = 0;
    SpinResult last;
    int replies = 0;
    int lastError = 0;
    bool handedOver = false;

private:
    engine::ui::Layout* _layout = nullptr;
};

class SlotSpinRunTest : public GameRunTest {};

TEST_F(SlotSpinRunTest, ThreeSpinsStopOnTheServersColumnsAndAgreeOnTheCoins) {
    // The override has to be in place before the machine is selected, or the game's own unit would
    // be made under this tag.
    overrideUnitMaker(EUITAG_SLOT_PIRATE, [](EUITAG) { return HarnessMachine::make(); });
    launch();
    ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();
    const localserver::Account account = server->accounts().front();

    RequestSlotSelect(account.guestAuth, kPirate);
    auto* machine = dynamic_cast<HarnessMachine*>(UIController::getInstance()->findUnit(EUITAG_SLOT_PIRATE));
    // The machine may not exist yet when first looked up, so each poll looks again. Capturing by
    // reference leaves the found pointer in place for the rest of the test.
    ASSERT_TRUE(runUntil([&machine] {
        machine = dynamic_cast<HarnessMachine*>(UIController::getInstance()->findUnit(EUITAG_SLOT_PIRATE));
        return machine != nullptr && machine->isOpen();
    }));
    EXPECT_EQ(UIController::getInstance()->getCurrentSlotMachine(), machine);

    // Small bets: no level-up, so the coins and the server's balance agree after every spin.
    for (int spin = 1; spin <= 3; ++spin) {
        SCOPED_TRACE(spin);
        // The spin number doubles as the line count, so the stakes are 100, 200 and 300.
        ASSERT_TRUE(machine->spin(100, spin));
        // The reply is awaited before the stops because only its handler stops the reels; the
        // second wait then covers just their slowing down.
        ASSERT_TRUE(runUntil([machine, spin] { return machine->replies == spin; }));
        ASSERT_TRUE(runUntil([machine] { return machine->stopped == 5; }, 10.0f)) << "the reels stop";
        ASSERT_EQ(machine->lastError, 0);
        EXPECT_TRUE(machine->handedOver);
        const std::optional<localserver::SpinEvaluation> evaluation = server->lastEvaluation(account.id);
        ASSERT_TRUE(evaluation.has_value());
        for (std::size_t reel = 0; reel < 5; ++reel) {
            std::vector<int> expected;
            for (int symbol : evaluation->columns[reel]) {
                // Server symbols count from 1 and spec indexes from 0, so symbol 6 is expected as
                // index 5.
                expected.push_back(symbol - 1);
            }
            EXPECT_EQ(machine->shown(reel), expected) << "reel " << reel + 1 << " stops on the server's column";
        }
        EXPECT_EQ(Player::getInstance()->getCoin(), server->accountByAuth(account.guestAuth)->coin);
        EXPECT_EQ(machine->last.win.win_coin, evaluation->win);
        EXPECT_EQ(machine->last.jp.winnings, static_cast<int64_t>(evaluation->jackpotPool));
        EXPECT_EQ(machine->last.freeSpin.remain_count, evaluation->freeRemain);
        std::size_t lines = 0;
        for (const SpinResponse_PayLine& line : machine->last.payLines) {
            // Entries without a positive line id are left out, so only wins on a numbered line are
            // compared with the server's line wins.
            lines += line.lineId > 0 ? 1 : 0;
        }
        EXPECT_EQ(lines, evaluation->lineWins.size());
        EXPECT_EQ(machine->last.profile.exp, evaluation->exp);
    }
    // Exact counts: a spin sent twice would fail here even if the coins agreed.
    EXPECT_EQ(calls("slot/spin"), 3u);
    EXPECT_EQ(calls("error/report"), 0u);
}

}  // namespace
