/*
 * Shows payment notices one at a time in a single window and reports them as read at the end.
 * updateUI takes the player's list, records the ids and shows the last entry; each touch then pops
 * the next one from the back. When none are left, the touch sends the recorded ids and closes the
 * window. The two vectors are filled together, but only _toShow shrinks, so _shownIDs still holds
 * the full set for the request.
 */
#include "lobby/ui_payment_notice.h"

#include <cstdio>

#include "core/net/request_builders.h"
#include "core/player/player.h"
#include "core/tables/string_table.h"
#include "core/util/money.h"
#include "engine/base/log.h"
#include "engine/ui/text.h"
#include "ui/framework/widget_helpers.h"

using namespace engine;
using widgets::onRelease;
using widgets::seek;

namespace {

constexpr int kTitle = 22;
constexpr int kCardNotice = 137;
constexpr int kStoreNotice = 138;
constexpr int kOtherNotice = 139;
constexpr float kContentWidth = 600.0f;

}  // namespace

UIPaymentNotice* UIPaymentNotice::create() { return createWith<UIPaymentNotice>(); }

UIPaymentNotice::UIPaymentNotice() {
    _layerKind = UILAYER_POPUP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

bool UIPaymentNotice::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        log("Fail to load %s", kLayoutFile);
        return false;
    }
    _root->setTouchEnabled(false);
    getMainNode()->setCascadeOpacityEnabled(true);
    _content = seek<ui::Text>(_root, "text01");
    if (_content != nullptr) {
        // The fixed width makes a long notice wrap instead of running on in one line.
        _content->setTextAreaSize(Size(kContentWidth, 0.0f));
    }
    _title = seek<ui::Text>(_root, "title");
    setTitleText(safeGetStringData(kTitle));
    onRelease(seek(_root, "Button_1"), 0, [this] { onTouchButton(); });
    return true;
}

void UIPaymentNotice::destroyUI() {
    if (_root != nullptr) {
        _root->removeFromParent();
        _root = nullptr;
    }
}

void UIPaymentNotice::updateUI() {
    _toShow = Player::getInstance()->getPaymentNotice();
    _shownIDs.clear();
    for (const PaymentNoticeData& notice : _toShow) {
        // Ids are recorded for the whole list up front, since the entries themselves are gone from
        // _toShow by the time the request is built.
        _shownIDs.push_back(notice.uniqueID);
    }
    // With three entries a, b, c this shows c and leaves a, b; two touches show b and a, and the
    // third touch finishes. An empty list leaves the text as it was and sends no request later.
    if (!_toShow.empty()) {
        setContentText(_toShow.back());
        _toShow.pop_back();
    }
}

// Drops notices not yet shown. _shownIDs can stay, because the next updateUI clears it before
// filling it again.
void UIPaymentNotice::notifyCloseUI() { _toShow.clear(); }

void UIPaymentNotice::setTitleText(const std::string& text) {
    if (_title != nullptr) {
        _title->setString(text);
    }
}

void UIPaymentNotice::setContentText(const PaymentNoticeData& notice) {
    char date[64];
    // Numbers are written without padding: year 2030, month 3, day 5, hour 9, minute 30 gives
    // "2030/3/5 9:30".
    std::snprintf(date, sizeof(date), "%d/%d/%d %d:%d", notice.time.year, notice.time.month, notice.time.day,
                  notice.time.hour, notice.time.minute);
    // Payment type 2 selects the card text, 1 the store text and any other value the general one.
    // All three receive the date first and the money second.
    const int text = notice.paymentType == 2 ? kCardNotice : (notice.paymentType == 1 ? kStoreNotice : kOtherNotice);
    if (_content != nullptr) {
        _content->setString(composeStringData(safeGetStringData(text), date, GetMoneyFormat(notice.money)));
    }
}

void UIPaymentNotice::onTouchButton() {
    if (!_toShow.empty()) {
        setContentText(_toShow.back());
        _toShow.pop_back();
        return;
    }
    // Only what this window showed is marked read: a notice that came in meanwhile waits for
    // its own showing.
    if (!_shownIDs.empty()) {
        RequestReadPurchaseNotice(_shownIDs);
    }
    closeUI();
}
