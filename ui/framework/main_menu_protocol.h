#pragma once

#include <string>

#include "engine/base/types.h"

// The top bar's modes.
enum eMainMenuType : int {
    MAINMENU_LOBBY = 0,
    MAINMENU_VIP_ROOM = 1,
    MAINMENU_SLOT_MACHINE = 2,
    MAINMENU_SLOT_MACHINE_OTHER = 3,  // looks like 2; nothing passes it
};

// What the layers below the top bar call on it (the unit of tag 1). They find it with
// findMainMenu() and call nothing while the unit there is not one of these.
class MainMenuProtocol {
public:
    virtual ~MainMenuProtocol() = default;
    virtual void setType(eMainMenuType type) = 0;
    // The free-spin multiple badge: shown as "X n" for n > 1, hidden otherwise.
    virtual void setMultiple(int multiple) = 0;
    // Queues a short notice, shown after those before it.
    virtual void addNotice(const std::string& text) = 0;
    // Hides the multiple badge a little later (the last free spin's result).
    virtual void CallDelayCloseMultiple() {}
    // The falling-gift draw after a spin.
    virtual void RandomActGitf() {}
    // The support mail's red dot.
    virtual void setFeedbackRedball(bool show) { (void)show; }
    // Where the coin counter stands, in world space; the coin burst flies there.
    virtual engine::Vec2 getCoinWorldPosition() const { return engine::Vec2(0, 0); }
    // Asks for the Facebook profile picture again (after a Facebook connect).
    virtual void facebookPictureRequest() {}
    // The jackpot-alert switch of the settings.
    virtual void setJackpotAlert(bool on) { (void)on; }
};

// The top bar when tag 1 holds one (never creating the controller or the unit), else null.
MainMenuProtocol* findMainMenu();
