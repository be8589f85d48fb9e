/*
 * Presents a big win: a count-up of the amount, titles that climb with winLevel from Big through
 * Mega to Ultra, coin fountains, fireworks and a share row. The caller's winCoin, winLevel and
 * autoCloseDelay have to be set before updateUI() and playEnterUIAction() read them. onTouchOK()
 * cuts the show short, jumps to the final state and starts the fade that ends in closeUI().
 * notifyCloseUI() then stops what is running and clears the values, so each showing has to be
 * filled anew.
 */
#include "slot/ui_big_win.h"

#include <vector>

#include "core/audio/audio_manager.h"
#include "core/platform/platform_proxy.h"
#include "core/util/money.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/ui/check_box.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/timeline.h"
#include "slot/win_show.h"
#include "ui/fx/custom_actions.h"
#include "ui/fx/custom_particle_system.h"

using namespace engine;
using namespace winshow;

namespace {

// Built on the first call and shared by later ones, so the reference stays valid for the rest of
// the program.
const std::vector<Firework>& bigWinFireworks() {
    static const std::vector<Firework> show = {
        {{348, 440}, {124, 631}, 0.5f, 1, 0.0f},  {{348, 440}, {288, 807}, 0.5f, 0, 0.5f},
        {{624, 440}, {624, 755}, 0.3f, 6, 1.5f},  {{950, 543}, {980, 767}, 1.0f, 5, 0.0f},
        {{1000, 540}, {1116, 603}, 0.5f, 6, 0.5f}, {{1076, 440}, {1216, 763}, 0.5f, 3, 0.5f},
        {{836, 440}, {856, 866}, 1.0f, 5, 0.0f},  {{348, 440}, {288, 767}, 0.5f, 0, 0.5f},
        {{624, 440}, {624, 675}, 1.0f, 3, 1.5f},  {{836, 440}, {856, 766}, 1.0f, 3, 0.0f},
        {{950, 440}, {1044, 867}, 0.5f, 3, 0.0f}, {{520, 440}, {500, 775}, 1.0f, 4, 1.5f},
    };
    return show;
}

// Entry k becomes _fountains[k], which startFountains() starts from winLevel k + 1 upwards.
const FountainSpec kFountains[3] = {
    {"fx087.plist", 2, {675, 625}, 1, 3},
    {"fx087.plist", 2, {675, 675}, 0, 12},
    {"fx08702.plist", 1, {675, 925}, 9, 3},
};

}  // namespace

UIBigWin* UIBigWin::create() { return createWith<UIBigWin>(); }

UIBigWin::UIBigWin() { _layerKind = UILAYER_POPUP; }

UIBigWin::~UIBigWin() { releaseSlotWinText(); }

void UIBigWin::setSlotWinText(ui::TextBMFont* label) {
    // Retained before the old label is released: if both are the same object, releasing first
    // could destroy it.
    if (label != nullptr) {
        label->retain();
    }
    releaseSlotWinText();
    slotWinText = label;
}

void UIBigWin::releaseSlotWinText() {
    if (slotWinText != nullptr) {
        slotWinText->release();
        // Cleared so that the close and the destructor can both call this without releasing the
        // label twice.
        slotWinText = nullptr;
    }
}

bool UIBigWin::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    _bigAnim = timeline(kLayoutFile, "BigWin");
    _bigLoop = timeline(kLayoutFile, "BigWin_loop");
    _megaAnim = timeline(kLayoutFile, "MegaWin");
    _megaLoop = timeline(kLayoutFile, "MegaWin_loop");
    _ultraAnim = timeline(kLayoutFile, "UltraWin");
    _ultraLoop = timeline(kLayoutFile, "UltraWin_loop");

    const std::vector<Texture2D*> coins = coinTextures();
    for (int k = 0; k < 3; ++k) {
        _fountains[k] = addFountain(_root, coins, kFountains[k]);
    }

    _bigWin = seek(_root, "BigWin");
    _megaWin = seek(_root, "MegaWin");
    _ultraWin = seek(_root, "UltraWin");
    _winCount = dynamic_cast<ui::TextBMFont*>(seek(_root, "WinCount"));
    if (_winCount != nullptr) {
        _winCount->setString("0");
    }
    _shareBox = findShareRow(_root, "lab_share", "chk_share", &_shareLabel);
    _ok = seek(_root, "ok");
    if (_ok != nullptr) {
        _ok->addClickEventListener([this](Ref*) { onTouchOK(); });
    }
    return true;
}

void UIBigWin::destroyUI() {
    if (_root != nullptr) {
        _root->removeFromParent();
        // The other methods test _root for null before using it, so calls after this do nothing
        // with the removed layout.
        _root = nullptr;
    }
}

void UIBigWin::notifyOpenUI() {
    _okTaken = false;
    // The id is kept so that notifyCloseUI() can stop this very sound.
    effectPlayId = AudioManager::getInstance()->playEffectWithFileID(kSoundEffect);
    setShown(_bigWin, true);
    if (_root != nullptr) {
        // An earlier OK may have faded the root out; without this the window would open invisible.
        _root->setOpacity(255);
    }
}

void UIBigWin::updateUI() {
    // notifyCloseUI() sets winCoin to 0, so an update without a new win starts no count.
    if (winCoin == 0 || _root == nullptr) {
        return;
    }
    // Four seconds per level: a level 3 win counts for 12 seconds. Both labels use the same time
    // and so end together.
    const float countTime = 4.0f * static_cast<float>(winLevel);
    if (_winCount != nullptr) {
        _winCount->runAction(CountTextBMFontToUint64Num::create(countTime, 0, winCoin)
                                 ->setFormat(CountTextBMFontToUint64Num::FORMAT_DOLLAR));
    }
    if (slotWinText != nullptr) {
        slotWinText->runAction(CountTextBMFontToUint64Num::create(countTime, 0, winCoin)
                                   ->setFormat(CountTextBMFontToUint64Num::FORMAT_GROUPED));
    }
    // Runs under closeActionTag, which lets onTouchOK() cancel it.
    runAutoClose(this, _root, autoCloseDelay, closeActionTag);
    showShareRow(_shareLabel, _shareBox, shareDefault);
}

void UIBigWin::playEnterUIAction() {
    if (_root == nullptr) {
        return;
    }
    startTitles();
    startFountains();
    _root->runAction(fireworkShow(_root, bigWinFireworks(), kFireworkZOrder));
}

void UIBigWin::startTitles() {
    // One sequence plays every title up to winLevel. At level 2 that is the Big intro, 0.8 s of
    // its loop, then the Mega intro and its loop, which goes on until something stops it. The
    // intro lengths are read here, while the sequence is built, so createUI() must have loaded the
    // timelines.
    std::vector<FiniteTimeAction*> steps = {
        CallFunc::create([this] { play(_bigAnim); }),
        DelayTime::create(lengthOf(_bigAnim)),
        CallFunc::create([this] {
            stop(_bigAnim);
            play(_bigLoop);
        }),
    };
    if (winLevel >= 2) {
        steps.push_back(DelayTime::create(0.8f));
        steps.push_back(CallFunc::create([this] {
            stop(_bigLoop);
            setShown(_bigWin, false);
            setShown(_megaWin, true);
            play(_megaAnim);
        }));
        steps.push_back(DelayTime::create(lengthOf(_megaAnim)));
        steps.push_back(CallFunc::create([this] {
            stop(_megaAnim);
            play(_megaLoop);
        }));
    }
    if (winLevel >= 3) {
        steps.push_back(DelayTime::create(1.3f));
        steps.push_back(CallFunc::create([this] {
            stop(_megaLoop);
            setShown(_megaWin, false);
            setShown(_ultraWin, true);
            play(_ultraAnim);
        }));
        steps.push_back(DelayTime::create(lengthOf(_ultraAnim)));
        steps.push_back(CallFunc::create([this] {
            stop(_ultraAnim);
            play(_ultraLoop);
        }));
    }
    Action* titles = Sequence::create(steps);
    // The tag lets onTouchOK() stop the titles alone and leave the fountains and fireworks on the
    // same node running.
    titles->setTag(enterActionTag);
    _root->runAction(titles);
}

void UIBigWin::startFountains() {
    // Each call makes a new action that copies k, because it runs long after this helper has gone
    // out of scope.
    auto restart = [this](int k) {
        return CallFunc::create([this, k] {
            if (_fountains[k] != nullptr) {
                _fountains[k]->resetSystem();
            }
        });
    };
    // At level 3 the fountains start at 0 s, 3.7 s and 7.7 s, since each delay counts from the
    // step before it.
    std::vector<FiniteTimeAction*> steps = {restart(0)};
    if (winLevel >= 2) {
        steps.push_back(DelayTime::create(3.7f));
        steps.push_back(restart(1));
    }
    if (winLevel >= 3) {
        steps.push_back(DelayTime::create(4.0f));
        steps.push_back(restart(2));
    }
    _root->runAction(Sequence::create(steps));
}

void UIBigWin::onTouchOK() {
    // _okTaken lets only the first touch of a showing through, so the share and the closing fade
    // cannot run twice.
    if (_okTaken || _root == nullptr) {
        return;
    }
    _okTaken = true;
    // The pending auto-close has to go first, as the closing sequence below takes the same tag.
    _root->stopActionByTag(closeActionTag);
    if (slotWinText != nullptr) {
        slotWinText->stopAllActions();
        slotWinText->setString(GetMoneyFormat(winCoin));
    }
    // A title step still waiting would otherwise switch the titles again after the jump below.
    _root->stopActionByTag(enterActionTag);
    // A window of nothing keeps the last filling's share row, which may be another player's.
    if (isFacebookPlayer() && _shareBox != nullptr && _shareBox->isSelected()) {
        PlatformProxy::getInstance()->facebookShareBigWin(winCoin, winLevel);
    }
    // The amount and the title jump to where they would end.
    if (_winCount != nullptr) {
        _winCount->stopAllActions();
        _winCount->setString("$" + GetMoneyFormat(winCoin));
    }
    // The titles may have been at any stage, so the lower ones are hidden explicitly before the
    // final one is shown.
    if (winLevel >= 3) {
        setShown(_bigWin, false);
        setShown(_megaWin, false);
        setShown(_ultraWin, true);
        play(_ultraLoop);
    } else if (winLevel == 2) {
        setShown(_bigWin, false);
        setShown(_megaWin, true);
        play(_megaLoop);
    } else {
        play(_bigLoop);
    }
    // The final amount holds for half a second, then fades for one second, so closeUI() comes 1.5
    // s after the touch.
    Action* close =
        Sequence::create(DelayTime::create(0.5f), FadeOut::create(1.0f), CallFunc::create([this] { closeUI(); }));
    close->setTag(closeActionTag);
    _root->runAction(close);
}

void UIBigWin::playExitUIAction() { playFadeExit(this, _mainNode.get()); }

void UIBigWin::notifyCloseUI() {
    for (ui::ActionObject* anim : {_bigAnim, _bigLoop, _megaAnim, _megaLoop, _ultraAnim, _ultraLoop}) {
        stop(anim);
    }
    stopFountains(_fountains, 3);
    if (_winCount != nullptr) {
        _winCount->stopAllActions();
    }
    if (_root != nullptr) {
        // Also ends fountain and firework steps still waiting, whose callbacks would otherwise
        // fire after the close.
        _root->stopAllActions();
    }
    stopEffect(effectPlayId);
    releaseSlotWinText();
    winCoin = 0;
    autoCloseDelay = 0.0f;
    winLevel = 0;
    shareDefault = true;
    // Back to the starting titles; notifyOpenUI() shows the Big one again.
    setShown(_megaWin, false);
    setShown(_ultraWin, false);
}
