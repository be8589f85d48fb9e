/*
 * Looks up string-table texts and hands them to the short-message window or the top bar, doing
 * nothing when that target is missing, and prints an id into a name pattern.
 */
#include "lobby/lobby_common.h"

#include <cstdio>

#include "core/tables/string_table.h"
#include "ui/framework/main_menu_protocol.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_short_message.h"

namespace lobby {

void toast(int stringId) {
    if (auto* message = dynamic_cast<UIShortMessage*>(UIController::getInstance()->getController(EUITAG_SHORT_MESSAGE))) {
        message->pushMessage(safeGetStringData(stringId));
    }
}

void notice(int stringId) {
    if (MainMenuProtocol* bar = findMainMenu()) {
        bar->addNotice(safeGetStringData(stringId));
    }
}

// The pattern may consume one int and nothing more; a result longer than 255 characters is cut.
std::string formatId(const char* pattern, int id) {
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), pattern, id);
    return buffer;
}

}  // namespace lobby
