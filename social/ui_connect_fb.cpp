/*
 * Builds two pop-up offers that take a guest to the Facebook login. Each createUI loads its
 * layout, makes the root take touches, fills the texts from the string table, wires a connect and
 * a later button and starts the layout's timelines. Both connect buttons share startLogin; the
 * benefit offer closes itself afterwards, while the purchase offer is closed here by its later
 * button alone.
 */
#include "social/ui_connect_fb.h"

#include <string>

#include "core/platform/platform_proxy.h"
#include "core/tables/string_table.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/timeline.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/widget_helpers.h"

using namespace engine;
using widgets::onRelease;
using widgets::seek;

namespace {

constexpr int kLaterClick = 5;
const Color4B kOutline(0, 0, 0, 255);

// The layout may hold the name as a bitmap-font text or as a plain one. The bitmap kind is tried
// first, and a name found as neither is skipped silently.
void setBMText(ui::Widget* root, const char* name, int stringId) {
    if (auto* text = seek<ui::TextBMFont>(root, name)) {
        text->setString(safeGetStringData(stringId));
    } else if (auto* plain = seek<ui::Text>(root, name)) {
        plain->setString(safeGetStringData(stringId));
    }
}

// The login is asked for first and the loading overlay opened after it; with no controller for the
// overlay the login is still started, just uncovered.
void startLogin() {
    PlatformProxy::getInstance()->facebookLogin();
    if (UIBasicUnit* loading = UIController::getInstance()->getController(EUITAG_LOADING)) {
        loading->openUI();
    }
}

// The layout takes the touches, so nothing below the offer reacts.
ui::Widget* loadOffer(ui::Widget* root) {
    // A null root passes straight through, so createUI needs a single null check after the load.
    if (root != nullptr) {
        root->setVisible(true);
        root->setTouchEnabled(true);
    }
    return root;
}

}  // namespace

// ---------------------------------------------------------------- UIConnectFBBenefit

UIConnectFBBenefit* UIConnectFBBenefit::create() { return createWith<UIConnectFBBenefit>(); }

UIConnectFBBenefit::UIConnectFBBenefit() {
    _layerKind = UILAYER_POPUP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

bool UIConnectFBBenefit::createUI() {
    _root = loadOffer(loadLayoutUnderMainNode(kLayoutFile));
    if (_root == nullptr) {
        return false;
    }
    setBMText(_root, "title", 654);
    setBMText(_root, "text_money", 655);
    for (int n = 1; n <= 3; ++n) {
        if (auto* text = seek<ui::Text>(_root, "text_" + std::to_string(n))) {
            // The number in the name also picks the string: text_1 takes 651, text_2 takes 652 and
            // text_3 takes 653.
            text->setString(safeGetStringData(650 + n));
            text->enableOutline(kOutline, 3);
        }
    }
    onRelease(seek(_root, "Button_01"), 0, [this] { touchConnectFB(); });
    onRelease(seek(_root, "Button_02"), kLaterClick, [this] { touchLater(); });
    ui::ActionManagerEx::getInstance()->playActionByName(kLayoutFile, "connect");
    return true;
}

void UIConnectFBBenefit::touchConnectFB() {
    startLogin();
    closeUI();
}

void UIConnectFBBenefit::touchLater() { closeUI(); }

// ---------------------------------------------------------------- UICBGuestPurchase

UICBGuestPurchase* UICBGuestPurchase::create() { return createWith<UICBGuestPurchase>(); }

UICBGuestPurchase::UICBGuestPurchase() {
    _layerKind = UILAYER_POPUP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

bool UICBGuestPurchase::createUI() {
    _root = loadOffer(loadLayoutUnderMainNode(kLayoutFile));
    if (_root == nullptr) {
        return false;
    }
    if (auto* text = seek<ui::Text>(_root, "Txt_1")) {
        text->setString(safeGetStringData(672));
    }
    onRelease(seek(_root, "Btn_fb"), 0, [this] { touchConnectFB(); });
    onRelease(seek(_root, "Btn_later"), kLaterClick, [this] { touchLater(); });
    ui::ActionManagerEx* timelines = ui::ActionManagerEx::getInstance();
    timelines->playActionByName(kLayoutFile, "kira");
    timelines->playActionByName(kLayoutFile, "btn");
    return true;
}

void UICBGuestPurchase::touchConnectFB() { startLogin(); }

void UICBGuestPurchase::touchLater() { closeUI(); }
