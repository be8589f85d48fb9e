#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/types.h"

namespace engine {
namespace ui {
class TextBMFont;
}
}  // namespace engine

// What every machine does to queue a result window after its last reel stops, so the machines
// call these instead of repeating the steps. They take the few reply values each window needs;
// the machine queues them in the order jackpot, five of a kind, big win, ..., level up.

// Seconds a big win of `level` stays open during auto-spin: 5, 9 and 13 s for levels 1 to 3.
float bigWinAutoCloseDelay(int level);

// The big win of the reply's win record, counting the machine's win label up with it.
void queueBigWin(uint64_t winCoin, int winLevel, engine::ui::TextBMFont* machineWinLabel, bool autoSpin);

// The five of a kind of the reply's win record, shown from the machine's folder at its symbol size.
void queueFiveOfAKind(const std::string& machineFolder, int symbolId, const engine::Size& symbolSize,
                      bool autoSpin);

// The jackpot won (the reply's "jp" "winnings"); a negative amount counts as 0.
void queueJackpot(int64_t winnings);

// The level-up of the reply's level-up record: award money plus award Facebook money (a negative
// sum counts as 0) and the VIP points. `replyBalances`: the player's balance count when the reply
// was handled (the server credited the award then); by default the count now.
void queueLevelUp(int64_t awardMoney, int64_t awardFacebookMoney, int awardVipPoint, bool autoSpin,
                  std::optional<uint64_t> replyBalances = std::nullopt);
