/*
 * Walks the tutorial from the lobby step to the Pirate step to done. openTutorial shows the
 * overlay of the current step and keeps its pointer, which also marks it as open; closeTutorial
 * clears that pointer and advances the step. Calls therefore alternate, one open and one close per
 * step.
 */
#include "ui/tutorial/ui_tutorial_controller.h"

#include "core/net/request_builders.h"
#include "core/player/player.h"
#include "ui/framework/ui_basic_unit.h"
#include "ui/framework/ui_controller.h"

UITutorialController* UITutorialController::s_instance = nullptr;

namespace {

constexpr unsigned kTutorialDoneFlag = 400;

}  // namespace

UITutorialController* UITutorialController::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new UITutorialController();
    }
    return s_instance;
}

void UITutorialController::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void UITutorialController::openTutorial() {
    if (_openTutorial != nullptr) {
        return;
    }
    if (_step == STEP_LOBBY) {
        _openTutorial = UIController::getInstance()->getController(EUITAG_TUTORIAL_LOBBY);
        // A null unit leaves _openTutorial null, so a later call looks it up again.
        if (_openTutorial != nullptr) {
            _openTutorial->openUILater();
        }
    } else if (_step == STEP_SLOT_PIRATE) {
        _openTutorial = UIController::getInstance()->getController(EUITAG_TUTORIAL_SLOT_PIRATE);
        if (_openTutorial != nullptr) {
            _openTutorial->openUI();
        }
    }
}

void UITutorialController::closeTutorial() {
    if (_openTutorial != nullptr) {
        _openTutorial->closeUI();
        _openTutorial = nullptr;
    }
    // The step moves even when no overlay was open: from STEP_LOBBY, two calls reach STEP_DONE and
    // a third changes nothing.
    if (_step == STEP_LOBBY) {
        _step = STEP_SLOT_PIRATE;
    } else if (_step == STEP_SLOT_PIRATE) {
        RequestTutorialDone();
        Player::getInstance()->setGameFlag(kTutorialDoneFlag, true);
        _step = STEP_DONE;
    }
}
