/*
 * Runs a pop-up that holds three panels and shows the one that suits the occasion, and fills the
 * labels of an art pay table from the string table. createUI loads the layout and finds the
 * panels, timelines and money label; updateUI reads the public settings, so they must be written
 * before it runs, and plays the matching timeline. A tap and the timed action both end in closeUI,
 * and notifyCloseUI stops what is still running before it fires the stored callback.
 */
#include "machines/fruit/ui_slot_fruit_windows.h"

#include <cstdio>

#include "core/audio/audio_manager.h"
#include "core/tables/external_table.h"
#include "core/tables/slot_records.h"
#include "core/tables/string_table.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/timeline.h"
#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"
#include "ui/framework/widget_helpers.h"
#include "ui/fx/custom_actions.h"

using engine::ui::Helper;
using engine::ui::Widget;

namespace {

Widget* seek(engine::Node* root, const char* name) {
    return root != nullptr ? Helper::seekWidgetByName(root, name) : nullptr;
}

engine::ui::ActionObject* timeline(const char* name) {
    // Timelines are looked up under the layout's path, so this must be the same kLayout that
    // createUI loads.
    return engine::ui::ActionManagerEx::getInstance()->getActionByName(UISlotFruitFeverGameStart::kLayout, name);
}

}  // namespace

// ---------------------------------------------------------------- the fever window

UISlotFruitFeverGameStart::UISlotFruitFeverGameStart() {
    _layerKind = UILAYER_POPUP;
    _enterActionType = UIENTER_FADE;
}

bool UISlotFruitFeverGameStart::createUI() {
    _root = loadLayoutUnderMainNode(kLayout);
    if (_root == nullptr) {
        return false;
    }
    _root->setTouchEnabled(true);
    // Only the end of a touch closes the window; the other touch events are ignored.
    _root->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED) {
            onTouchCloseUIListener();
        }
    });
    _mainNode->setCascadeOpacityEnabled(true);
    _bell = seek(_root, "Bell");
    _fruit = seek(_root, "fruit");
    _cherry = seek(_root, "Cherry");
    // The bell panel is the default. A fever start with an id other than the bell or cherry game
    // changes no panel and so leaves this state on screen.
    widgets::show(_bell, true);
    widgets::show(_fruit, false);
    widgets::show(_cherry, false);
    _bellLine = timeline("Animation_bell");
    _fruitLine = timeline("Animation_fruit");
    _cherryLine = timeline("Animation_cherry");
    for (engine::ui::ActionObject* line : {_bellLine, _fruitLine, _cherryLine}) {
        if (line != nullptr) {
            line->updateToFrameByTime(0.0f);
        }
    }
    _money = dynamic_cast<engine::ui::TextBMFont*>(seek(_fruit, "bmf_money_0"));
    if (_money != nullptr) {
        _money->setString("0");
    }
    return true;
}

// The panels and label belong to the tree under _root, so their pointers are cleared along with
// it; the null checks in the other methods then skip them.
void UISlotFruitFeverGameStart::destroyUI() {
    if (_root != nullptr) {
        _root->removeFromParent();
        _root = nullptr;
    }
    _bell = _fruit = _cherry = nullptr;
    _money = nullptr;
    _bellLine = _fruitLine = _cherryLine = nullptr;
}

Widget* UISlotFruitFeverGameStart::getPanel(const char* name) const { return seek(_root, name); }

void UISlotFruitFeverGameStart::notifyOpenUI() {
    AudioManager* audio = AudioManager::getInstance();
    audio->playEffectWithFileID(kOpenEffect);
    // Without a record for the machine the open effect still plays, but no feature music is
    // started.
    if (const SlotMachineData* row = ExternalTable<SlotMachineData>::getRecordByID(kMachineId)) {
        audio->playBGMusic(row->FeatureMusicID, true);
    }
}

void UISlotFruitFeverGameStart::playTimeline(engine::ui::ActionObject* line) {
    if (line != nullptr) {
        line->updateToFrameByTime(0.0f);
        line->play();
    }
}

void UISlotFruitFeverGameStart::updateUI() {
    if (_root == nullptr) {
        return;
    }
    // A delay of zero or less schedules nothing, and the window then waits for a tap. The tag lets
    // the tap handler cancel this one action.
    if (_delay > 0.0f) {
        engine::Action* close = engine::Sequence::create(engine::DelayTime::create(_delay),
                                                         engine::CallFunc::create([this] { closeUI(); }));
        close->setTag(kCloseTag);
        _root->runAction(close);
    }
    if (_mode == MODE_FEVER_START) {
        if (_feverGameId == kBellGame) {
            widgets::show(_bell, true);
            widgets::show(_fruit, false);
            widgets::show(_cherry, false);
            playTimeline(_bellLine);
            if (auto* title = dynamic_cast<engine::ui::ImageView*>(seek(_bell, "img_title"))) {
                title->loadTexture("UISlot_Fruit_type003.png", engine::ui::TextureResType::PLIST);
            }
        } else if (_feverGameId == kCherryGame) {
            widgets::show(_bell, false);
            widgets::show(_fruit, false);
            widgets::show(_cherry, true);
            playTimeline(_cherryLine);
        }
        return;
    }
    if (_mode == MODE_FRUIT_OVERALL) {
        widgets::show(_bell, false);
        widgets::show(_cherry, false);
        widgets::show(_fruit, true);
        playTimeline(_fruitLine);
        if (_money != nullptr) {
            // An earlier count is stopped first, so that two actions never write to the label at
            // once. The new one climbs from 0 to _winAmount in kCountSeconds.
            _money->stopAllActions();
            _money->runAction(CountTextBMFontToUint64Num::create(kCountSeconds, 0, _winAmount)
                                  ->setFormat(CountTextBMFontToUint64Num::FORMAT_DOLLAR));
        }
    }
}

void UISlotFruitFeverGameStart::onTouchCloseUIListener() {
    if (_root != nullptr) {
        // The pending timed close is cancelled first, or it could call closeUI a second time.
        _root->stopActionByTag(kCloseTag);
    }
    closeUI();
}

void UISlotFruitFeverGameStart::notifyCloseUI() {
    if (_root != nullptr) {
        _root->stopAllActions();
    }
    if (_money != nullptr) {
        _money->stopAllActions();
    }
    if (_closeCallback) {
        // The callback is moved out and the member cleared before the call. It therefore runs
        // once, and a callback that stores a new one through setCloseCallback does not have it
        // wiped afterwards.
        std::function<void()> callback = std::move(_closeCallback);
        _closeCallback = nullptr;
        callback();
    }
}

// ---------------------------------------------------------------- the pay table

UISlotFruitPayTable::UISlotFruitPayTable() : UIArtPayTable(kLayout, kPages, pagerNames()) {
    _enterActionType = UIENTER_POP;
}

bool UISlotFruitPayTable::createUI() {
    // The base class builds the pages first; page() is asked for them only after that has
    // succeeded.
    if (!UIArtPayTable::createUI()) {
        return false;
    }
    struct PageTexts {
        int page;
        int count;
        int firstString;
    };
    // Each entry gives a page, its number of labels and its first string id. Page 3 has txt_01 to
    // txt_04 with strings 10045 to 10048, page 4 takes 10049 and 10050, and page 5 takes 10051 and
    // 10052.
    static constexpr PageTexts kTexts[] = {{3, 4, 10045}, {4, 2, 10049}, {5, 2, 10051}};
    for (const PageTexts& texts : kTexts) {
        Widget* pageWidget = page(texts.page);
        for (int k = 1; k <= texts.count; ++k) {
            char name[16];
            std::snprintf(name, sizeof name, "txt_%02d", k);
            // A label that is missing or of another type is skipped, and the others keep their own
            // string ids because the id depends on k.
            if (auto* text = dynamic_cast<engine::ui::Text*>(seek(pageWidget, name))) {
                text->setString(safeGetStringData(texts.firstString + k - 1));
            }
        }
    }
    return true;
}
