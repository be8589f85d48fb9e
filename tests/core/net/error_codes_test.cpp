/*
 * Checks what the player sees for an ERR_CODE and when a call is sent again because of one. The
 * table test passes each code straight to handleERR_CODE with the loading overlay open, then
 * compares toast, dialog, guest purchase window, overlay and sent requests with one expected row,
 * and presses the dialog's button if there is one. The spin tests go through the queue and a
 * scripted transport, because the resend on 1503 belongs to the response and not to
 * handleERR_CODE. The last test runs the retry dialog before a plain notice to show that the
 * notice doesn't inherit its action.
 */
#include "core/net/error_codes.h"

#include "core/net/request_builders.h"
#include "tests/core/net/net_test_support.h"

using namespace nettest;

namespace {

// A code shows at most one of these, and the test also checks that the other kinds stay away.
enum class Shows { Nothing, Toast, Dialog, GuestPurchase };
enum class Button { None, Restart };

// One row of the table. `title` has two uses: for a toast it is the toast's text, and `content` is
// then not read.
struct CodeCase {
    int code;
    Shows shows;
    int title;  // toast text, or dialog title (-1: empty)
    int content;
    Button button;
    bool closesOverlay;
};

// Each code may appear only once, because the test's name is made from it and the test framework
// refuses duplicate names.
std::vector<CodeCase> codeCases() {
    std::vector<CodeCase> cases = {
        {1, Shows::Nothing, 0, 0, Button::None, false},
        {1301, Shows::Toast, 371, 0, Button::None, false},
        {1400, Shows::Dialog, 1, 2, Button::Restart, true},
        {1401, Shows::Dialog, 1, 2, Button::Restart, true},
        {1604, Shows::Toast, 363, 0, Button::None, false},
        {1607, Shows::Toast, 373, 0, Button::None, false},
        {1615, Shows::Toast, 361, 0, Button::None, false},
        {1616, Shows::Toast, 379, 0, Button::None, false},
        {1701, Shows::Toast, 273, 0, Button::None, false},
        {1704, Shows::Toast, 273, 0, Button::None, false},
        {1702, Shows::Toast, 274, 0, Button::None, false},
        {1703, Shows::Toast, 275, 0, Button::None, false},
        {1706, Shows::Toast, 1501, 0, Button::None, false},
        {2019, Shows::GuestPurchase, 0, 0, Button::None, false},
        {2020, Shows::GuestPurchase, 0, 0, Button::None, false},
        {2021, Shows::Dialog, -1, 209, Button::None, false},
        // Without a row of its own: the text of code + 30000 when there is one.
        {2500, Shows::Toast, 32500, 0, Button::None, false},
        {0, Shows::Toast, 30000, 0, Button::None, false},
        {2501, Shows::Nothing, 0, 0, Button::None, false},
        {1100, Shows::Nothing, 0, 0, Button::None, false},
        // The response alone makes 1503 send anything.
        {1503, Shows::Nothing, 0, 0, Button::None, false},
    };
    // These share the dialog and restart button, but unlike 1400 and 1401 they leave the overlay
    // open.
    for (int code : {1504, 1505, 1506, 1507}) {
        cases.push_back({code, Shows::Dialog, 1627, 694, Button::Restart, false});
    }
    for (int code : {2000, 2001, 2008}) {
        cases.push_back({code, Shows::Toast, 204, 0, Button::None, false});
    }
    for (int code = 2002; code <= 2007; ++code) {
        cases.push_back({code, Shows::Toast, 205, 0, Button::None, false});
    }
    // Silent codes, although the table has texts for them.
    for (int code : {1200, 1201, 1202, 1300, 1402, 1403, 1404, 1405, 1406, 1407,
                     1408, 1500, 1501, 1502, 1600, 1601, 1602, 1603, 1605, 1705}) {
        cases.push_back({code, Shows::Nothing, 0, 0, Button::None, false});
    }
    return cases;
}

class ErrorCodeTableTest : public NetTest, public ::testing::WithParamInterface<CodeCase> {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // Includes 32500 and 30000, the texts of codes 2500 and 0, which have no row of their own.
        // 32501 is left out, so code 2501 has nothing to show.
        for (int id : {1627, 371, 363, 373, 361, 379, 273, 274, 275, 1501, 204, 205, 209, 32500, 30000}) {
            defineString(id, str(id));
        }
        for (int code : {1200, 1402, 1408, 1705, 1503}) {
            defineString(code + kErrorCodeStringOffset, "silent " + std::to_string(code));
        }
        define(EUITAG_CB_GUEST_PURCHASE, uitest::popup());
        // The overlay has to be open beforehand, or a code that closes it would look the same as
        // one that leaves it alone.
        netui::openRequestOverlay();
    }
};

TEST_P(ErrorCodeTableTest, ShowsWhatTheCodeMeans) {
    const CodeCase& c = GetParam();
    // Only code 1 counts as success. A code that shows nothing, such as 2501, still returns false.
    EXPECT_EQ(handleERR_CODE(c.code), c.code == 1);

    EXPECT_EQ(toast(), c.shows == Shows::Toast ? str(c.title) : "");
    const std::string title = c.title < 0 ? "" : str(c.title);
    // A title of -1 becomes empty, so 2021 expects "/str209"; without a dialog the helper gives an
    // empty text.
    EXPECT_EQ(messageWindow(), c.shows == Shows::Dialog ? title + "/" + str(c.content) : "");
    EXPECT_EQ(isOpen(EUITAG_CB_GUEST_PURCHASE), c.shows == Shows::GuestPurchase);
    EXPECT_EQ(overlayOpen(), !c.closesOverlay);
    // This holds for 1503 as well: passing the code to the handler sends no new spin.
    EXPECT_EQ(transport->requestCount(), 0u);

    if (c.shows == Shows::Dialog) {
        // The overlay sits over every window and takes its touches until it is gone.
        netui::closeRequestOverlay();
        pressMessageButton();
        EXPECT_EQ(messageWindow(), "");
        // A button without an action only closes the dialog, and the game stays in the lobby.
        EXPECT_EQ(flow()->GetState(),
                  c.button == Button::Restart ? GAME_STATE_RESTART_SCENE : GAME_STATE_LOBBY);
    }
}

INSTANTIATE_TEST_SUITE_P(AllCodes, ErrorCodeTableTest, ::testing::ValuesIn(codeCases()),
                         [](const ::testing::TestParamInfo<CodeCase>& info) {
                             // Names may hold only letters, digits and underscores, so a negative
                             // code would need another form here.
                             return "code" + std::to_string(info.param.code);
                         });

class SpinTryAgainTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // The text of code 1503, 30000 above it. It is shown once the tries are used up, so an
        // empty toast means the chain is still going or has ended well.
        defineString(31503, "try again later");
    }
    static Reply code(int value) { return Reply::answer("{\"ERR_CODE\":" + std::to_string(value) + "}"); }
};

TEST_F(SpinTryAgainTest, IsSentAgainBehindTheQueueAtMostThreeTimesInARow) {
    transport->replyTo(url("slot/spin"), Reply::silence());
    // The silent reply above is the first spin's first send. 1503, 1503, 1 answer its next three,
    // and the last four answer the second spin's first send and its three resends.
    for (int reply : {1503, 1503, 1, 1503, 1503, 1503, 1503}) {
        transport->replyTo(url("slot/spin"), code(reply));
    }
    transport->replyTo(url("lobby/win_notice"), Reply::silence());

    RequestSlotSpin(500, 25);
    RequestJackpotNotice();
    // The spin is held back so that the notice is certainly waiting behind it when the 1503
    // arrives.
    ASSERT_TRUE(transport->waitForHeld(1));
    ASSERT_TRUE(transport->release(code(1503)));
    ASSERT_TRUE(settle(2));
    // The spin goes again behind the call that was waiting.
    ASSERT_EQ(queue->getRequestCount(), 2u);
    EXPECT_EQ(std::string(queue->getRequests().back()->getUrl()), url("slot/spin"));
    ASSERT_TRUE(transport->release(Reply::answer("{\"ERR_CODE\":1}")));
    // Two more tries, then an answer ends the chain.
    ASSERT_TRUE(settle(5));
    EXPECT_EQ(queue->getRequestCount(), 0u);
    EXPECT_EQ(toast(), "");

    RequestSlotSpin(500, 25);
    // Nine sends in total: four for the first spin, one notice and four for this spin. It gets
    // three resends of its own because the answer to the first spin reset the count; the fourth
    // 1503 in a row gives the toast.
    ASSERT_TRUE(settle(9));
    EXPECT_EQ(queue->getRequestCount(), 0u);
    EXPECT_EQ(toast(), "try again later");
    const auto spins = sentTo("slot/spin");
    ASSERT_EQ(spins.size(), 8u);
    for (const Record& spin : spins) {
        // A resend repeats the bet, the line count and the tag of the original call.
        EXPECT_EQ(spin.body, withToken() + "&bet=500&lineCount=25");
        EXPECT_EQ(spin.tag, "9");
    }
    // Leaves time for a resend too many to show up before the count is checked again.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(transport->requestCount(), 9u);
}

TEST_F(SpinTryAgainTest, AFeverSpinIsSentAgainAsAFeverSpin) {
    transport->replyTo(url("slot/fevergame"), code(1503));
    transport->replyTo(url("slot/fevergame"), code(1));
    RequestSlotFeverGameSpin(3);
    ASSERT_TRUE(settle(2));
    const auto spins = sentTo("slot/fevergame");
    ASSERT_EQ(spins.size(), 2u);
    EXPECT_EQ(spins[1].body, withToken() + "&gameid=3");
    EXPECT_EQ(spins[1].tag, "10");
    // The resend must keep the kind of call; as a normal spin it would go to another path with
    // other fields.
    EXPECT_TRUE(sentTo("slot/spin").empty());
}

TEST_F(SpinTryAgainTest, OtherCallsDoNotResendOnTryAgain) {
    transport->replyTo(url("sync/player"), code(1503));
    RequestSyncPlayerData();
    ASSERT_TRUE(settle(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(transport->requestCount(), 1u);
    // The call is finished by its 1503 and leaves the queue, so nothing waits for a later tick.
    EXPECT_EQ(queue->getRequestCount(), 0u);
}

class RetryThenNoticeTest : public NetTest {};

// A dialog without an action must not run the action of the dialog before it.
TEST_F(RetryThenNoticeTest, ANoticeDialogAfterTheRetryDialogOnlyCloses) {
    defineString(209, str(209));
    RequestSyncPlayerData();
    ASSERT_TRUE(settle(1));
    // Each number is the total of sends due by that tick. No reply is set up, so the sends fail
    // and are repeated on every third tick; the twelfth tick opens the retry dialog instead of a
    // fifth send.
    for (std::size_t sends : {1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4}) {
        tick(sends);
    }
    ASSERT_EQ(messageWindow(), "str1/str2");
    transport->replyTo(url("sync/player"), Reply::answer("{\"ERR_CODE\":1}"));
    // The retry action opens the overlay. That is the trace looked for below, where the notice's
    // button must leave it closed.
    pressMessageButton();
    ASSERT_TRUE(overlayOpen());
    // The fifth send is answered; the next tick, with the queue empty, takes the overlay away.
    for (std::size_t sends : {4, 4, 5, 5}) {
        tick(sends);
    }
    ASSERT_FALSE(overlayOpen());
    ASSERT_EQ(queue->getRequestCount(), 0u);

    EXPECT_FALSE(handleERR_CODE(2021));
    EXPECT_EQ(messageWindow(), "/str209");
    pressMessageButton();
    EXPECT_EQ(messageWindow(), "");
    EXPECT_FALSE(overlayOpen()) << "the retry dialog's action ran again";
    EXPECT_EQ(flow()->GetState(), GAME_STATE_LOBBY);
    EXPECT_EQ(transport->requestCount(), 5u);
}

}  // namespace
