#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/ref.h"
#include "engine/ui/layout.h"

namespace engine {
namespace spine {
class SkeletonAnimation;
}
namespace ui {
class ActionObject;
class LoadingBar;
class Text;
class TextBMFont;
}  // namespace ui
}  // namespace engine

// One poster of the lobby's row: the picture or skeleton of a machine (or of the VIP-room entrance)
// with its jackpot, owed free spins, contest badge, level lock, or download button and progress. The
// lobby decides its state and forwards the touches of "gameEntrance" back to itself; the poster
// drives its own download (3 -> 4 -> 1).
class UILobbySlotCom : public engine::ui::Layout {
public:
    enum ESlotComState : int {
        SLOTCOM_CLOSED = 0,
        SLOTCOM_OPEN = 1,
        SLOTCOM_OPEN_LOOK = 2,
        SLOTCOM_NEED_DOWNLOAD = 3,
        SLOTCOM_DOWNLOADING = 4,
        SLOTCOM_LOCKED = 5,
        SLOTCOM_GREY = 6,
    };
    using TouchHandler = std::function<void(UILobbySlotCom*, engine::ui::Widget::TouchEventType)>;

    static UILobbySlotCom* create();
    ~UILobbySlotCom() override;
    bool init() override;
    void update(float dt) override;

    // Keeps the lobby row and builds the poster's picture from it.
    void setSlotComID(int rowId);
    void setComState(ESlotComState state, int level);
    // Restarts the slow count-up towards v unless v is the target already or a small rise of it.
    void setJackpot(uint64_t value);
    void setJackpotEnable(bool enable);
    void setFreeSpin(int count);
    void setContestEnable(bool enable);
    void setTouchedState(bool pressed);
    void startDownload();
    void setTouchHandler(TouchHandler handler) { _touchHandler = std::move(handler); }

    ESlotComState getComState() const { return _state; }
    int getRowId() const { return _rowId; }
    engine::spine::SkeletonAnimation* getSkeleton() const { return _skeleton; }
    engine::ui::Widget* getEntrance() const { return _entrance; }
    uint64_t getJackpotTarget() const { return _jackpotTarget; }

    static constexpr const char* kLayoutFile = "GUI/UILobby/UIlobby_SlotComponent.ExportJson";
    static constexpr int kPressActionTag = 100;
    static constexpr const char* kStandby = "standby";

private:
    void setSlotSpriteIcon(int posterNumber);
    void addSkeleton(const std::string& base);
    void cullSkeleton();

    engine::ui::Widget* _component = nullptr;
    ESlotComState _state = SLOTCOM_CLOSED;
    int _rowId = 0;
    engine::ui::Layout* _entrance = nullptr;
    engine::ui::Widget* _contest = nullptr;
    engine::ui::Widget* _jackpot = nullptr;
    engine::ui::TextBMFont* _jackpotText = nullptr;
    engine::ui::Widget* _lock = nullptr;
    engine::ui::Text* _levelText = nullptr;
    engine::ui::Widget* _freeSpin = nullptr;
    engine::ui::Text* _freeSpinCount = nullptr;
    engine::ui::Text* _freeSpinText = nullptr;
    engine::ui::Widget* _download = nullptr;
    engine::ui::LoadingBar* _downloadBar = nullptr;
    engine::ui::Text* _downloadPercent = nullptr;
    engine::Vec2 _entrancePosition;
    engine::RefPtr<engine::ui::ActionObject> _timelines[3];
    engine::spine::SkeletonAnimation* _skeleton = nullptr;
    int _posterType = 1;
    uint64_t _jackpotTarget = 0;
    bool _skeletonCleared = true;
    TouchHandler _touchHandler;
};
