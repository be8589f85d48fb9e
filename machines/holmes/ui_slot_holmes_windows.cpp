/*
 * Supplies the machine-specific parts of a pick bonus game, two free-spin windows and a pay table,
 * whose general flow lies in their base classes. In the pick game, onLayoutsLoaded finds the
 * labels and builds the characters, resetAllObject clears the previous round, and layOutObjects
 * fills `objects` for the new one. An object's place in that vector is its index: the touch
 * listener reports it, and playPokeTreasure and objectTouchPoint take it. playPokeDone finally
 * reveals what was left unpicked.
 */
#include "machines/holmes/ui_slot_holmes_windows.h"

#include <cstdio>
#include <string>

#include "core/audio/audio_manager.h"
#include "engine/actions/actions_interval.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/timeline.h"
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

}  // namespace

PickGameLook UISlotHolmesBonusGame::holmesLook() {
    PickGameLook look;
    look.machineId = kMachineId;
    look.maxObjects = kObjectCount;
    look.shuffleAll = true;
    look.gameLayout = kLayout;
    look.pages[0] = "Page_01";
    look.pages[1] = "Page_02";
    look.pages[2] = "Page_03";
    look.buttonName = "btn_back_to_game";
    look.resultTexts = nullptr;
    look.resultValueName = "Bmp_01";
    look.resultSumName = "Bmp_02";
    look.logName = "SlotHolmesBonusGame";
    look.countErrorLog = "Error: SlotHolmesBonusGame Count Error";
    look.pickEffect = kReplyEffect;
    return look;
}

// holmesLook() is static, as it runs to make the base's argument before this object's own members
// exist.
UISlotHolmesBonusGame::UISlotHolmesBonusGame() : PickBonusGameOf(holmesLook()) {}

UISlotHolmesBonusGame::~UISlotHolmesBonusGame() = default;

void UISlotHolmesBonusGame::onLayoutsLoaded() {
    // With cascading on, a fade of the panel carries over to its children.
    _gamePanel->setCascadeOpacityEnabled(true);
    _resultPanel->setCascadeOpacityEnabled(true);
    _picksLeftLabel = seek<TextBMFont>(_gamePanel, "Bmp_picks");
    _totalLabel = seek<TextBMFont>(_gamePanel, "Bmp_win");
    _characters.build(seek(_gamePanel, "layout_holmes"), seek(_gamePanel, "layout_wason"),
                      [this](int character) { touchSceneObj(character); });
    // Started directly and not through performSceneAnim, so Holmes loops idel_in here without
    // idel_out02 queued behind it.
    if (CustomSpAnim* holmes = _characters.holmes()) {
        holmes->setAnimation(0, "idel_in", true);
    }
    if (CustomSpAnim* watson = _characters.watson()) {
        watson->setAnimation(0, "idle", true);
    }
    if (engine::ui::ActionObject* timeline =
            engine::ui::ActionManagerEx::getInstance()->getActionByName(kLayout, kTimeline)) {
        // Holds the layout at the timeline's first frame until onGameStarted plays it.
        timeline->updateToFrameByTime(0.0f);
    }
}

// The entries and the characters are plain pointers into the layouts, so both must be forgotten
// when those go.
void UISlotHolmesBonusGame::onLayoutsDropped() {
    objects.clear();
    _characters.drop();
}

// Looks inside the named panel because the same child name, such as "Img_01", occurs under both
// "Panel_og" and "Panel_light". The format must take exactly one int.
Widget* UISlotHolmesBonusGame::numberedIn(const char* panel, const char* format, int number) const {
    char name[32];
    std::snprintf(name, sizeof(name), format, number);
    return seek(seek(_gamePanel, panel), name);
}

void UISlotHolmesBonusGame::resetAllObject() {
    // Actions are stopped while the entries still lead to the widgets. A tint left running would
    // go on greying a picture that layOutObjects has just made white.
    for (HolmesGamePokObject& object : objects) {
        if (object.pic != nullptr) {
            object.pic->stopAllActions();
        }
        if (object.score != nullptr) {
            object.score->stopAllActions();
        }
    }
    objects.clear();
    // Goes over all ten pictures by number, not over the old entries, so those the next order
    // leaves out stay hidden and untouchable.
    for (int number = 1; number <= kObjectCount; ++number) {
        if (Widget* pic = numberedIn("Panel_og", "Img_%02d", number)) {
            pic->setVisible(false);
            pic->setTouchEnabled(false);
        }
    }
}

// `order` holds picture numbers, while the index counts the objects really placed. For {7, 3},
// Img_07 gets index 0 and Img_03 index 1; were Img_07 missing, Img_03 would get 0. The returned
// count can therefore be smaller than the order.
int UISlotHolmesBonusGame::layOutObjects(const std::vector<int>& order) {
    for (int number : order) {
        Widget* pic = numberedIn("Panel_og", "Img_%02d", number);
        if (pic == nullptr) {
            continue;
        }
        const int index = static_cast<int>(objects.size());
        HolmesGamePokObject object;
        object.pic = pic;
        pic->setColor(kWhite);
        pic->setVisible(true);
        pic->setTouchEnabled(true);
        // Captures the index and not a reference to the entry, because `objects` may still
        // reallocate as it grows.
        pic->addTouchEventListener([this, pic, index](engine::Ref*, Touch type) {
            if (type == Touch::ENDED) {
                touchBonusGameObject(index, pic->getTouchEndPosition());
            }
        });
        object.touches.push_back(pic);
        object.light = numberedIn("Panel_light", "Img_%02d", number);
        widgets::show(object.light, true);
        object.score = dynamic_cast<TextBMFont*>(numberedIn("Panel_score", "score_%02d", number));
        if (object.score != nullptr) {
            object.score->setVisible(false);
            // Undoes what playPokeDone leaves on a label, scale 0.5 and opacity 200, so that a
            // picked prize has its full look in the next round.
            object.score->setScale(0.7f);
            object.score->setOpacity(255);
        }
        objects.push_back(object);
    }
    return static_cast<int>(objects.size());
}

void UISlotHolmesBonusGame::onGameStarted() {
    engine::ui::ActionManagerEx::getInstance()->playActionByName(kLayout, kTimeline);
    AudioManager::getInstance()->playEffectWithFileID(kStartEffect);
}

// The index must come from the current layOutObjects; it is not checked against the size.
void UISlotHolmesBonusGame::playPokeTreasure(int index, int prize) {
    HolmesGamePokObject& object = objects[static_cast<std::size_t>(index)];
    // Keeps playPokeDone from covering this object's prize with another one.
    object.picked = true;
    if (object.pic != nullptr) {
        object.pic->setTouchEnabled(false);
        object.pic->runAction(engine::TintTo::create(0.3f, kGrey));
    }
    widgets::show(object.light, false);
    if (object.score != nullptr) {
        // Made transparent before it is shown, so the label does not flash up before the fade. The
        // rise of 20 and the fade run together for 0.7 seconds.
        object.score->setOpacity(0);
        object.score->setVisible(true);
        object.score->setString(std::to_string(prize));
        object.score->runAction(
            engine::Spawn::create(engine::MoveBy::create(0.7f, Vec2(0, 20)), FadeIn::create(0.7f)));
    }
}

// The lights of the objects not picked stay on.
void UISlotHolmesBonusGame::playPokeDone() {
    for (HolmesGamePokObject& object : objects) {
        if (object.picked) {
            continue;
        }
        if (object.pic != nullptr) {
            object.pic->setTouchEnabled(false);
            object.pic->runAction(engine::TintTo::create(0.3f, kGrey));
        }
        // One prize is taken per unpicked object, label or not: with 3 of 10 picked, that makes 7.
        // The 0 is what shows if the call leaves the value alone.
        int prize = 0;
        takeLastPrize(prize);
        if (object.score != nullptr) {
            object.score->setOpacity(0);
            object.score->setVisible(true);
            // Smaller than a picked prize (0.5 against 0.7) and faded in to 200 of 255, which sets
            // the missed prizes apart.
            object.score->setScale(0.5f);
            object.score->setString(std::to_string(prize));
            object.score->runAction(engine::Spawn::create(engine::MoveBy::create(0.7f, Vec2(0, 20)),
                                                          engine::FadeTo::create(0.7f, 200)));
        }
    }
}

Vec2 UISlotHolmesBonusGame::objectTouchPoint(int index) const {
    const HolmesGamePokObject& object = objects[static_cast<std::size_t>(index)];
    return object.pic != nullptr ? object.pic->getWorldPosition() : Vec2();
}

// ---------------------------------------------------------------- free-spin windows

namespace {

// Here "Bmp_01" is the counter; in the result window the same name is the amount and the counter
// is "Bmp_02".
FreeSpinWindowLook holmesStartLook() {
    FreeSpinWindowLook look;
    look.kind = FreeSpinWindowLook::START;
    look.layout = "GUI/UISlot_DL_Machine0011_Holmes/UISlot_Holmes_FreeSpin_Start.ExportJson";
    look.machineRow = UISlotHolmesBonusGame::kMachineId;
    look.counterName = "Bmp_01";
    look.layoutCloses = true;
    return look;
}

FreeSpinWindowLook holmesResultLook() {
    FreeSpinWindowLook look;
    look.kind = FreeSpinWindowLook::RESULT;
    look.layout = "GUI/UISlot_DL_Machine0011_Holmes/UISlot_Holmes_FreeSpin_Result.ExportJson";
    look.machineRow = UISlotHolmesBonusGame::kMachineId;
    look.textsInTextNode = false;
    look.amountName = "Bmp_01";
    look.counterName = "Bmp_02";
    // This window names a button as its closer, where the start window sets layoutCloses instead.
    look.closerName = "btn_back_to_game";
    return look;
}

}  // namespace

UISlotHolmesFreeSpinStart::UISlotHolmesFreeSpinStart() : FreeSpinWindowOf(holmesStartLook()) {}

UISlotHolmesFreeSpinResult::UISlotHolmesFreeSpinResult() : FreeSpinWindowOf(holmesResultLook()) {}

// ---------------------------------------------------------------- pay table

bool UISlotHolmesPayTable::createUI() {
    if (!UIArtPayTable::createUI()) {
        return false;
    }
    // Set after the base has built its window; a failed build returns before this and leaves the
    // id alone.
    setSlotMachineID(UISlotHolmesBonusGame::kMachineId);
    return true;
}
