#pragma once

#include <cstdint>
#include <string>

#include "engine/base/ref.h"

// The ids of the local notifications, as the platform sees them.
enum ENotificationType : int {
    NOTIFICATION_FIRST_CANCELLED = 2000,
    NOTIFICATION_LOBBY_BONUS = 2001,
    NOTIFICATION_JACKPOT_FIRST = 2002,  // 2002 to 2004, largest jackpot first
    NOTIFICATION_GIFT = 2005,
    NOTIFICATION_TABLE_BASE = 2006,  // plus the row id of the "PushNotification" table
    NOTIFICATION_LAST_SWEPT = 2055,
};

// Reminders shown by the phone while the game is in the background: scheduled through the
// platform when the app leaves, cancelled when it comes back. Holds no state between the two.
class PushNotification : public engine::Ref {
public:
    static PushNotification* getInstance();
    static void destroyInstance();

    // The app goes to the background: the player's reminders when the switch is on, then the
    // dated table rows whatever it says.
    void CheckNotification();
    // The app is back: every id the game may have scheduled.
    void cancelAllNotification();

    // Only a delay above 0 that fits the platform's int is scheduled.
    void registerNotification(ENotificationType id, int64_t delaySeconds, const std::string& title,
                              const std::string& text);
    void cancelNotification(ENotificationType id);

    void checkLobbyBonusPush();
    void checkJackpotPush();
    void checkGiftPush();
    void checkNormalPush();

    // The delays of the three jackpot reminders are (position + 1) times this.
    static constexpr int64_t kJackpotDelayStep = 21600;
    static constexpr int64_t kGiftDelay = 60;
    static constexpr uint64_t kJackpotThreshold = 100000;

private:
    PushNotification() = default;

    static PushNotification* s_instance;
};
