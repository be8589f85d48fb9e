#pragma once

#include <cstdint>

#include "engine/base/types.h"

namespace engine {
class Node;
namespace ui {
class Layout;
class LoadingBar;
class Text;
class TextBMFont;
class Widget;
}  // namespace ui
}  // namespace engine
class UITypesettingScrollView;

// What the lobby and the VIP room share about their rows of machine posters.
namespace posters {

constexpr float kJackpotCountTime = 1800.0f;

// Puts a flowing scroll view in the place of the layout's "Slot_ScrollView" (same size, position,
// z order and direction) and removes the layout's one; null when the layout has none.
UITypesettingScrollView* replaceScrollView(engine::ui::Widget* root);

// Loads a poster's component file into `holder` (z 1), sized and anchored as the component, neither
// taking touches; null when the file does not load.
engine::ui::Widget* loadComponent(engine::ui::Layout* holder, const char* file);

// Sizes and places a new poster in its row: the first row's poster widened by `firstMargin` (its
// content moved right by as much), layout 1 at half scale, others a little taller.
void placePoster(engine::ui::Widget* poster, int rowId, int layout, float firstMargin);

// Five machines of the machine table at a time, in descending id, with one idle tick after the
// last batch.
class MachineSync {
public:
    void tick();

private:
    int _index = 0;
};

// Restarts the slow count-up of a poster's jackpot towards `value`, from 90 % of it, unless it is
// the target already or a small rise of it; `target` keeps the target.
void countJackpot(engine::ui::TextBMFont* text, uint64_t& target, uint64_t value);
// The owed free spins, shown on an open poster only.
void showFreeSpins(engine::ui::Widget* badge, engine::ui::Text* count, int spins, bool open);
void showContest(engine::ui::Widget* badge, bool enable);

enum class DownloadStart { Present, Started, Refused };
// Starts a machine's download with the player's toasts.
DownloadStart startDownload(int downloadId);
// One frame of a running download on its bar; true, with the player told, once it has finished.
bool stepDownload(int downloadId, engine::ui::LoadingBar* bar, engine::ui::Text* percentText);

}  // namespace posters
