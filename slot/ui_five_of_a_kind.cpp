/*
 * Shows one slot symbol in a popup, first as a still picture and then, when its table row names
 * one, as a skeleton animation. The symbol arrives in one of two ways: setShowSymbol stores it for
 * updateUI to show, while openUIWithSymbolID opens the window and hands it straight to showSymbol.
 * From there the picture's own action sequence drives the rest, calling playSkeleton and then the
 * particle. Picture and skeleton both hang under the layout's placeholder, so nothing can appear
 * before createUI has found it.
 */
#include "slot/ui_five_of_a_kind.h"

#include "core/audio/audio_manager.h"
#include "core/tables/external_table.h"
#include "core/tables/slot_records.h"
#include "engine/actions/actions_ease.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/scene/sprite.h"
#include "engine/ui/timeline.h"
#include "engine/ui/widget.h"
#include "slot/win_show.h"
#include "ui/fx/custom_sp_anim.h"
#include "ui/fx/procedure_fx.h"

using namespace engine;
using namespace winshow;

namespace {

constexpr float kPictureLift = 30.0f;
// The picture's bounce ends at this scale and the skeleton starts with it, so both have the same
// scale at the swap.
constexpr float kBounceScale = 1.2f;

}  // namespace

UIFiveOfAKind* UIFiveOfAKind::create() { return createWith<UIFiveOfAKind>(); }

UIFiveOfAKind::UIFiveOfAKind() {
    _layerKind = UILAYER_POPUP;
    _exitActionType = UIEXIT_FADE;
}

void UIFiveOfAKind::setShowSymbol(const std::string& folder, int symbolId, const Size& size, bool playAnimation) {
    // Machine tables give their folder without the "/"; the skeleton path needs one.
    resourceFolder = folder;
    if (!resourceFolder.empty() && resourceFolder.back() != '/') {
        resourceFolder += '/';
    }
    showSymbolId = symbolId;
    showSymbolSize = size;
    playSymbolAnimation = playAnimation;
}

bool UIFiveOfAKind::openUIWithSymbolID(const std::string& folder, int symbolId, const Size& size) {
    if (!UIBasicUnit::openUI()) {
        return false;
    }
    // With the stored id at 0 a later updateUI returns early, so it neither replaces this symbol
    // with an older stored one nor starts an auto-close.
    showSymbolId = 0;
    std::string withSlash = folder;
    if (!withSlash.empty() && withSlash.back() != '/') {
        withSlash += '/';
    }
    showSymbol(withSlash, symbolId, size);
    return true;
}

bool UIFiveOfAKind::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    _root->setLocalZOrder(0);
    _enterAnim = timeline(kLayoutFile, "5OfAKind");
    _loopAnim = timeline(kLayoutFile, "5OfAKind_loop");
    if (ui::Widget* ok = seek(_root, "ok")) {
        ok->addClickEventListener([this](Ref*) { onTouchOK(); });
    }
    _placeholder = seek(_root, "Dummy_Symbol");
    _exitActionType = UIEXIT_FADE;
    return true;
}

// The placeholder, picture and skeleton all live below the root, so their pointers are dropped
// together with it; showSymbol then finds no placeholder and returns.
void UIFiveOfAKind::destroyUI() {
    if (_root != nullptr) {
        _root->removeFromParent();
        _root = nullptr;
    }
    _placeholder = nullptr;
    _picture = nullptr;
    _animation = nullptr;
}

void UIFiveOfAKind::notifyOpenUI() {
    effectPlayId = AudioManager::getInstance()->playEffectWithFileID(kSoundEffect);
}

void UIFiveOfAKind::updateUI() {
    if (showSymbolId < 1 || _root == nullptr) {
        return;
    }
    showSymbol(resourceFolder, showSymbolId, showSymbolSize);
    runAutoClose(this, _root, autoCloseDelay, closeActionTag);
}

// Clears the previous symbol before any check, so an unknown id or a missing image leaves the
// placeholder empty instead of showing the old symbol.
void UIFiveOfAKind::showSymbol(const std::string& folder, int symbolId, const Size& size) {
    if (_picture != nullptr) {
        _picture->removeFromParent();
        _picture = nullptr;
    }
    if (_animation != nullptr) {
        _animation->removeFromParent();
        _animation = nullptr;
    }
    if (_placeholder == nullptr) {
        return;
    }
    const SymbolInfoData* row = ExternalTable<SymbolInfoData>::getRecordByID(symbolId);
    if (row == nullptr) {
        return;
    }
    Sprite* picture = Sprite::createWithSpriteFrameName(row->Image + ".png");
    if (picture == nullptr) {
        return;
    }
    _picture = picture;
    const Size box = _placeholder->getContentSize();
    picture->setOpacity(0);
    picture->setScale(0.5f);
    picture->setAnchorPoint(Vec2(0.5f, 0.5f));
    picture->setPosition(Vec2(box.width / 2.0f, box.height / 2.0f + kPictureLift));
    _placeholder->addChild(picture, 1);
    // The half-second fade runs beside the one-second bounce below, so the picture is fully opaque
    // halfway through the bounce.
    picture->runAction(FadeIn::create(0.5f));

    // The path for the particle, in the placeholder's coordinates and from the unscaled picture
    // size. A 160 x 160 picture in a 200 x 200 box sits at (100, 130), which gives a rectangle
    // from (20, 50), 160 wide and high.
    const Size pictureSize = picture->getContentSize();
    const Rect around(picture->getPosition().x - pictureSize.width / 2.0f,
                      picture->getPosition().y - pictureSize.height / 2.0f, pictureSize.width, pictureSize.height);
    Node* placeholder = _placeholder;
    std::vector<FiniteTimeAction*> steps = {EaseBounceOut::create(ScaleTo::create(1.0f, kBounceScale))};
    if (playSymbolAnimation) {
        steps.push_back(CallFunc::create([this, folder, symbolId, size] { playSkeleton(folder, symbolId, size); }));
    }
    steps.push_back(CallFunc::create([around, placeholder] {
        ProcedureFx::moveParticleAlongRect(around, placeholder, 1, 0.2f);
    }));
    picture->runAction(Sequence::create(steps));
}

void UIFiveOfAKind::playSkeleton(const std::string& folder, int symbolId, const Size& size) {
    const SymbolInfoData* row = ExternalTable<SymbolInfoData>::getRecordByID(symbolId);
    if (row == nullptr || row->Skeleton.empty() || _picture == nullptr) {
        return;
    }
    // A row without a mask passes an empty string, not the bare folder path.
    const std::string mask = row->Mask.empty() ? std::string() : folder + "Spine/" + row->Mask;
    CustomSpAnim* animation = CustomSpAnim::createWithFile(folder + "Spine/" + row->Skeleton, mask);
    if (animation == nullptr) {
        return;
    }
    // Hidden, not removed: its position places the skeleton, and the sequence that called this
    // method runs on it with the particle step still to come.
    _picture->setVisible(false);
    _animation = animation;
    animation->setScale(kBounceScale);
    animation->setContentSize(size);
    animation->setAnchorPoint(Vec2(0.5f, 0.5f));
    animation->setPosition(_picture->getPosition());
    _placeholder->addChild(animation, 1);
    animation->playAnimation("win");
}

void UIFiveOfAKind::playEnterUIAction() {
    if (_root == nullptr) {
        return;
    }
    _root->runAction(Sequence::create(CallFunc::create([this] { play(_enterAnim); }),
                                      DelayTime::create(lengthOf(_enterAnim)), CallFunc::create([this] {
                                          stop(_enterAnim);
                                          play(_loopAnim);
                                      })));
}

void UIFiveOfAKind::onTouchOK() {
    if (_root != nullptr) {
        // Drops the pending auto-close, which would otherwise fire after the player has already
        // closed the window.
        _root->stopActionByTag(closeActionTag);
    }
    closeUI();
}

// Stops both timelines because a closing can come during the entrance or during the loop.
void UIFiveOfAKind::notifyCloseUI() {
    stop(_enterAnim);
    stop(_loopAnim);
    stopEffect(effectPlayId);
}
