#pragma once

#include "engine/scene/node.h"

// The parent of every unit's main node, and the clock of the UI: every frame and every 0.5, 1, 10,
// 30, 60 and 300 seconds it calls the UI controller's tick of the same name. Its timers run only
// while it is in the running scene (under the main scene's layer).
class UIGlobalNode : public engine::Node {
public:
    static UIGlobalNode* create();
    bool init() override;

    void gameUpdate(float dt);
    void gameUpdatePerHalfSecond(float dt);
    void gameUpdatePerSecond(float dt);
    void gameUpdateTenSecond(float dt);
    void gameUpdateThirtySecond(float dt);
    void gameUpdatePerMinute(float dt);
    void gameUpdatePerFiveMinute(float dt);

#ifdef CASINO_DEVELOPER_TOOLS
private:
    // F12 opens the developer dashboard; F11 the slot debugger while a machine is open.
    void listenForDeveloperKeys();
#endif
};
