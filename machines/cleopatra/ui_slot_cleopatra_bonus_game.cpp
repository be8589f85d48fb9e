/*
 * Supplies what is particular to Cleopatra's pick game and her two free-spin windows; the frames
 * they derive from get it as a filled look struct and through overrides. One vector, objects,
 * carries the round: resetAllObject empties it, layOutObjects refills it, and the touch listeners
 * and play methods address its entries by index. An index therefore holds only until the next
 * reset. The widgets belong to the loaded layouts, so the pointers kept here are dropped along
 * with them.
 */
#include "machines/cleopatra/ui_slot_cleopatra_bonus_game.h"

#include <cstdio>
#include <string>

#include "core/tables/string_table.h"
#include "engine/actions/actions_interval.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/widget.h"
#include "ui/framework/widget_helpers.h"
#include "ui/fx/custom_sp_anim.h"

using engine::FadeIn;
using engine::Vec2;
using engine::ui::TextBMFont;
using engine::ui::Widget;
using Touch = Widget::TouchEventType;
using widgets::seek;

namespace {

const engine::Color3B kWhite(255, 255, 255);
const engine::Color3B kGrey(128, 128, 128);

std::string numbered(const char* format, int value) {
    char name[48];
    std::snprintf(name, sizeof(name), format, value);
    return name;
}

}  // namespace

// Static, since the constructor passes its result to the base class before this object's own
// members exist.
PickGameLook UISlotCleopatraBonusGame::cleopatraLook() {
    PickGameLook look;
    look.machineId = kMachineId;
    look.maxObjects = kObjectCount;
    look.shuffleAll = true;
    look.startLayout = "GUI/UISlot_Cleopatra/UISlot_Cleopatra_BonusGame_Start.ExportJson";
    look.gameLayout = "GUI/UISlot_Cleopatra/UISlot_Cleopatra_BonusGame.ExportJson";
    look.resultLayout = "GUI/UISlot_Cleopatra/UISlot_Cleopatra_BonusGame_Result.ExportJson";
    look.logName = "SlotCleoPatraBonusGame";
    look.countErrorLog = "SlotCleoPatraBonusGame Count Error";
    look.startText = kStartString;
    look.resultText = kResultString;
    look.pickEffect = kPickEffect;
    look.particles[0] = "Particle/cleopatra_bonusgame_fx01.plist";
    look.particles[1] = "Particle/cleopatra_bonusgame_fx02.plist";
    return look;
}

UISlotCleopatraBonusGame::UISlotCleopatraBonusGame() : PickBonusGameOf(cleopatraLook()) {}

UISlotCleopatraBonusGame::~UISlotCleopatraBonusGame() = default;

void UISlotCleopatraBonusGame::onLayoutsLoaded() {
    Widget* start = seek(_startPanel, "bonusGame");
    if (auto* text = dynamic_cast<engine::ui::Text*>(seek(start, "txt_content"))) {
        text->setString(safeGetStringData(kStartString));
    }
    _gamePanel->setCascadeOpacityEnabled(true);
    _resultPanel->setCascadeOpacityEnabled(true);
    _picksLeftLabel = seek<TextBMFont>(_gamePanel, "BmLabel_PICKS_LEFT");
    _totalLabel = seek<TextBMFont>(_gamePanel, "BmLabel_TOTAL_WIN");
    _particles = seek(_gamePanel, "layout_particle_dummy");
    _character = CustomSpAnim::createWithFile(kSkeleton, "");
    if (_character != nullptr) {
        _character->setScale(1.3f);
        _character->playAnimation("standby", true);
        if (Widget* holder = seek(_gamePanel, "CleopatraLayout")) {
            holder->addChild(_character);
        }
    }
}

// Forgets the pointers without deleting anything: the widgets, and the character hung under the
// game panel, go with the layouts.
void UISlotCleopatraBonusGame::onLayoutsDropped() {
    objects.clear();
    _character = nullptr;
}

Widget* UISlotCleopatraBonusGame::objectWidget(int number) const {
    return seek(_gamePanel, numbered("Object_%d", number));
}

// Has to run before the next layOutObjects, which records where each score stands as its home. A
// score left risen would be recorded 20 too high and climb further each round.
void UISlotCleopatraBonusGame::resetAllObject() {
    for (BonusGamePokObject& object : objects) {
        if (object.score != nullptr) {
            object.score->stopAllActions();
            object.score->setPosition(object.scoreHome);
        }
        if (object.pic != nullptr) {
            object.pic->stopAllActions();
        }
    }
    // From here scoreHome is gone, so the labels have to be home already. The loop then hides by
    // layout number, which also reaches objects that took no part in the last round.
    objects.clear();
    for (int number = 1; number <= kObjectCount; ++number) {
        if (Widget* object = objectWidget(number)) {
            object->setVisible(false);
        }
    }
}

// Shows the objects named in order and returns how many the layout really had. Numbers without a
// widget are skipped and leave no gap: for {5, 2}, Object_5 gets index 0 and Object_2 index 1; if
// Object_5 is missing, Object_2 gets index 0.
int UISlotCleopatraBonusGame::layOutObjects(const std::vector<int>& order) {
    for (int number : order) {
        Widget* widget = objectWidget(number);
        if (widget == nullptr) {
            continue;
        }
        const int index = static_cast<int>(objects.size());
        BonusGamePokObject object;
        widget->setVisible(true);
        object.pic = seek(widget, "pic");
        if (object.pic != nullptr) {
            object.pic->setColor(kWhite);
        }
        object.score = seek<TextBMFont>(widget, "score");
        if (object.score != nullptr) {
            object.scoreHome = object.score->getPosition();
            // Size and opacity are set back because playPokeDone leaves them at 0.5 and 200.
            object.score->setVisible(false);
            object.score->setScale(0.7f);
            object.score->setOpacity(255);
        }
        // Touch areas are numbered from 1 without a gap; the first missing number ends the search,
        // so touch_3 without touch_2 is not found.
        for (int k = 1;; ++k) {
            Widget* touch = seek(widget, numbered("touch_%d", k));
            if (touch == nullptr) {
                break;
            }
            touch->setTouchEnabled(true);
            // Keeps the index rather than a pointer to the entry: object is a local that is copied
            // into the vector below, and entries move when the vector grows.
            touch->addTouchEventListener([this, touch, index](engine::Ref*, Touch type) {
                if (type == Touch::ENDED) {
                    touchBonusGameObject(index, touch->getTouchEndPosition());
                }
            });
            object.touches.push_back(touch);
        }
        for (int k = 1;; ++k) {
            Widget* attachment = seek(widget, numbered("attachment_%d", k));
            if (attachment == nullptr) {
                break;
            }
            object.attachments.push_back(attachment);
        }
        objects.push_back(object);
    }
    return static_cast<int>(objects.size());
}

// The index must come from the current layout, as it is not checked. The picked mark makes
// playPokeDone pass this object over.
void UISlotCleopatraBonusGame::playPokeTreasure(int index, int prize) {
    BonusGamePokObject& object = objects[static_cast<std::size_t>(index)];
    object.picked = true;
    if (object.pic != nullptr) {
        object.pic->runAction(engine::TintTo::create(0.3f, kGrey));
    }
    if (object.score != nullptr) {
        object.score->setOpacity(0);
        object.score->setVisible(true);
        object.score->setString(std::to_string(prize));
        // MoveBy is relative, so the score ends 20 above scoreHome after 0.7 seconds.
        object.score->runAction(
            engine::Spawn::create(engine::MoveBy::create(0.7f, Vec2(0, 20)), FadeIn::create(0.7f)));
    }
    for (Widget* touch : object.touches) {
        touch->setTouchEnabled(false);
    }
}

// Reveals prizes on the objects left unpicked: each takes one from takeLastPrize and shows it
// smaller and fainter than a picked one.
void UISlotCleopatraBonusGame::playPokeDone() {
    for (BonusGamePokObject& object : objects) {
        if (object.picked) {
            continue;
        }
        for (Widget* touch : object.touches) {
            touch->setTouchEnabled(false);
        }
        if (object.pic != nullptr) {
            object.pic->runAction(engine::TintTo::create(0.3f, kGrey));
        }
        // The label shows 0 if takeLastPrize does not fill this in.
        int prize = 0;
        takeLastPrize(prize);
        if (object.score != nullptr) {
            object.score->setOpacity(0);
            object.score->setVisible(true);
            object.score->setScale(0.5f);
            object.score->setString(std::to_string(prize));
            object.score->runAction(engine::Spawn::create(engine::MoveBy::create(0.7f, Vec2(0, 20)),
                                                          engine::FadeTo::create(0.7f, 200)));
        }
    }
}

// Falls back to the origin for an object without a score label.
Vec2 UISlotCleopatraBonusGame::objectTouchPoint(int index) const {
    const BonusGamePokObject& object = objects[static_cast<std::size_t>(index)];
    return object.score != nullptr ? object.score->getWorldPosition() : Vec2();
}

// ---------------------------------------------------------------- free-spin windows

namespace {

FreeSpinWindowLook cleopatraStartLook() {
    FreeSpinWindowLook look;
    look.kind = FreeSpinWindowLook::START;
    look.layout = "GUI/UISlot_Cleopatra/UISlot_Cleopatra_FreeSpin_Start.ExportJson";
    look.machineRow = UISlotCleopatraBonusGame::kMachineId;
    look.counterName = "freeSpinCounterLabel";
    look.layoutCloses = true;
    return look;
}

// Unlike the start window, this one names an amount label and a closer widget.
FreeSpinWindowLook cleopatraResultLook() {
    FreeSpinWindowLook look;
    look.kind = FreeSpinWindowLook::RESULT;
    look.layout = "GUI/UISlot_Cleopatra/UISlot_Cleopatra_FreeSpin_Result.ExportJson";
    look.machineRow = UISlotCleopatraBonusGame::kMachineId;
    look.amountName = "type_01";
    look.counterName = "type_02";
    look.closerName = "Button";
    return look;
}

}  // namespace

UISlotCleopatraFreeSpinStart::UISlotCleopatraFreeSpinStart() : FreeSpinWindowOf(cleopatraStartLook()) {}

UISlotCleopatraFreeSpinResult::UISlotCleopatraFreeSpinResult() : FreeSpinWindowOf(cleopatraResultLook()) {}
