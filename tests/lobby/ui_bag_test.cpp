// The item bag: the grid of six-cell rows, the detail windows, the use rules and what each use
// reply does, with the bag open and after it closed.
#include "lobby/ui_bag.h"

#include <memory>
#include <string>
#include <vector>

#include "core/net/message_center.h"
#include "core/player/player.h"
#include "engine/network/http_client.h"
#include "engine/network/scripted_transport.h"
#include "engine/platform/file_utils.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/list_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/ui_helper.h"
#include "tests/lobby/lobby_test_support.h"
#include "ui/framework/machine_items_protocol.h"
#include "ui/framework/ui_short_message.h"

using namespace lobbytest;
using engine::network::ScriptedReply;
using engine::network::ScriptedTransport;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

// Drives the item bag through its widgets and checks what it draws, sends and asks of a machine.
// BagTest sets up the item tables and puts an ItemMachine, which logs its calls, in place of the
// Pirate and Fruit units. A test calls open with a list of entries, then use to tap a cell and its
// button, and compares requests, toasts, coins and machine calls. Requests go unanswered by
// default, so an answer must be set before the step that sends its request, or released later. The
// toast check walks the node tree recursively for a label with exactly the given text.
bool showsText(engine::Node* root, const std::string& text) {
    if (root == nullptr) {
        return false;
    }
    if (auto* label = dynamic_cast<engine::ui::Text*>(root); label != nullptr && label->getString() == text) {
        return true;
    }
    for (engine::Node* child : root->getChildren()) {
        if (showsText(child, text)) {
            return true;
        }
    }
    return false;
}

// A machine unit that takes bag items and records what the bag asks of it.
class ItemMachine : public uitest::TestUnit, public MachineItemsProtocol {
public:
    ItemMachine() : TestUnit(uitest::slotMachine()) {}
    // The unit is handed over autoreleased, so the test holds a plain pointer and must not delete
    // it.
    static ItemMachine* make() {
        auto* machine = new ItemMachine();
        machine->autorelease();
        return machine;
    }
    void startItemFreeSpin(int itemId) override { calls.push_back("free spins " + std::to_string(itemId)); }
    bool isScrolling() const override { return scrolling; }
    bool isAutoSpining() const override { return autoSpinning; }
    // Returns 0 to accept the item, after which the bag opens the fever game; another value
    // refuses it, and the bag stays open with a toast.
    int startItemFeverGame(int itemId) override {
        calls.push_back("fever " + std::to_string(itemId));
        return feverRefusal;
    }
    bool openFeverGameUI() override {
        calls.push_back("open fever");
        return true;
    }

    // Calls in the order they came, so a test can check that the item was started before its
    // window was opened.
    std::vector<std::string> calls;
    // Set by a test after the machine is open, to make the bag refuse a machine item while the
    // reels move.
    bool scrolling = false;
    bool autoSpinning = false;
    int feverRefusal = 0;
};

// The defaults make one unstackable item with an end date. A stack of 1 lets the count show, and
// an endYear of 0 stands for no end date.
struct Entry {
    int id;
    int itemId;
    int number = 1;
    int stack = 0;
    int endYear = 2026;
};

// Builds the list reply with the entry id as both the key and the ID field. With endYear 0 the end
// month and day become 0 as well, while the time of day stays 8:09.
std::string bagReply(const std::vector<Entry>& entries) {
    std::string body = R"({"ERR_CODE":1,"bag_list":{)";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        // The comma goes before an entry and is left out for the first, so an empty list still
        // gives valid JSON.
        body += (i ? "," : "") + std::string("\"") + std::to_string(e.id) +
                "\":{\"ID\":" + std::to_string(e.id) + ",\"ItemId\":" + std::to_string(e.itemId) +
                ",\"Number\":" + std::to_string(e.number) + ",\"Stack\":" + std::to_string(e.stack) +
                R"(,"Year":2026,"Month":6,"Day":1,"Hour":0,"Minute":0,"Second":0,"EndYear":)" +
                std::to_string(e.endYear) + R"(,"EndMonth":)" + (e.endYear ? "7" : "0") + R"(,"EndDay":)" +
                (e.endYear ? "5" : "0") + R"(,"EndHour":8,"EndMinute":9,"EndSecond":0})";
    }
    return body + "}}";
}

// Entries 1.. of one item each.
std::vector<Entry> entriesOf(int count, int itemId = 1) {
    std::vector<Entry> entries;
    for (int i = 1; i <= count; ++i) {
        entries.push_back(Entry{i, itemId});
    }
    return entries;
}

class BagTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        // Some tests call TearDown and SetUp inside a loop, which leaves these pointers stale.
        // Opening in the lobby does not set machine, so without the reset a later case would touch
        // the unit of an earlier one.
        bag = nullptr;
        machine = nullptr;
        transport = std::make_shared<ScriptedTransport>();
        // Unanswered requests are held, so a test decides when a reply arrives, even after the bag
        // has closed.
        transport->setDefaultReply(ScriptedReply::silence());
        engine::network::HttpClient::getInstance()->setTransport(transport);
        auto* files = engine::FileUtils::getInstance();
        files->addSearchPath(std::string(CASINO_RESOURCE_ROOT) + "/");
        files->addSearchPath(std::string(CASINO_RESOURCE_ROOT) + "/BMFonts/");
        // 1 Pirate free spins; 2 level 5; 3 chest; 4 Chili, kept outside it; 5 coins; 6 Fruit fever;
        // 7 Pirate, no machine effect.
        for (const ItemData& row : {ItemData{1, 1, 0, 0, 0, 0, 1, 3}, ItemData{2, 1, 0, 0, 0, 0, 5, 0},
                                    ItemData{3, 2, 0, 0, 0, 0, 1, 0}, ItemData{4, 1, 0, 0, 0, 0, 1, 0},
                                    ItemData{5, 3, 0, 0, 0, 0, 1, 0}, ItemData{6, 1, 0, 0, 0, 0, 1, 0},
                                    ItemData{7, 1, 0, 0, 0, 0, 1, 0}}) {
            addRow(row);
        }
        // The second number of an item row selects one of these rows, which give the name string,
        // the icon number and the kind. Item 1 has type 1 and so gets string 701, item_100001.png
        // and the machine kind.
        addRow(ItemIndexData{1, 701, 702, 100001, UIBag::kMachineItem});
        addRow(ItemIndexData{2, 703, 704, 100002, UIBag::kChest});
        addRow(ItemIndexData{3, 705, 706, 100003, UIBag::kCoinItem});
        // After the item id come the machine and the effect: item 4 belongs to machine 5 with
        // effect 3, and coins have machine 0. Item 3 has no row here, as a chest needs neither.
        for (const ItemPropsData& row : {ItemPropsData{1, 1, 1, 100, 10, 0}, ItemPropsData{2, 1, 1, 1, 5, 0},
                                         ItemPropsData{4, 5, 3, 1, 8, 0}, ItemPropsData{5, 0, 0, 50000, 0, 0},
                                         ItemPropsData{6, 7, 1, 0, 1, 0}, ItemPropsData{7, 1, 2, 0, 3, 0}}) {
            addRow(row);
        }
        // The markers need not all occur: item 1 fills this with 100, 10 and its rank 3, which
        // gives "Spins 100 x 10 rank 3".
        addString(701, "Spins %s1 x %s2 rank %s4");
        addString(702, "Spin free");
        addString(703, "Chest");
        addString(705, "%s1 coins");
        addString(UIBag::kEndDateString, "Ends ");
        // The toast strings get short texts such as "T19004", which toasts can find again on
        // screen.
        for (int id : {19002, 19003, 19004, 19005, 19006}) {
            addString(id, "T" + std::to_string(id));
        }
        // High enough for the item that asks for level 5; the level test lowers it to 4.
        Player::getInstance()->setLevel(10);
        // Registered before a machine is fetched, since the controller builds the unit through
        // this maker.
        overrideUnitMaker(EUITAG_SLOT_PIRATE, [](EUITAG) { return ItemMachine::make(); });
        overrideUnitMaker(EUITAG_SLOT_FRUIT, [](EUITAG) { return ItemMachine::make(); });
    }

    // Opens the bag (in the machine when one is given) and answers its list request.
    void open(const std::vector<Entry>& entries, int machineId = 0) {
        // The machine has to be open and set as the current slot before the bag opens, because the
        // bag decides then which items fit.
        if (machineId != 0) {
            machine = dynamic_cast<ItemMachine*>(ui()->getController(slotMachineTagOfId(machineId)));
            ASSERT_NE(machine, nullptr);
            ASSERT_TRUE(machine->openUI());
            Player::getInstance()->_currentSlotID = machineId;
        }
        // Set before openUI, which sends the list request; the frames afterwards let the answer
        // arrive and the grid be drawn.
        transport->replyTo(url("item/bagList"), ScriptedReply::answer(bagReply(entries)));
        bag = dynamic_cast<UIBag*>(ui()->getController(EUITAG_BAG));
        ASSERT_NE(bag, nullptr);
        ASSERT_TRUE(bag->openUI());
        stepFrames(30);
    }
    static std::string url(const std::string& path) { return MessageCenter::getApiBaseUrl() + path; }
    // Asks again with the bag still open, which shows how the existing rows are adapted to a new
    // list.
    void relist(const std::vector<Entry>& entries) {
        transport->replyTo(url("item/bagList"), ScriptedReply::answer(bagReply(entries)));
        bag->updateUI();
        stepFrames(2);
    }
    // Gives null past the last row, which the lookups built on it pass on instead of failing.
    engine::ui::Widget* row(int r) const {
        auto items = bag->getListView()->getItems();
        return r < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(r)] : nullptr;
    }
    // Cell 13 is row 13 / 6 = 2 and board_01, as 13 % 6 = 1.
    engine::ui::Widget* cell(int index) const {
        return find(find(row(index / 6), "board_0" + std::to_string(index % 6)), "layout_icon");
    }
    // Accepts a null root, so lookups can be chained and a missing parent ends as null.
    static engine::ui::Widget* find(engine::Node* root, const std::string& name) {
        return root == nullptr ? nullptr : engine::ui::Helper::seekWidgetByName(root, name);
    }
    // Looks for the child inside the named parent, because both detail windows contain children of
    // the same name, such as Btn_01. A child of another type gives null.
    template <class T>
    T* in(const std::string& parent, const std::string& child) const {
        return dynamic_cast<T*>(find(find(bag->getRoot(), parent), child));
    }
    bool shown(const std::string& name) const {
        engine::ui::Widget* w = find(bag->getRoot(), name);
        return w != nullptr && w->isVisible();
    }
    // Counts from the start of the fixture on, so a test that has already sent some takes the
    // difference.
    int sent(const std::string& path) const {
        transport->waitForRequests(transport->requestCount());
        int count = 0;
        for (const auto& request : transport->requests()) {
            count += request.url.find(path) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // Tests the known ids in rising order, so the result says which toasts are visible but not
    // which came first.
    std::vector<std::string> toasts() const {
        auto* toast =
            dynamic_cast<UIShortMessage*>(UIController::getInstance()->findUnit(EUITAG_SHORT_MESSAGE));
        std::vector<std::string> seen;
        if (toast != nullptr) {
            for (int id : {19002, 19003, 19004, 19005, 19006}) {
                if (showsText(toast->getMainNode(), "T" + std::to_string(id))) {
                    seen.push_back(std::to_string(id));
                }
            }
        }
        return seen;
    }
    // Touches the cell, then the use button of the window it opened; the use reply (or none) comes
    // back as `reply`.
    void use(int index, const std::string& reply = std::string()) {
        ASSERT_NE(cell(index), nullptr);
        tapNode(cell(index));
        stepFrames(1);
        // Must be set before the button is tapped, as the tap sends the request. An empty reply
        // leaves it held.
        transport->replyTo(url("item/use"),
                           reply.empty() ? ScriptedReply::silence() : ScriptedReply::answer(reply));
        // Machine items open little_window, while chests and coins open little_window_2, so the
        // visible one decides which button to tap.
        const char* window = shown("little_window_2") ? "little_window_2" : "little_window";
        auto* button =
            dynamic_cast<engine::ui::Button*>(find(find(find(bag->getRoot(), window), "page_01"), "Btn_01"));
        ASSERT_NE(button, nullptr);
        tapNode(button);
        stepFrames(3);
    }

    std::shared_ptr<ScriptedTransport> transport;
    UIBag* bag = nullptr;
    ItemMachine* machine = nullptr;
};

// 13 entries need three rows, 6 + 6 + 1, and the five spare cells of the last are hidden. Going
// down to 7 entries leaves two rows, and the first must be the same widget as before.
TEST_F(BagTest, RowsOfSixAreBuiltForTheEntriesAndTrimmedFromTheEnd) {
    open(entriesOf(13));
    ASSERT_EQ(bag->getListView()->getItems().size(), 3u);
    EXPECT_TRUE(cell(12)->isVisible());
    for (int i = 13; i < 18; ++i) {
        EXPECT_FALSE(cell(i)->isVisible()) << i;
    }
    EXPECT_EQ(cell(12)->getTag(), 1) << "the cell carries its item id";
    EXPECT_EQ(in<engine::ui::Text>("Page01", "txt_num")->getString(), "13/255");
    // Kept to compare after the new list: a grid rebuilt from scratch would give another pointer.
    engine::ui::Widget* first = row(0);
    relist(entriesOf(7));
    ASSERT_EQ(bag->getListView()->getItems().size(), 2u);
    EXPECT_EQ(row(0), first) << "rows are reused";
    EXPECT_TRUE(cell(6)->isVisible());
    EXPECT_FALSE(cell(7)->isVisible());
    EXPECT_EQ(in<engine::ui::Text>("Page01", "txt_num")->getString(), "7/255");
}

TEST_F(BagTest, CellsShowIconStarsAndTheStackCountAtItsPlace) {
    open({{1, 1, 9, 1}, {2, 1, 10, 1}, {3, 1, 999, 1}, {4, 1, 1000, 1}, {5, 1, 4, 0}, {6, 77}});
    // The count moves left as it gets longer, from 78 for "*9" to 25 for "*1000", so that it stays
    // inside the cell.
    const float xs[] = {78, 58, 40, 25};
    const char* texts[] = {"*9", "*10", "*999", "*1000"};
    for (int i = 0; i < 4; ++i) {
        auto* count = dynamic_cast<engine::ui::TextBMFont*>(find(cell(i), "TextBmf"));
        ASSERT_NE(count, nullptr);
        EXPECT_TRUE(count->isVisible());
        EXPECT_EQ(count->getString(), texts[i]);
        EXPECT_FLOAT_EQ(count->getPositionX(), xs[i]) << texts[i];
    }
    EXPECT_FALSE(find(cell(4), "TextBmf")->isVisible()) << "not stackable";
    auto* icon = dynamic_cast<engine::ui::ImageView*>(find(cell(0), "Img_Icon"));
    EXPECT_EQ(icon->getTextureFile(), "item_100001.png");
    EXPECT_FLOAT_EQ(icon->getScale(), 0.33f);
    EXPECT_TRUE(find(cell(0), "layout_star")->isVisible());
    // The 3 is the last number in the row of item 1; items with 0 there show no stars.
    EXPECT_EQ(dynamic_cast<engine::ui::TextBMFont*>(find(cell(0), "TextBmf_star"))->getString(), "3");
    // An item without rows: the fallback icon, no stars, an empty name.
    EXPECT_EQ(dynamic_cast<engine::ui::ImageView*>(find(cell(5), "Img_Icon"))->getTextureFile(),
              UIBag::kFallbackIcon);
    EXPECT_FALSE(find(cell(5), "layout_star")->isVisible());
    EXPECT_EQ(UIBag::getItemName(77), "");
    EXPECT_EQ(UIBag::getItemName(1), "Spins 100 x 10 rank 3");
}

TEST_F(BagTest, InAMachineOtherMachinesItemsAreDisabled) {
    // The entries belong to machine 1, machine 5 and no machine, and the bag is opened in machine
    // 1.
    open({{1, 1}, {2, 4}, {3, 5}}, 1);
    EXPECT_EQ(bag->getCurrentMachine(), 1);
    EXPECT_TRUE(cell(0)->isEnabled());
    EXPECT_FALSE(find(cell(0), "Image_DontTouch")->isVisible());
    EXPECT_FALSE(cell(1)->isEnabled()) << "a Chili item in Pirate";
    EXPECT_TRUE(find(cell(1), "Image_DontTouch")->isVisible());
    EXPECT_TRUE(cell(2)->isEnabled()) << "coins work anywhere";
}

TEST_F(BagTest, ACellOpensItsWindowWithTheEndDateOnlyWhileItStillMatchesTheList) {
    open({{11, 1}, {12, 3, 1, 0, 0}});
    tapNode(cell(0));
    stepFrames(1);
    EXPECT_TRUE(shown("little_window"));
    EXPECT_FALSE(shown("little_window_2"));
    EXPECT_EQ(in<engine::ui::Text>("little_window", "txt_title")->getString(), "Spins 100 x 10 rank 3");
    // The date is padded with zeros here, although the reply sends 7, 5, 8 and 9 as plain numbers.
    EXPECT_EQ(in<engine::ui::Text>("little_window", "txt_time")->getString(), "Ends 2026/07/05 08:09");
    tapNode(find(find(bag->getRoot(), "little_window"), "window_x_button_0"));
    stepFrames(1);
    EXPECT_FALSE(shown("little_window"));

    tapNode(cell(1));  // a chest without an end date
    stepFrames(1);
    auto* chest = find(bag->getRoot(), "little_window_2");
    EXPECT_TRUE(chest->isVisible());
    // An end year of 0 has to hide the label, or a date made of zeros would show.
    EXPECT_FALSE(find(find(chest, "page_01"), "txt_time")->isVisible());
    bag->CloseAllSmallWindows();

    // The list changed under the drawn grid: the old cell opens nothing.
    Player::getInstance()->clearBagData();
    tapNode(cell(0));
    stepFrames(1);
    EXPECT_FALSE(shown("little_window"));
    EXPECT_EQ(bag->getSelectedItem(), 0);
}

TEST_F(BagTest, UseRulesRefuseWithTheirToastAndSendNothing) {
    struct Case {
        const char* what;
        int itemId;
        int machineId;
        bool scrolling;
        bool autoSpinning;
        // 255 entries fill the bag. That refuses a chest, whose contents would need room, but not
        // coins, which take none.
        int entries;
        const char* toast;  // null: the use is sent
    };
    const Case cases[] = {
        {"its machine spins", 1, 1, true, false, 1, "19005"},
        {"its machine auto-spins", 1, 1, false, true, 1, "19005"},
        {"idle machine", 1, 1, false, false, 1, nullptr},
        {"level 5 at level 4", 2, 1, false, false, 1, "19004"},
        {"chest in a full bag", 3, 0, false, false, 255, "19006"},
        {"coins in a full bag", 5, 0, false, false, 255, nullptr},
        {"machine item of effect 1 in the lobby", 1, 0, false, false, 1, "19002"},
        {"machine item of effect 3 in the lobby", 4, 0, false, false, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One level below what item 2 asks for; the other cases must not fail on the level.
        Player::getInstance()->setLevel(c.itemId == 2 ? 4 : 10);
        // Fills the bag with coin items and then swaps the first for the item under test, so it is
        // found in cell 0.
        std::vector<Entry> entries = entriesOf(c.entries, 5);
        entries[0].itemId = c.itemId;
        open(entries, c.machineId);
        if (machine != nullptr) {
            machine->scrolling = c.scrolling;
            machine->autoSpinning = c.autoSpinning;
        }
        const int before = sent("item/use");
        use(0);
        // A refused use must be stopped before sending, so the toast alone is not enough and the
        // request count is compared too.
        EXPECT_EQ(sent("item/use") - before, c.toast == nullptr ? 1 : 0);
        EXPECT_EQ(toasts(),
                  c.toast == nullptr ? std::vector<std::string>() : std::vector<std::string>{c.toast});
        // A new lobby for each case removes the toast and the machine of the one before.
        TearDown();
        SetUp();
    }
    // No row for the item at all.
    open(entriesOf(1));
    // Calls the rule directly, since item 42 is in no list that could be tapped. False means
    // refused.
    EXPECT_FALSE(bag->ItemLimt(42));
    stepFrames(1);
    EXPECT_EQ(toasts(), std::vector<std::string>{"19003"});
}

// The block covers both windows, so a second use cannot be sent from the other one while the first
// waits. Opening the next cell lifts it.
TEST_F(BagTest, BothUseButtonsStayDisabledAfterAUseUntilTheNextCell) {
    open({{1, 5}, {2, 5}});
    use(0);
    EXPECT_EQ(sent("item/use"), 1);
    auto* button = dynamic_cast<engine::ui::Button*>(
        find(find(find(bag->getRoot(), "little_window_2"), "page_01"), "Btn_01"));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(in<engine::ui::Button>("little_window", "Btn_01")->isEnabled());
    tapNode(cell(1));
    stepFrames(1);
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(BagTest, UseRepliesActByTheItemsKind) {
    struct Case {
        const char* what;
        int machineId;
        int itemId;
        std::string reply;
        uint64_t coinsAdded;
        std::vector<std::string> machineCalls;
        bool bagOpen;
        // True for the one case in which a use in the lobby is followed by a sync/machine request.
        bool syncSent;
        std::vector<std::pair<int, int>> rewards;
        const char* toast;
    };
    std::string nine = R"({"ERR_CODE":1,"itemID":3,"item_list":{)";
    std::vector<std::pair<int, int>> nineRewards;
    // Builds nine rewards with differing ids and numbers, from item 1 twice to item 9 ten times,
    // so swapped fields would show.
    for (int i = 0; i < 9; ++i) {
        nine += (i ? "," : "") + std::string("\"") + std::to_string(i) + R"(":{"item_id":)" +
                std::to_string(i + 1) + R"(,"item_num":)" + std::to_string(i + 2) + "}";
        nineRewards.emplace_back(i + 1, i + 2);
    }
    nine += "}}";
    // In the chest reply with a broken member the reading stops there: the reward before it stays
    // and item 5 after it is not added. A refused fever item logs one call and keeps the bag open,
    // while an accepted one logs two and closes it.
    const Case cases[] = {
        {"coins",
         0,
         5,
         R"({"ERR_CODE":1,"itemID":5,"Coin":5000000000})",
         5000000000ULL,
         {},
         true,
         false,
         {},
         nullptr},
        {"chest of nine", 0, 3, nine, 0, {}, true, false, nineRewards, nullptr},
        {"chest with a member that is no object",
         0,
         3,
         R"({"ERR_CODE":1,"itemID":3,"item_list":{"0":{"item_id":1,"item_num":2},"1":5,"2":{"item_id":5,"item_num":1}}})",
         0,
         {},
         true,
         false,
         {{1, 2}},
         nullptr},
        {"machine item in its machine",
         1,
         1,
         R"({"ERR_CODE":1,"itemID":1})",
         0,
         {"free spins 1"},
         false,
         false,
         {},
         nullptr},
        {"effect 3 in the lobby", 0, 4, R"({"ERR_CODE":1,"itemID":4})", 0, {}, true, true, {}, "19002"},
        {"fever item refused",
         7,
         6,
         R"({"ERR_CODE":1,"itemID":6})",
         0,
         {"fever 6"},
         true,
         false,
         {},
         "19002"},
        {"fever item",
         7,
         6,
         R"({"ERR_CODE":1,"itemID":6})",
         0,
         {"fever 6", "open fever"},
         false,
         false,
         {},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.machineId == 7) {
            // The refusal follows from the expected calls: one means the machine said no, two that
            // the fever game was opened. It is registered before open, which creates the unit.
            overrideUnitMaker(EUITAG_SLOT_FRUIT, [refuse = c.machineCalls.size() == 1](EUITAG) {
                ItemMachine* fruit = ItemMachine::make();
                fruit->feverRefusal = refuse ? 1 : 0;
                return fruit;
            });
        }
        open({{1, c.itemId}}, c.machineId);
        // Taken before the use, so the checks see just what this reply added.
        const uint64_t coins = Player::getInstance()->getCoin();
        const int lists = sent("item/bagList");
        if (c.syncSent) {
            // Effect 3 in the lobby sends this second request after the use is accepted; without
            // an answer its toast would not come.
            transport->replyTo(url("sync/machine"), ScriptedReply::answer(R"({"ERR_CODE":1})"));
        }
        use(0, c.reply);
        EXPECT_EQ(Player::getInstance()->getCoin() - coins, c.coinsAdded);
        if (machine != nullptr) {
            EXPECT_EQ(machine->calls, c.machineCalls);
        }
        EXPECT_EQ(bag->isOpen(), c.bagOpen);
        EXPECT_EQ(sent("sync/machine") > 0, c.syncSent);
        // Compares the pairs in order, so an item id exchanged with its number is noticed.
        EXPECT_EQ(bag->getRewards(), c.rewards);
        // Using an item changes the list on the server, so whatever the kind, one new list request
        // must follow.
        EXPECT_EQ(sent("item/bagList") - lists, 1) << "the grid is asked for again";
        EXPECT_EQ(toasts(),
                  c.toast == nullptr ? std::vector<std::string>() : std::vector<std::string>{c.toast});
        if (!c.rewards.empty()) {
            EXPECT_TRUE(find(find(bag->getRoot(), "little_window_2"), "page_02")->isVisible());
            auto* view = dynamic_cast<engine::ui::ScrollView*>(find(bag->getRoot(), "ScrollView"));
            // Four rewards fit without scrolling; nine make the view scrollable, and one leaves it
            // fixed.
            EXPECT_EQ(view->isTouchEnabled(), c.rewards.size() > 4);
            // Checks cells on both sides of the filled range: nine rewards show the cells 02 and
            // 08, and a single one hides both.
            EXPECT_EQ(find(bag->getRoot(), "Layout_icon_08")->isVisible(), c.rewards.size() >= 8);
            EXPECT_EQ(find(bag->getRoot(), "Layout_icon_02")->isVisible(), c.rewards.size() >= 2);
        }
        if (c.coinsAdded > 0) {
            // The floating text hangs on the bag's main node, where the test of a closed bag looks
            // for it too.
            EXPECT_NE(bag->getMainNode()->getChildByName("RewardText"), nullptr);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(BagTest, AUseReplyAfterTheBagClosedStillAddsTheCoins) {
    open({{1, 5}});
    use(0);  // the reply is held
    // Makes sure the request has reached the transport before the bag closes, otherwise there
    // would be no reply to release.
    ASSERT_TRUE(transport->waitForHeld(1));
    bag->closeUI();
    stepFrames(2);
    // Read after closing, so the difference comes from the late reply alone.
    const uint64_t coins = Player::getInstance()->getCoin();
    ASSERT_TRUE(transport->release(ScriptedReply::answer(R"({"ERR_CODE":1,"itemID":5,"Coin":50000})")));
    stepFrames(3);
    // The coins belong to the player and not to the window, so they must be added even with the
    // bag gone from the screen.
    EXPECT_EQ(Player::getInstance()->getCoin() - coins, 50000u);
    EXPECT_EQ(bag->getMainNode()->getChildByName("RewardText"), nullptr) << "no text over a closed bag";
}

}  // namespace
