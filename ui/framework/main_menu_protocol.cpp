/*
 * Finds the top bar through its unit tag; the cast turns an absent unit, or one of another kind,
 * into null.
 */
#include "ui/framework/main_menu_protocol.h"

#include "ui/framework/ui_basic_unit.h"
#include "ui/framework/ui_controller.h"

MainMenuProtocol* findMainMenu() {
    if (!UIController::hasInstance()) {
        return nullptr;
    }
    return dynamic_cast<MainMenuProtocol*>(UIController::getInstance()->findUnit(EUITAG_MAINMENU));
}
