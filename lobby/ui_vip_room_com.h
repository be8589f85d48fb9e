#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/ref.h"
#include "engine/ui/layout.h"

namespace engine {
namespace ui {
class ActionObject;
class ImageView;
class LoadingBar;
class Text;
class TextBMFont;
}  // namespace ui
}  // namespace engine

// One poster of the VIP room: the machine's VIP-room picture with its jackpot, owed free spins
// and contest badge, a fence with the required level's card while the player's level is too low,
// or the download button and progress. The room decides its state and gets its touches; the
// poster drives its own download (3 -> 4 -> 1) and rests its timelines while off screen.
class UIVIPRoomCom : public engine::ui::Layout {
public:
    enum ESlotComState : int {
        SLOTCOM_FENCE = 0,
        SLOTCOM_OPEN = 1,
        SLOTCOM_VIP_LOCKED = 2,
        SLOTCOM_NEED_DOWNLOAD = 3,
        SLOTCOM_DOWNLOADING = 4,
        SLOTCOM_FENCE_LOOK = 5,
        SLOTCOM_GREY = 6,
    };
    using TouchHandler = std::function<void(UIVIPRoomCom*, engine::ui::Widget::TouchEventType)>;

    static UIVIPRoomCom* create();
    ~UIVIPRoomCom() override;
    bool init() override;
    void update(float dt) override;

    void setSlotComID(int rowId);
    void setComState(ESlotComState state);
    void setLimitVIP(int level);
    void setJackpot(uint64_t value);
    void setFreeSpin(int count);
    void setContestEnable(bool enable);
    void setTouchedState(bool pressed);
    void startDownload();
    void setTouchHandler(TouchHandler handler) { _touchHandler = std::move(handler); }

    ESlotComState getComState() const { return _state; }
    int getRowId() const { return _rowId; }
    engine::ui::Widget* getPoster() const { return _poster; }
    uint64_t getJackpotTarget() const { return _jackpotTarget; }
    bool areTimelinesStopped() const { return _timelinesStopped; }

    static constexpr const char* kLayoutFile = "GUI/UIVipRoom/UIVipRoom_SlotComponent.ExportJson";
    static constexpr int kPressActionTag = 100;
    static constexpr int kTimelineCount = 4;

private:
    void cullTimelines();

    engine::ui::Widget* _component = nullptr;
    ESlotComState _state = SLOTCOM_FENCE;
    int _rowId = 0;
    engine::ui::Widget* _poster = nullptr;
    engine::ui::ImageView* _picture = nullptr;
    engine::ui::TextBMFont* _jackpotText = nullptr;
    engine::ui::Widget* _contest = nullptr;
    engine::ui::Widget* _fence = nullptr;
    engine::ui::ImageView* _fenceCard = nullptr;
    engine::ui::Widget* _freeSpin = nullptr;
    engine::ui::Text* _freeSpinCount = nullptr;
    engine::ui::Text* _freeSpinText = nullptr;
    engine::ui::Widget* _download = nullptr;
    engine::ui::LoadingBar* _downloadBar = nullptr;
    engine::ui::Text* _downloadPercent = nullptr;
    engine::RefPtr<engine::ui::ActionObject> _timelines[kTimelineCount];
    uint64_t _jackpotTarget = 0;
    bool _timelinesStopped = false;  // init plays them
    TouchHandler _touchHandler;
};
