/*
 * Lets the network layer drive the UI through two callback interfaces, NetUI and ScreenLinks. A
 * call is passed on to the game-flow singleton, to the UI controller, to a unit looked up by its
 * integer tag, or to the main menu bar. A lookup that finds nothing, or finds a unit of another
 * class, drops the call without an error. The link objects hold no state of their own, and
 * installUILinks() has to run before the network layer can reach them.
 */
#include "ui/game/ui_links.h"

#include "core/download/download_manager.h"
#include "core/net/net_ui.h"
#include "core/net/screen_links.h"
#include "ui/framework/main_menu_protocol.h"
#include "ui/framework/screen_protocols.h"
#include "ui/framework/texture_manager.h"
#include "ui/framework/ui_basic_unit.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_message_window.h"
#include "ui/framework/ui_short_message.h"
#include "ui/game/game_logic.h"
#include "ui/scenes/login_replies.h"

namespace {

// Asks getInstance() without checking hasInstance() first, so unlike existing() it may bring the
// controller into being. The result is still tested for null by its callers.
UIBasicUnit* unit(int tag) { return UIController::getInstance()->getController(static_cast<EUITAG>(tag)); }

// Null without a controller: a question or a close never makes it.
UIBasicUnit* existing(int tag) {
    // hasInstance() has to be asked first, because getInstance() would create the controller just
    // to answer a question.
    return UIController::hasInstance() ? UIController::getInstance()->findUnit(static_cast<EUITAG>(tag))
                                       : nullptr;
}

// Tags cross this interface as plain ints and become EUITAG only in here, so the calling side
// needs no UI header.
class GameUILinks : public NetUI {
public:
    bool isInGame() override { return isInGameState(GameLogic::getInstance()->GetState()); }
    bool isInLoginSteps() override { return isInLoginSceneState(GameLogic::getInstance()->GetState()); }
    void enterRestartScene() override { GameLogic::getInstance()->EnterRestartScene(); }
    void unknownError() override { GameLogic::getInstance()->UnknowError(); }
    void checkVersionAndNextState(int versionCode) override {
        GameLogic::getInstance()->CheckVersionAndNextState(versionCode);
    }
    void checkVersionRefused() override { GameLogic::getInstance()->CheckVersionRefused(); }

    // A unit that cannot be found counts as closed.
    bool isUnitOpen(int uiTag) override {
        UIBasicUnit* found = existing(uiTag);
        return found != nullptr && found->isOpen();
    }
    void closeUnit(int uiTag) override {
        if (UIBasicUnit* found = existing(uiTag)) {
            found->closeUI();
        }
    }
    void openUnit(int uiTag) override {
        if (UIBasicUnit* target = unit(uiTag)) {
            target->openUI();
        }
    }
    void openUnitLater(int uiTag) override {
        if (UIBasicUnit* target = unit(uiTag)) {
            target->openUILater();
        }
    }
    // A closed unit is left as it is. refreshLeadersScreen() below differs: it updates its screen
    // without asking whether it is open.
    void refreshOpenUnit(int uiTag) override {
        UIBasicUnit* found = existing(uiTag);
        if (found != nullptr && found->isOpen()) {
            found->updateUI();
        }
    }
    void showToast(const std::string& text) override {
        // The cast gives null both for a missing unit and for one of another class; the text is
        // then dropped.
        if (auto* toast = dynamic_cast<UIShortMessage*>(unit(EUITAG_SHORT_MESSAGE))) {
            toast->pushMessage(text);
        }
    }
    void showMessage(const std::string& title, const std::string& content,
                     std::function<void()> action) override {
        auto* window = dynamic_cast<UIMessageWindow*>(unit(EUITAG_MESSAGE_WINDOW));
        // Without a window the action is dropped too; it is not run in place of the player's
        // answer.
        if (window == nullptr) {
            return;
        }
        // A window that is already open is reused: its action, title and content are replaced by
        // the new ones, so the earlier question can no longer be answered.
        if (!window->isOpen()) {
            window->openUI();
        }
        // After the open: closing forgets the action of the dialog that was showing.
        window->callback = std::move(action);
        window->setTitleText(title);
        window->setContentText(content);
    }

    void dispatchReply(int uiTag, const std::string& command, const std::string& body) override {
        UIController::getInstance()->dispatchResponseUI(static_cast<EUITAG>(uiTag), command, body);
    }
    void dispatchReplyToMachine(const std::string& command, const std::string& body) override {
        UIController* ui = UIController::getInstance();
        // A reply can arrive when no machine is current; it is then dropped, and the machine's tag
        // is not asked for.
        if (ui->getCurrentSlotMachine() != nullptr) {
            ui->dispatchResponseUI(ui->getCurrentSlotMachineTag(), command, body);
        }
    }
    void dispatchReplyToBonusGame(const std::string& command, const std::string& body) override {
        UIController* ui = UIController::getInstance();
        // The same rule as for the machine: no current bonus game, no dispatch.
        if (ui->getCurrentBonusGame() != nullptr) {
            ui->dispatchResponseUI(ui->getCurrentBonusGameTag(), command, body);
        }
    }
    void enterSlotMachine(int machineId) override { UIController::getInstance()->EnterSlotMachine(machineId); }

    void topBarFacebookPictureRequest() override {
        if (MainMenuProtocol* bar = findMainMenu()) {
            bar->facebookPictureRequest();
        }
    }
    void setTopBarJackpotAlert(bool on) override {
        if (MainMenuProtocol* bar = findMainMenu()) {
            bar->setJackpotAlert(on);
        }
    }
};

// The leader-board and mail screens, each reached through its protocol.
class GameScreenLinks : public ScreenLinks {
public:
    void sendFeedbackMailSuccess() override {
        // Looked up with existing(): a success notice has no use for a screen that is not there,
        // and must not create the controller.
        if (auto* screen = dynamic_cast<FeedbackScreenProtocol*>(existing(kFeedbackScreenTag))) {
            screen->sendFeedbackMailSuccess();
        }
    }
    void setFeedbackMailHintType(int hintType) override {
        if (auto* hint = dynamic_cast<FeedbackMailHintProtocol*>(unit(kFeedbackMailHintTag))) {
            hint->setHintType(hintType);
        }
    }
    void setFeedbackRedball(bool show) override {
        if (MainMenuProtocol* bar = findMainMenu()) {
            bar->setFeedbackRedball(show);
        }
    }
    void setLeadersRewardData(int rank, int rankType, int timeType, int rewardType, int rewardCount,
                              int rewardCoin, int stringID, int picFile, int disable) override {
        // Nine plain ints are passed on in the order of the parameters. The compiler cannot notice
        // two that are swapped, so keep this order equal to that of setData().
        if (auto* window = dynamic_cast<LeadersRewardProtocol*>(unit(kLeadersRewardTag))) {
            window->setData(rank, rankType, timeType, rewardType, rewardCount, rewardCoin, stringID, picFile,
                            disable);
        }
    }
    void refreshLeadersScreen() override {
        // No protocol cast is needed, since updateUI() belongs to UIBasicUnit itself.
        if (UIBasicUnit* screen = existing(kLeadersScreenTag)) {
            screen->updateUI();
        }
    }

    void updateFriendInfo(const std::string& name, const std::string& avatar, int playerID) override {
        if (auto* screen = dynamic_cast<AddFriendScreenProtocol*>(existing(kAddFriendTag))) {
            screen->updateFriendInfo(name, avatar, playerID);
        }
    }
    void recvMyInviteCode(int alreadyInviteCount, int isInviteDone) override {
        if (auto* window = dynamic_cast<InviteCodeProtocol*>(unit(kInviteCodeTag))) {
            window->recvMyInviteCode(alreadyInviteCount, isInviteDone);
        }
    }
    void recvInputInviteCode() override {
        if (auto* window = dynamic_cast<InviteCodeProtocol*>(unit(kInviteCodeTag))) {
            window->recvInputInviteCode();
        }
    }
    void openUIWithVIPLv(int oldLevel, int newLevel) override {
        if (auto* window = dynamic_cast<VIPUpProtocol*>(unit(kVipUpTag))) {
            window->openUIWithVIPLv(oldLevel, newLevel);
        }
    }
    void successInviteFriend() override {
        if (auto* screen = dynamic_cast<InviteScreenProtocol*>(unit(kInviteTag))) {
            screen->successInviteFriend();
        }
    }

private:
    // Each tag must name the unit that implements the protocol used with it above. With a wrong
    // tag the code still compiles, but the dynamic_cast gives null and the call silently does
    // nothing.
    static constexpr int kVipUpTag = 42;
    static constexpr int kAddFriendTag = 505;
    static constexpr int kInviteTag = 506;
    static constexpr int kInviteCodeTag = 510;
    static constexpr int kFeedbackMailHintTag = 38;
    static constexpr int kLeadersRewardTag = 46;
    static constexpr int kFeedbackScreenTag = 511;
    static constexpr int kLeadersScreenTag = 512;
};

}  // namespace

void installUILinks() {
    // Function-local statics are built on the first call and live until the program ends, so the
    // registered pointers stay valid. A second call registers the same two objects again.
    static GameUILinks links;
    NetUI::set(&links);
    static GameScreenLinks screens;
    ScreenLinks::set(&screens);
    installLoginSceneReplies();
    DownloadManager::setAtlasLoader(&TextureManager::initDownloadSlotDicitionaryByID);
}
