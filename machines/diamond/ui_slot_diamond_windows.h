#pragma once

#include <functional>
#include <vector>

#include "machines/frames/art_pay_table.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
class FiniteTimeAction;
namespace ui {
class Widget;
class TextBMFont;
class ImageView;
}  // namespace ui
}  // namespace engine

enum EDiamondWinningType { DIAMOND_FEVER_START = 0, DIAMOND_FEVER_COUNT = 1, DIAMOND_OVERALL = 2 };

// The Diamond machine's result pop-up of its fever games and overall wins. The machine clears and
// writes the settings, appends the segments in its order (a fever start, an overall win, the
// fever spin's number) and queues the window, which plays them one after the other and closes.
class UISlotDiamondFeverGameStart : public UIBasicUnit {
public:
    static constexpr int kMachineId = 12;
    static constexpr int kCloseTag = 1;
    static constexpr int kOpenEffect = 5105;
    static constexpr const char* kLayout =
        "GUI/UISlot_DL_Machine0012_Diamond/UISlot_DL_Machine0012_DiamondMachine_Winnings.ExportJson";

    // The sprite frames of a fever game (3 to 5) and of an overall row (134 to 146); null elsewhere.
    static const char* feverGamePicture(int gameId);
    static const char* overallTitle(int overallId);
    static const char* overallSymbol(int overallId);

    static UISlotDiamondFeverGameStart* create() { return engine::createWith<UISlotDiamondFeverGameStart>(); }
    UISlotDiamondFeverGameStart();
    ~UISlotDiamondFeverGameStart() override;

    bool createUI() override;
    void destroyUI() override;
    void notifyOpenUI() override;
    void updateUI() override;
    void notifyCloseUI() override;

    // Appends one segment; the window is not opened.
    void setUIKind(EDiamondWinningType kind);
    // Every setting back to nothing, the segments dropped.
    void clearSettings();
    void onTouchCloseUIListener();
    void setCloseCallback(std::function<void()> callback) { _closeCallback = std::move(callback); }

    // ---- settings the machine writes ----
    float _kindTime[3] = {0.0f, 0.0f, 0.0f};
    int _feverSpinNumber = 0;
    int _feverGameId = 0;
    int _overallId = 0;
    int _curKind = DIAMOND_FEVER_COUNT;
    bool _hasSegments = false;
    int _unused1 = 0;
    int _unused2 = 0;

    // ---- inspection ----
    engine::ui::Widget* getRoot() const { return _root; }
    engine::ui::Widget* getFeverPanel() const { return _feverPanel; }
    engine::ui::Widget* getAllPanel() const { return _allPanel; }
    engine::ui::TextBMFont* getCountText() const { return _countText; }
    engine::ui::Widget* getFeverHolder() const { return _feverHolder; }
    engine::ui::Widget* getAllHolder() const { return _allHolder; }
    std::size_t segmentSteps() const { return _segments.size(); }

private:
    void setUIVisble();

    engine::ui::Widget* _root = nullptr;
    engine::ui::Widget* _feverPanel = nullptr;
    engine::ui::Widget* _allPanel = nullptr;
    engine::ui::TextBMFont* _countText = nullptr;
    engine::ui::Widget* _feverHolder = nullptr;
    engine::ui::Widget* _allHolder = nullptr;
    std::vector<engine::FiniteTimeAction*> _segments;  // retained
    std::function<void()> _closeCallback;
};

// The Diamond machine's pay table: five pages of art.
class UISlotDiamondPayTable : public UIArtPayTable {
public:
    static constexpr const char* kLayout =
        "GUI/UISlot_DL_Machine0012_Diamond/UISlot_DL_Machine0012_DiamondMachine_Paytable.ExportJson";
    static constexpr int kPages = 5;

    static PayTablePagerNames pagerNames() {
        PayTablePagerNames names;
        names.pageFormat = "Page_%d";
        return names;
    }
    static UISlotDiamondPayTable* create() { return engine::createWith<UISlotDiamondPayTable>(); }
    UISlotDiamondPayTable() : UIArtPayTable(kLayout, kPages, pagerNames()) {}
};
