#pragma once

#include <functional>
#include <vector>

class UIReel;
namespace engine {
class Node;
namespace ui {
class Widget;
}  // namespace ui
}  // namespace engine

// One-cell reels laid out row by row in three columns (reel index i lies in column i mod 3), each
// column with its own stop button "Btn_stop_%d" (1 to 3). The reels stop column by column, and a
// column's button stops that column alone.
class ColumnReels {
public:
    static constexpr int kColumns = 3;
    // The stop sequences run under this tag on the machine's node (the frame's first-reel stop).
    static constexpr int kStopTag = 8;
    static constexpr float kColumnWait = 0.1f;
    static constexpr float kReelWait = 0.15f;
    static constexpr float kButtonReelWait = 0.05f;

    static int columnOf(int index) { return index % kColumns; }

    // The column buttons under `controls`, each calling `onColumn` (0 to 2) on the end of a touch.
    void bind(engine::ui::Widget* controls, std::function<void(int)> onColumn);
    // `runner` runs the stop sequences; the reels are not retained.
    void setReels(engine::Node* runner, std::vector<UIReel*> reels);

    // Every reel scrolling now: per column a wait of kColumnWait, then per reel kReelWait and its stop.
    void stopAllReel();
    // The column's scrolling reels kButtonReelWait apart, its button off; false when none scrolls.
    bool stopColumnReelByOrder(int column);

    // The buttons for the machine's state: in normal play off while auto-spin runs, else on only
    // while the reels spin (status 2); in free spins left as they are.
    void updateButtons(int freeSpinStatus, int autoSpinStatus, int buttonStatus);
    void setButtonEnabled(int column, bool enabled);
    engine::ui::Widget* button(int column) const;

    // The result is on its way: every reel has still to stop.
    void armStopCount() { _stopReelCount = static_cast<int>(_reels.size()); }
    // A reel (id from 1) stopped: the button of its column goes off when it is the column's last
    // row. True once every reel of the spin has stopped (and for every stop after that).
    bool onReelStopped(int reelId);
    int stopReelCount() const { return _stopReelCount; }

private:
    engine::Node* _runner = nullptr;
    std::vector<UIReel*> _reels;
    engine::ui::Widget* _buttons[kColumns] = {nullptr, nullptr, nullptr};
    int _stopReelCount = 0;
};
