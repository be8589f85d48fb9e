#pragma once

#include <string>

// The top bar's modes.
enum eMainMenuType : int {
    MAINMENU_LOBBY = 0,
    MAINMENU_VIP_ROOM = 1,
    MAINMENU_SLOT_MACHINE = 2,
    MAINMENU_SLOT_MACHINE_OTHER = 3,  // looks like 2; nothing passes it
};

// What the game flow calls on the top bar (the unit of tag 1). The flow finds it through the UI
// controller and calls nothing while the unit there is not one of these.
class MainMenuProtocol {
public:
    virtual ~MainMenuProtocol() = default;
    virtual void setType(eMainMenuType type) = 0;
    // The free-spin multiple badge: shown as "X n" for n > 1, hidden otherwise.
    virtual void setMultiple(int multiple) = 0;
    // Queues a short notice, shown after those before it.
    virtual void addNotice(const std::string& text) = 0;
};
