/*
 * Presents a jackpot win as a popup with a running amount, lights, coin fountains and fireworks.
 * createUI looks up the widgets and timelines once; after that updateUI fills in the amount while
 * playEnterUIAction starts the show. The timed steps are action sequences on the root, and
 * notifyCloseUI ends them all at once by stopping every action there. The amount counts on its own
 * label, so it has to be stopped separately. _okTaken is reset at each opening and lets a single
 * press through to the share and the closing.
 */
#include "slot/ui_jackpot.h"

#include <vector>

#include "core/audio/audio_manager.h"
#include "core/platform/platform_proxy.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/ui/check_box.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/timeline.h"
#include "engine/ui/ui_helper.h"
#include "slot/win_show.h"
#include "ui/fx/custom_actions.h"
#include "ui/fx/custom_particle_system.h"

using namespace engine;
using namespace winshow;

namespace {

// Built on the first call and kept for the life of the program, so each opening reuses the same
// list.
const std::vector<Firework>& jackpotFireworks() {
    static const std::vector<Firework> show = {
        {{348, 440}, {124, 631}, 0.5f, 1, 0.0f},  {{348, 440}, {288, 867}, 0.5f, 0, 0.0f},
        {{950, 0}, {980, 200}, 1.0f, 5, 0.0f},    {{1100, 0}, {1116, 403}, 1.5f, 6, 0.5f},
        {{624, 440}, {624, 875}, 0.3f, 6, 1.5f},  {{950, 543}, {980, 867}, 1.0f, 5, 0.0f},
        {{1000, 540}, {1116, 703}, 0.5f, 6, 0.0f}, {{124, 0}, {124, 200}, 0.3f, 5, 0.0f},
        {{348, 0}, {368, 353}, 1.5f, 3, 0.5f},    {{1076, 440}, {1216, 783}, 0.5f, 3, 0.0f},
        {{200, 0}, {200, 250}, 0.5f, 5, 0.0f},    {{624, 0}, {624, 300}, 1.0f, 3, 0.5f},
        {{836, 440}, {856, 866}, 1.0f, 5, 0.0f},  {{348, 440}, {288, 867}, 0.5f, 0, 0.5f},
        {{624, 440}, {624, 875}, 1.0f, 3, 0.0f},  {{250, 0}, {260, 250}, 1.0f, 1, 0.0f},
        {{824, 0}, {824, 300}, 0.5f, 3, 1.5f},    {{836, 440}, {856, 866}, 1.0f, 3, 0.0f},
        {{950, 440}, {1044, 867}, 0.5f, 3, 0.0f}, {{520, 440}, {500, 875}, 1.0f, 4, 0.0f},
        {{1250, 0}, {1260, 400}, 1.0f, 1, 0.0f},  {{1190, 0}, {1160, 300}, 1.5f, 3, 1.5f},
    };
    return show;
}

// Index k here becomes _fountains[k], and playEnterUIAction starts entry 0 at once and entry 1 a
// second later, so reordering the entries changes which wave comes first.
const FountainSpec kFountains[2] = {
    {"fx087.plist", 3, {675, 475}, 9, 12},
    {"fx087.plist", 2, {675, 625}, 16, 3},
};

}  // namespace

UIJackpot* UIJackpot::create() { return createWith<UIJackpot>(); }

UIJackpot::UIJackpot() { _layerKind = UILAYER_POPUP; }

bool UIJackpot::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    _lightLoop = timeline(kLayoutFile, "Light_loop");
    _glightLoop = timeline(kLayoutFile, "G_light_loop");
    _jackpotAnim = timeline(kLayoutFile, "jackpot");

    const std::vector<Texture2D*> coins = coinTextures();
    for (int k = 0; k < 2; ++k) {
        _fountains[k] = addFountain(_root, coins, kFountains[k]);
    }

    // The cast yields null when the widget is missing or of another type; the count-up and its
    // stop then skip the label and the rest of the window still works.
    _moneyCount = dynamic_cast<ui::TextBMFont*>(ui::Helper::seekWidgetByPath(_root, "jackpot/jackpot_group/frame/MoneyCount"));
    if (_moneyCount != nullptr) {
        _moneyCount->setString("0");
    }
    _shareBox = findShareRow(_root, "lab_share", "chk_share", &_shareLabel);
    _ok = seek(_root, "ok");
    if (_ok != nullptr) {
        _ok->addClickEventListener([this](Ref*) { onTouchOK(); });
    }
    _exitActionType = UIEXIT_FADE;
    return true;
}

// With the root null, updateUI, playEnterUIAction and onTouchOK all return early until createUI
// loads the layout again.
void UIJackpot::destroyUI() {
    if (_root != nullptr) {
        _root->removeFromParent();
        _root = nullptr;
    }
}

void UIJackpot::notifyOpenUI() {
    _okTaken = false;
    effectPlayId = AudioManager::getInstance()->playEffectWithFileID(kSoundEffect);
}

// A zero amount returns before anything is touched: the label keeps its text, no auto-close starts
// and the share row stays as it was.
void UIJackpot::updateUI() {
    if (jackpotCoin == 0 || _root == nullptr) {
        return;
    }
    if (_moneyCount != nullptr) {
        _moneyCount->runAction(CountTextBMFontToUint64Num::create(kCountTime, 0, jackpotCoin)
                                   ->setFormat(CountTextBMFontToUint64Num::FORMAT_DOLLAR));
    }
    runAutoClose(this, _root, autoCloseDelay, closeActionTag);
    showShareRow(_shareLabel, _shareBox, true);
}

// Starts three independent sequences side by side on the root: the title followed by the two light
// loops, the fountains, and the fireworks. None waits for another, so changing the title's length
// does not shift the coins.
void UIJackpot::playEnterUIAction() {
    if (_root == nullptr) {
        return;
    }
    _root->runAction(Sequence::create(CallFunc::create([this] { play(_jackpotAnim); }),
                                      DelayTime::create(lengthOf(_jackpotAnim)), CallFunc::create([this] {
                                          stop(_jackpotAnim);
                                          play(_lightLoop);
                                          play(_glightLoop);
                                      })));
    _root->runAction(Sequence::create(CallFunc::create([this] {
                                          if (_fountains[0] != nullptr) {
                                              _fountains[0]->resetSystem();
                                          }
                                      }),
                                      DelayTime::create(1.0f), CallFunc::create([this] {
                                          if (_fountains[1] != nullptr) {
                                              _fountains[1]->resetSystem();
                                          }
                                      })));
    _root->runAction(fireworkShow(_root, jackpotFireworks(), kFireworkZOrder));
}

void UIJackpot::onTouchOK() {
    if (_okTaken || _root == nullptr) {
        return;
    }
    // Set before the share and the closing, so a second press during the fade can neither share
    // nor close again.
    _okTaken = true;
    _root->stopActionByTag(closeActionTag);
    // A window of nothing keeps the last filling's share row, which may be another player's.
    if (isFacebookPlayer() && _shareBox != nullptr && _shareBox->isSelected()) {
        PlatformProxy::getInstance()->facebookShareJackpot(jackpotCoin);
    }
    // The count-up is not completed first: it fades out still counting.
    closeUI();
}

void UIJackpot::playExitUIAction() { playFadeExit(this, _mainNode.get()); }

void UIJackpot::notifyCloseUI() {
    for (ui::ActionObject* anim : {_jackpotAnim, _lightLoop, _glightLoop}) {
        stop(anim);
    }
    // The 2 is the length of _fountains and has to change with it.
    stopFountains(_fountains, 2);
    if (_moneyCount != nullptr) {
        _moneyCount->stopAllActions();
    }
    // Without this a closing within the first second would still let the second fountain start,
    // and a closing during the title would still start the light loops.
    if (_root != nullptr) {
        _root->stopAllActions();
    }
    stopEffect(effectPlayId);
}
