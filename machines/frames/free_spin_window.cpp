/*
 * Shows a free-spin start or result window, with the look deciding the layout, the sounds and the
 * closing button. createUI finds the labels and hooks up the closer, updateUI fills them from the
 * values set beforehand and arms the automatic close, and notifyCloseUI runs the callback and
 * brings the music back. The labels belong to the root's tree, so they are dropped together with
 * it.
 */
#include "machines/frames/free_spin_window.h"

#include <string>

#include "core/audio/audio_manager.h"
#include "core/tables/external_table.h"
#include "core/tables/slot_records.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/widget.h"
#include "slot/win_show.h"
#include "ui/framework/ui_controller.h"
#include "ui/fx/custom_actions.h"
#include "ui/game/game_logic.h"

using namespace engine;

UIFreeSpinWindow::UIFreeSpinWindow(const FreeSpinWindowLook& look)
    : machineRowId(look.machineRow), _look(look) {
    _layerKind = UILAYER_POPUP;
    _enterActionType = UIENTER_FADE;
    _exitActionType = UIEXIT_FADE;
}

UIFreeSpinWindow::~UIFreeSpinWindow() = default;

bool UIFreeSpinWindow::createUI() {
    _root = loadLayoutUnderMainNode(_look.layout);
    if (_root == nullptr) {
        return false;
    }
    ui::Widget* texts = _look.kind == FreeSpinWindowLook::RESULT && _look.textsInTextNode
                            ? winshow::seek(_root, "text")
                            : _root;
    // The cast gives null both for a missing widget and for one of another type, so the label is
    // tested before each use.
    _counter = dynamic_cast<ui::TextBMFont*>(winshow::seek(texts, "bmf_freespin_counter"));
    if (_counter != nullptr) {
        _counter->setString("0");
    }
    const char* closer = "layout_listener_closeui";
    if (_look.kind == FreeSpinWindowLook::RESULT) {
        closer = _look.resultCloser;
        _root->setTouchEnabled(_look.touchableRoot);
        _winMoney = dynamic_cast<ui::TextBMFont*>(winshow::seek(texts, "bmf_winmoney"));
        if (_winMoney != nullptr) {
            _winMoney->setString("0");
        }
    }
    if (ui::Widget* close = winshow::seek(_root, closer)) {
        close->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::ENDED) {
                closeByPlayer();
            }
        });
    }
    // The hook comes last so that a derived window finds the root, the labels and the closer in
    // place.
    onCreated();
    return true;
}

void UIFreeSpinWindow::destroyUI() {
    if (_root != nullptr) {
        _root->removeFromParent();
        _root = nullptr;
        _counter = nullptr;
        _winMoney = nullptr;
    }
}

void UIFreeSpinWindow::notifyOpenUI() {
    if (_look.kind != FreeSpinWindowLook::START) {
        return;
    }
    if (_look.openEffect != 0) {
        AudioManager::getInstance()->playEffectWithFileID(_look.openEffect);
    }
    if (const SlotMachineData* row = ExternalTable<SlotMachineData>::getRecordByID(machineRowId)) {
        if (row->FeatureMusicID != 0) {
            AudioManager::getInstance()->playBGMusic(row->FeatureMusicID, true);
        }
    }
}

void UIFreeSpinWindow::updateUI() {
    if (_root == nullptr) {
        return;
    }
    if (_look.kind == FreeSpinWindowLook::START) {
        // With nothing to show the window waits for the player.
        if (freeSpinCount <= 0) {
            return;
        }
        if (_counter != nullptr) {
            _counter->setString(std::to_string(freeSpinCount));
        }
    } else {
        if (_winMoney != nullptr) {
            // A count still running from an earlier update would write to the same label as the
            // new one.
            _winMoney->stopAllActions();
            _winMoney->runAction(CountTextBMFontToUint64Num::create(kCountUpTime, 0, freeSpinWin)
                                     ->setFormat(CountTextBMFontToUint64Num::FORMAT_PLAIN));
        }
        if (_counter != nullptr) {
            _counter->setString(std::to_string(freeSpinCount));
        }
    }
    onFilled();
    winshow::runAutoClose(this, _root, autoCloseDelay, closeActionTag);
}

void UIFreeSpinWindow::closeByPlayer() {
    if (_root != nullptr) {
        // The pending automatic close is cancelled first, so it can't fire after the player has
        // already closed the window.
        _root->stopActionByTag(closeActionTag);
    }
    closeUI();
}

void UIFreeSpinWindow::notifyCloseUI() {
    // The amount's count-up runs on its own label and ends by itself.
    if (_root != nullptr) {
        _root->stopAllActions();
    }
    // Cleared before it runs: the callback may queue this window again.
    std::function<void()> callback = std::move(closeCallback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly; a second
    // close then finds no callback to run.
    closeCallback = nullptr;
    if (callback) {
        callback();
    }
    onClosed();
    if (_look.kind != FreeSpinWindowLook::RESULT) {
        return;
    }
    // The state is read after the callback, so a bonus game that the callback has entered keeps
    // its own music unless the look says otherwise.
    if (!_look.musicInAnyState && GameLogic::getInstance()->GetState() == GAME_STATE_BONUS_GAME) {
        return;
    }
    if (const SlotMachineData* row = ExternalTable<SlotMachineData>::getRecordByID(machineRowId)) {
        if (row->MusicID != 0) {
            AudioManager::getInstance()->playBGMusic(row->MusicID, true);
        }
    }
}
