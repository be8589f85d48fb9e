/*
 * Shows a VIP level change by flipping the old card into the new one, with particles and a light
 * loop following. openUIWithVIPLv stores the two levels, which the open check and updateUI then
 * read. createUI loads the layout and finds the timelines and particles, and leaves the particles
 * stopped. notifyOpenUI rewinds the timelines and runs the show as one action sequence on the
 * root, which notifyCloseUI cancels. The particles are retained by hand, so both destroyUI and the
 * destructor release them and clear the pointers.
 */
#include "lobby/ui_vip_up.h"

#include <algorithm>

#include "core/audio/audio_manager.h"
#include "core/tables/string_table.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "engine/ui/timeline.h"
#include "lobby/lobby_common.h"
#include "ui/framework/widget_helpers.h"

using namespace engine;
using widgets::onRelease;
using widgets::seek;
using engine::ui::Widget;

namespace {

constexpr int kTextLevelUp = 695;
constexpr int kTextLevelNames = 127;
constexpr int kOkClick = 0;

// The level is padded to two digits, so level 3 loads the frame UIVIP_vipcard_Lv03.png. A missing
// image is skipped.
void setCard(ui::ImageView* image, int level) {
    if (image != nullptr) {
        image->loadTexture(lobby::formatId("UIVIP_vipcard_Lv%.2d.png", level), ui::Widget::TextureResType::PLIST);
    }
}

}  // namespace

UIVIPUp* UIVIPUp::create() { return createWith<UIVIPUp>(); }

UIVIPUp::UIVIPUp() {
    _layerKind = UILAYER_POPUP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

UIVIPUp::~UIVIPUp() {
    for (ParticleSystem*& particle : _particles) {
        if (particle != nullptr) {
            particle->release();
            particle = nullptr;
        }
    }
}

// The levels are stored before openUI because isOpenUIEnable and updateUI work from these fields.
void UIVIPUp::openUIWithVIPLv(int oldLevel, int newLevel) {
    _oldLevel = oldLevel;
    _newLevel = newLevel;
    openUI();
}

// Holds for an old level of at least 1 and a new level of at most 7: a change from 3 to 4
// qualifies, while 0 to 1 and 7 to 8 do not.
bool UIVIPUp::isOpenUIEnable() { return _oldLevel > 0 && _newLevel < 8; }

bool UIVIPUp::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    onRelease(seek(_root, "Button_ok"), kOkClick, [this] { closeUI(); });
    _oldCard = seek<ui::ImageView>(seek(_root, "card_group"), "card");
    // card_2 is looked up inside card, so the new card is found through the old one.
    _newCard = seek<ui::ImageView>(_oldCard, "card_2");
    _text = seek<ui::Text>(_root, "text");
    ui::ActionManagerEx* timelines = ui::ActionManagerEx::getInstance();
    _card = timelines->getActionByName(kLayoutFile, "card");
    _lightLoop = timelines->getActionByName(kLayoutFile, "light_loop");
    Widget* fx = seek(_root, "fx");
    static const char* const kFiles[kParticleCount][2] = {
        {"card_point01.plist", "point01"}, {"card_point02.plist", "point02"}, {"card_star.plist", "star"}};
    for (int k = 0; k < kParticleCount; ++k) {
        Widget* holder = seek(fx, kFiles[k][1]);
        if (holder == nullptr || (_particles[k] = ParticleSystemQuad::create(kFiles[k][0])) == nullptr) {
            continue;
        }
        // This reference keeps the particle valid independently of its holder, and destroyUI or
        // the destructor has to give it back. The system stays stopped until the flip is under
        // way.
        _particles[k]->retain();
        _particles[k]->stopSystem();
        holder->addChild(_particles[k]);
    }
    return true;
}

void UIVIPUp::destroyUI() {
    for (ParticleSystem*& particle : _particles) {
        if (particle != nullptr) {
            particle->release();
            // Clearing the pointer keeps the destructor from releasing the same particle again.
            particle = nullptr;
        }
    }
    _card.reset();
    _lightLoop.reset();
    if (_root != nullptr) {
        _root->removeFromParent();
        _root = nullptr;
    }
}

void UIVIPUp::updateUI() {
    setCard(_oldCard, _oldLevel);
    setCard(_newCard, _newLevel);
    if (_text != nullptr) {
        // The level's name is found by offset: level 3 takes string 130 and is composed into
        // string 695.
        _text->setString(composeStringData(safeGetStringData(kTextLevelUp), safeGetStringData(_newLevel + kTextLevelNames)));
    }
}

// Gives 0 without a card timeline, so the waits built on it shrink instead of failing.
float UIVIPUp::cardTime() const { return _card ? _card->getTotalTime() : 0.0f; }

void UIVIPUp::notifyOpenUI() {
    if (_lightLoop) {
        _lightLoop->stop();
        _lightLoop->updateToFrameByTime(0);
    }
    if (_card) {
        _card->stop();
        _card->updateToFrameByTime(0);
    }
    if (_root != nullptr) {
        RefPtr<ui::ActionObject> card = _card;
        RefPtr<ui::ActionObject> light = _lightLoop;
        _root->stopAllActions();
        // The flip starts at 0.5 s and the particles at 1.5 s. The light waits for the rest of the
        // flip: a 3 s card gives 0.5 + 1 + 2 = 3.5 s, just as the flip ends. For a card shorter
        // than 1 s the last delay is held at 0, so the light starts together with the particles.
        _root->runAction(Sequence::create(
            {DelayTime::create(0.5f), CallFunc::create([card] {
                 if (card) {
                     card->play();
                 }
             }),
             DelayTime::create(1.0f), CallFunc::create([this] {
                 for (ParticleSystem* particle : _particles) {
                     if (particle != nullptr) {
                         particle->resetSystem();
                     }
                 }
             }),
             DelayTime::create(std::max(cardTime() - 1.0f, 0.0f)), CallFunc::create([light] {
                 if (light) {
                     light->play();
                 }
             })}));
    }
    AudioManager::getInstance()->playEffectWithFileID(kOpenEffect);
}

void UIVIPUp::playEnterUIAction() {
    UIBasicUnit::playEnterUIAction();
    // The flip is part of the entry: the window counts as busy until the card has turned.
    setIsPlayingAction(true);
    delayToCancelPlayingAction(cardTime());
}

void UIVIPUp::notifyCloseUI() {
    if (_root != nullptr) {
        // The pending sequence goes first, so none of its steps can restart a timeline or a
        // particle after the window has closed.
        _root->stopAllActions();
    }
    if (_card) {
        _card->stop();
    }
    if (_lightLoop) {
        _lightLoop->stop();
    }
    for (ParticleSystem* particle : _particles) {
        if (particle != nullptr) {
            particle->stopSystem();
        }
    }
}
