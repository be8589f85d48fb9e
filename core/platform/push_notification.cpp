/*
 * Turns the player's current state into local notifications and passes them to PlatformProxy, each
 * kind under its own id or id range. CheckNotification leads through the check methods, which read
 * the Player singleton and the external tables and work out a delay in seconds and a text. They
 * hand over through registerNotification, which drops a delay that is overdue or too large, so the
 * check methods need not test for that themselves. cancelAllNotification works from id numbers
 * alone and needs no record of what was scheduled.
 */
#include "core/platform/push_notification.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "core/platform/platform_proxy.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/string_table.h"
#include "core/util/global_time.h"
#include "core/util/money.h"

PushNotification* PushNotification::s_instance = nullptr;

namespace {

// These are string table ids; the text is looked up at scheduling time, so a reminder keeps the
// wording it had then.
constexpr int kReminderTitle = 803;
constexpr int kLobbyBonusText = 801;
constexpr int kJackpotText = 802;
constexpr int kGiftTitle = 1637;
constexpr int kGiftText = 1638;
constexpr int kJackpotReminders = 3;

// The gift kinds worth a reminder.
constexpr int kReminderGifts[] = {510, 528, 529, 534, 535, 543, 544, 545, 546, 547, 548};

// The jackpot stays 64-bit: a 32-bit copy would sort and print jackpots of 2^31 coins or more wrongly.
struct JackpotPair {
    int machineId;
    uint64_t jackpot;
};

// The comparison must stay strict, since std::sort requires that equal elements compare false both
// ways. Machines with equal jackpots may come out in either order.
bool sortJPOrder(const JackpotPair& a, const JackpotPair& b) { return a.jackpot > b.jackpot; }

// A negative conversion result counts as 0. A table date that converts to one therefore gives a
// delay of 0 or less in checkNormalPush and is not scheduled.
int64_t secondsOf(const GlobalTime& time) { return std::max<int64_t>(ConvertGlobalTimeToTimeT(time), 0); }

}  // namespace

PushNotification* PushNotification::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new PushNotification();
    }
    return s_instance;
}

void PushNotification::destroyInstance() {
    if (s_instance != nullptr) {
        s_instance->release();
        s_instance = nullptr;
    }
}

void PushNotification::CheckNotification() {
    if (Player::getInstance()->_notifications) {
        checkLobbyBonusPush();
        checkJackpotPush();
        checkGiftPush();
    }
    checkNormalPush();
}

void PushNotification::cancelAllNotification() {
    // The sweep runs over 2000 to 2055 whether or not an id is in use, which covers table rows 0
    // to 49 (2006 + 49 = 2055).
    for (int id = NOTIFICATION_FIRST_CANCELLED; id <= NOTIFICATION_LAST_SWEPT; ++id) {
        cancelNotification(static_cast<ENotificationType>(id));
    }
    // Table rows past the sweep would otherwise fire while the player is in the game.
    const auto& rows = ExternalTable<PushNotificationData>::getInstance()->_records;
    for (const auto& row : rows) {
        // Added in 64 bits so that a large row id cannot overflow before the range test. Row 60
        // gives 2066 and is cancelled here; row 10 gives 2016, which the sweep has already
        // handled.
        const int64_t id = int64_t{NOTIFICATION_TABLE_BASE} + row.first;
        if (id > NOTIFICATION_LAST_SWEPT && id <= INT_MAX) {
            cancelNotification(static_cast<ENotificationType>(id));
        }
    }
}

void PushNotification::registerNotification(ENotificationType id, int64_t delaySeconds, const std::string& title,
                                            const std::string& text) {
    // A bonus that fell due ten minutes ago arrives as -600 and ends here. The upper bound keeps
    // the cast to int below from changing the value.
    if (delaySeconds <= 0 || delaySeconds > INT_MAX) {
        return;
    }
    PlatformProxy::getInstance()->registerNotification(title, text, static_cast<int>(delaySeconds), id);
}

void PushNotification::cancelNotification(ENotificationType id) { PlatformProxy::getInstance()->cancelNotification(id); }

// If timer 200 lies 10000 seconds back and the VIP interval is 4 hours, the delay is 14400 - 10000
// = 4400 seconds. A bonus already due gives 0 or less, so no reminder is set.
void PushNotification::checkLobbyBonusPush() {
    registerNotification(NOTIFICATION_LOBBY_BONUS, Player::getInstance()->getNextBonusDeltaTime(),
                         safeGetStringData(kReminderTitle), safeGetStringData(kLobbyBonusText));
}

void PushNotification::checkJackpotPush() {
    Player* player = Player::getInstance();
    std::vector<JackpotPair> pairs;
    for (const auto& row : ExternalTable<SlotMachineData>::getInstance()->_records) {
        const SlotMachineInfo info = player->getSlotMachineInfo(row.first);
        // The threshold is exclusive: a jackpot of exactly 100000 gets no reminder.
        if (info.jackpot > kJackpotThreshold && info.jackpotEnable) {
            pairs.push_back(JackpotPair{row.first, info.jackpot});
        }
    }
    std::sort(pairs.begin(), pairs.end(), sortJPOrder);
    const int count = std::min<int>(kJackpotReminders, static_cast<int>(pairs.size()));
    for (int position = 0; position < count; ++position) {
        const SlotMachineData* machine = ExternalTable<SlotMachineData>::getRecordByID(pairs[position].machineId);
        // A skipped machine leaves a gap, because id and delay follow the position. Positions 0, 1
        // and 2 mean ids 2002, 2003 and 2004 after 21600, 43200 and 64800 seconds; without the
        // second, the third still uses 2004 and 64800.
        if (machine == nullptr) {
            continue;
        }
        const std::string text = composeStringData(safeGetStringData(kJackpotText),
                                                   safeGetStringData(machine->NameStringID),
                                                   GetMoneyFormat(pairs[position].jackpot));
        registerNotification(static_cast<ENotificationType>(NOTIFICATION_JACKPOT_FIRST + position),
                             (position + 1) * kJackpotDelayStep, safeGetStringData(kReminderTitle), text);
    }
}

void PushNotification::checkGiftPush() {
    // The first matching gift ends the search: there is a single gift id and the text names no
    // gift, so further matches would add nothing.
    for (const GiftData& gift : Player::getInstance()->getGiftData()) {
        if (std::find(std::begin(kReminderGifts), std::end(kReminderGifts), gift.infoID) !=
            std::end(kReminderGifts)) {
            registerNotification(NOTIFICATION_GIFT, kGiftDelay, safeGetStringData(kGiftTitle),
                                 safeGetStringData(kGiftText));
            return;
        }
    }
}

void PushNotification::checkNormalPush() {
    // Works on a copy, so cutting the seconds to a whole number leaves the running game clock with
    // its fraction.
    GlobalTime clock = Player::getInstance()->_gameTime;
    clock.second = static_cast<float>(static_cast<int>(clock.second));
    const int64_t now = secondsOf(clock);
    for (const auto& entry : ExternalTable<PushNotificationData>::getInstance()->_records) {
        const PushNotificationData& row = entry.second;
        // Rows whose moment has passed give a negative difference and are dropped by
        // registerNotification, so old rows may stay in the table.
        const int64_t when = secondsOf(MakeGlobalTime(row.Year, row.Month, row.Day, row.Hour, row.Minute));
        const int64_t id = int64_t{NOTIFICATION_TABLE_BASE} + row.ID;
        if (id > INT_MAX) {
            continue;
        }
        registerNotification(static_cast<ENotificationType>(id), when - now, safeGetStringData(row.TitleStringID),
                             safeGetStringData(row.TextStringID));
    }
}
