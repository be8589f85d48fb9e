#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/base/types.h"
#include "engine/scene/node.h"
#include "ui/framework/ui_tag.h"

// The design area every unit is laid out in, and the band of it that is always on screen.
constexpr float kDesignWidth = 1334.0f;
constexpr float kDesignHeight = 1000.0f;
constexpr float kCriticalWidth = 1334.0f;
constexpr float kCriticalHeight = 750.0f;

// Where the UI controller keeps an open unit, and so its z order (see UIController).
enum EUILayerKind : int {
    UILAYER_NONE = 0,
    UILAYER_SLOT_MACHINE = 1,
    UILAYER_BONUS_GAME = 2,
    UILAYER_FREE = 3,  // always-present parts: top bar, lobby, overlays
    UILAYER_FULL_SCREEN = 4,
    UILAYER_FULL_SCREEN_TOP = 5,  // full screen over the top bar
    UILAYER_POPUP = 6,
};

// Enter animation types; any other value plays nothing.
enum EUIEnterAction : int {
    UIENTER_FADE = 0,
    UIENTER_DROP = 1,
    UIENTER_POP = 2,
    UIENTER_NONE = 3,
};

// Exit animation types; any other value hides the main node at once.
enum EUIExitAction : int {
    UIEXIT_FADE = 0,
    UIEXIT_KEEP = 1,  // the node is left as it is
    UIEXIT_SHRINK = 2,
    UIEXIT_HIDE = 3,
};

// The base of every screen, window, overlay, pop-up, slot machine and bonus game. A unit is made
// once by the UI controller under its tag, builds its layout under one main node on its first
// open, and is opened and closed any number of times; closing never destroys the layout.
//
// A subclass sets its layer kind, animation types and keep flag in its constructor, builds its
// layout in createUI() (false on failure) and removes it in destroyUI(). Its static create() is
// engine::createWith<T>() (machines: createWith<T>(machineId)), which returns null when init()
// fails.
namespace engine {
namespace ui {
class Widget;
}
}  // namespace engine

class UIBasicUnit : public engine::Ref {
public:
    ~UIBasicUnit() override;

    virtual bool init() { return true; }

    // ---- hooks, in slot order ----
    virtual void destroyUI() = 0;
    virtual void notifyOpenUI() {}
    virtual void notifyCloseUI() {}
    // Refreshes the widgets from the model.
    virtual void updateUI() {}
    // A server reply: the call's tag number as decimal text, then the raw body. May come before
    // the first open, when there is no layout yet.
    virtual void onDispatchResponse(const std::string& command, const std::string& body);
    virtual bool isOpenUIEnable() { return true; }
    // A window that holds the game until the player answers it (a dialog with buttons).
    virtual bool waitsForPlayer() const { return false; }
    // What the player must see whatever the scene: the dialogs and the notices.
    virtual bool isDialogOrNotice() const { return waitsForPlayer(); }
    virtual bool isCloseUIEnable() { return true; }
    // The back key on this unit at the top of the stack: it closes, as its own close button would.
    // A unit that pays on its close button pays here too.
    virtual void closeByBackKey() { closeUI(); }
    // Waiting in the controller's queue, this unit was dropped unopened (a full screen opened, the
    // player left the machine). A unit that pays on its close pays here.
    virtual void onDroppedFromQueue() {}
    // Builds the layout under the main node; false on failure.
    virtual bool createUI() = 0;
    // Ticks while open, driven by the controller.
    virtual void Update(float dt);
    virtual void UpdatePerHalfSecond(float dt);
    virtual void UpdatePerSecond(float dt);
    virtual void UpdateTenSecond(float dt);
    virtual void UpdateThirtySecond(float dt);
    virtual void UpdatePerMinute(float dt);
    virtual void UpdatePerFiveMinute(float dt);
    // No tick drives it.
    virtual void UpdatePerHalfHour(float dt);
    virtual void playEnterUIAction();
    virtual void playExitUIAction();
    virtual void setIsPlayingAction(bool playing) { _isPlayingAction = playing; }
    virtual void setStopPlayingActionTimer(float dt);
    // Clears the busy flag once, `seconds` from now (replacing a clear still pending).
    virtual void delayToCancelPlayingAction(float seconds);
    virtual void delayToPlayEnterAnimationTimer(float dt);
    virtual bool IsPlayingAction() { return _isPlayingAction; }

    // ---- operations ----
    bool openUI();
    bool closeUI();
    bool isOpen();
    // Queues the unit with the controller's pop-ups that open one after another.
    bool openUILater();
    void setUIVisible(bool visible);
    void setUIZOrder(int z);
    EUITAG getUITag() const { return _uiTag; }
    void setUITag(EUITAG tag) { _uiTag = tag; }
    // Calls destroyUI(), then removes the main node and forgets it.
    void destroyMainNode();
    // Removes the main node and forgets it without destroyUI() (the controller is going).
    void purgeController();

    engine::Node* getMainNode() const { return _mainNode.get(); }
    int getLayerKind() const { return _layerKind; }
    int getEnterActionType() const { return _enterActionType; }
    int getExitActionType() const { return _exitActionType; }
    bool isKeepCached() const { return _keepCached; }
    // A number another unit hands over before or right after opening this one (the VIP level a
    // room asks for); the unit reads it as it needs.
    void setIntParam(int value) { _intParam = value; }
    int getIntParam() const { return _intParam; }

    // Action tags of the base animations on the main node.
    static constexpr int kEnterActionTag = 0x5501;
    static constexpr int kExitActionTag = 0x5502;

protected:
    UIBasicUnit() = default;
    // Reads a layout file and hangs it under the main node with cascading opacity (the enter and
    // exit fades reach every widget); null, with nothing added, when the file does not read.
    engine::ui::Widget* loadLayoutUnderMainNode(const char* file);

    EUITAG _uiTag = EUITAG_DUMMY;
    engine::RefPtr<engine::Node> _mainNode;
    int _layerKind = UILAYER_NONE;
    int _enterActionType = UIENTER_NONE;
    int _exitActionType = UIEXIT_HIDE;
    bool _isPlayingAction = false;
    bool _keepCached = false;
    int _intParam = 0;

private:
    void scheduleOnceOnSelf(void (UIBasicUnit::*callback)(float), float delay, const char* key);
    // A base enter still running when a saving exit starts is finished at once, so the exit saves
    // the values the node rests at, not a frame of the enter.
    void finishEnterAnimation();
    // Reopened while a base exit still runs: the exit stops and the node gets back what it saved,
    // so the unit does not end hidden while registered open.
    void cancelExitAnimation();

    // What the running enter animates towards.
    engine::Vec2 _enterRestPosition;
    float _enterRestScaleX = 1.0f;
    float _enterRestScaleY = 1.0f;
    // What the running exit restores when it ends.
    int _exitSaved = -1;  // the exit type whose values are saved, -1 none
    uint8_t _exitSavedOpacity = 255;
    float _exitSavedScaleX = 1.0f;
    float _exitSavedScaleY = 1.0f;
};
