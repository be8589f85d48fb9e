#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "ui/framework/ui_tag.h"

namespace engine {
class Node;
}
class UIBasicUnit;
class UIGlobalNode;

// Owns every UI unit: makes each on first use from its tag, caches it, and keeps the open ones by
// layer kind, which also fixes their z order among the global node's children:
//
//   kind 1 slot machine    the current machine (one)     z 2
//   kind 2 bonus game      the current bonus game (one)  z 30
//   kind 3 free part       the free list                 the unit's own (set in createUI)
//   kind 4 full screen     the stack                     3 + stack size after the push
//   kind 5 full screen     the stack                     31; so is any kind 4 or 5 pushed while a
//          over the top bar                                 kind 5 unit is on the stack
//   kind 6 pop-up          the stack                     45 + stack size after the push
//
// At most one pop-up is on top of the stack: opening a pop-up or a full screen closes a pop-up
// on top first. The stack shows its units from the top down to and including the first full
// screen and hides the rest.
//
// Pop-ups queued with openUILater open one after another: openStoredUI() opens the first, and
// each later close of a unit of kind 1, 2, 4, 5 or 6 opens the next while the queue is active.
// clearStoredUI() empties the queue at the end of the next frame.
//
// Ticks from the global node reach every open unit: the free list in order, the stack bottom
// first, the current machine, the current bonus game. A unit that opens or closes units from its
// tick does not disturb the walk: it runs over the units open when the tick began, skips those
// closed since, and keeps them alive until it ends.
class UIController : public engine::Ref {
public:
    static UIController* getInstance();
    static void destroyInstance();
    // Whether the controller exists, for callers that must not create it (the player model).
    static bool hasInstance() { return s_instance != nullptr; }

    // The cached unit of the tag, made on first use; a tag without a unit gives the placeholder
    // (cached under that tag too); null only when a unit's create() fails (then nothing is cached).
    UIBasicUnit* getController(EUITAG tag);
    // The cached unit of the tag, without making one.
    UIBasicUnit* findUnit(EUITAG tag) const;

    // Only UIBasicUnit::openUI and closeUI call these: they register and unregister by layer kind.
    bool openUI(UIBasicUnit* unit);
    bool closeUI(UIBasicUnit* unit);
    bool isUIOpen(const UIBasicUnit* unit) const;

    void openUILater(UIBasicUnit* unit);
    void openStoredUI();
    void clearStoredUI();
    bool isStoreUIEmpty() const { return _storedQueue.empty(); }
    bool isUIStackEmpty() const { return _stack.empty(); }

    EUITAG getCurrentSlotMachineTag() const;
    EUITAG getCurrentBonusGameTag() const;
    void closeCurrentSlotMachine();
    // Asks the server for the state of the open machine (game state 9 only).
    void updateCurrentSlotData();

    // Deletes every cached unit that is not kept, not open, not queued and not the bonus game.
    void ReleaseUncacheUI();
    // The back key.
    void goPrevious();
    // Covers the screen with the transition and opens the machine's unit 0.15 s later.
    void EnterSlotMachine(int machineId);
    // Hands a server reply to the unit of the tag (made if it never was).
    void dispatchResponseUI(EUITAG tag, const std::string& command, const std::string& body);

    void addGlobalNodeChild(engine::Node* node);
    // Moves the global node under `parent` at z 3 (the main scene's layer), and with it the units
    // shown on the stage before.
    void RegisterParent(engine::Node* parent);
    // A window that waits for the player's tap is open.
    bool isWaitingForPlayer() const;
    // Where units opened before the main scene are shown: a node of the running scene (the login
    // scene), above its own layer; null while none was needed.
    engine::Node* getStage() const { return _stage; }
    void pushLog(const std::string& /*text*/) {}

    void gameUpdate(float dt);
    void gameUpdatePerHalfSecond(float dt);
    void gameUpdatePerSecond(float dt);
    void gameUpdateTenSecond(float dt);
    void gameUpdateThirtySecond(float dt);
    void gameUpdatePerMinute(float dt);
    void gameUpdatePerFiveMinute(float dt);

    // ---- inspection ----
    const std::vector<UIBasicUnit*>& getUIStack() const { return _stack; }
    const std::vector<UIBasicUnit*>& getFreeList() const { return _freeList; }
    const std::vector<UIBasicUnit*>& getStoredQueue() const { return _storedQueue; }
    UIBasicUnit* getCurrentSlotMachine() const { return _currentMachine; }
    UIBasicUnit* getCurrentBonusGame() const { return _currentBonusGame; }
    bool isStoredQueueActive() const { return _queueActive; }
    bool isStoredQueueClearPending() const { return _queueClearPending; }
    UIGlobalNode* getGlobalNode() const { return _globalNode; }
    UIBasicUnit* getPlaceholder() const { return _placeholder; }

    ~UIController() override;

private:
    UIController();
    void handleUIVisible();
    void putOnStage(UIBasicUnit* unit);
    bool isQueued(const UIBasicUnit* unit) const;
    template <class Hook>
    void fanOut(Hook hook, float dt);

    std::vector<UIBasicUnit*> _stack;
    std::vector<UIBasicUnit*> _freeList;
    std::vector<UIBasicUnit*> _storedQueue;
    UIBasicUnit* _currentMachine = nullptr;
    UIBasicUnit* _currentBonusGame = nullptr;
    bool _openingStored = false;
    // Each distinct unit holds one reference of the map, the placeholder one in all.
    std::map<EUITAG, UIBasicUnit*> _units;
    UIGlobalNode* _globalNode = nullptr;
    engine::Node* _stage = nullptr;
    bool _queueActive = false;
    bool _queueClearPending = false;
    bool _lobbyBonusWasReady = false;  // as the previous thirty-second tick saw it
    UIBasicUnit* _placeholder = nullptr;
    std::vector<UIBasicUnit*> _tickUnits;  // reused by every tick
    bool _ticking = false;

    static UIController* s_instance;
};
