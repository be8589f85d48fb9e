#pragma once

#include <memory>

#include "core/platform/purchase_records.h"

// What the Java side's reports do in the game. The exported entry points convert their arguments
// and run these on the main thread, which the game's state needs since it has no locks.
class PlatformCallbacks {
public:
    virtual ~PlatformCallbacks() = default;

    // The callbacks in use: the game's own unless a test has put others in place.
    static PlatformCallbacks* getInstance();
    // Null puts the game's own back.
    static void setInstance(std::unique_ptr<PlatformCallbacks> callbacks);

    virtual void facebookLoginOnSuccess();
    virtual void facebookLoginFail();
    // A finished Facebook invitation; only a successful one is reported to the server.
    virtual void facebookInviteFriend(bool success);
    // A completed purchase, and one the store delivers again.
    virtual void requestPurchase(const GooglePurchaseRequestData& purchase);
    virtual void requestPurchaseResend(const GooglePurchaseRequestData& purchase);
    // The player confirmed the exit dialog: the game stops.
    virtual void confirmExitGame();
};
