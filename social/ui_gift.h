#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/types.h"
#include "social/social_common.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class Button;
class Layout;
class ListView;
class Widget;
}  // namespace ui
}  // namespace engine
struct GiftData;

// The gifts screen (UI tag 508): a send-gift page (coin sending for Facebook players, the
// Facebook connection for guests) and the inbox of the player model's gifts, collected one by
// one, with a coin sent back, or all coin gifts at once. Row i shows gift i and is filled every
// time the list changes. The "+amount" floats once the collect reply confirms the gifts.
class UIGift : public UIBasicUnit {
public:
    static constexpr const char* kLayoutFile = "GUI/UIGift/UIGift.ExportJson";
    static constexpr const char* kRowFile = "GUI/UIGift/UIGift_InboxWindow.ExportJson";

    static UIGift* create();
    UIGift();
    ~UIGift() override;

    bool createUI() override;
    void destroyUI() override;
    void notifyOpenUI() override;
    void updateUI() override;
    void notifyCloseUI() override;
    void Update(float dt) override;
    void UpdatePerSecond(float dt) override;
    void onDispatchResponse(const std::string& command, const std::string& body) override;

    void updateGift();
    engine::ui::Widget* getGiftCom(int index);
    void updateGiftCom(int index, engine::ui::Widget* row);

    void onTouchPageButton(int page);
    void onTouchExitButton();
    void onTouchSendCoinButton();
    void onTouchInviteButton();
    void onTouchConnectFacebookButton();
    void onTouchCollectGiftButton(int tag);
    void onTouchCollectAndGiftBackButton(int tag);
    void onTouchCollectAllCoin();

    engine::ui::Widget* getRoot() const { return _root; }
    size_t rowCount() const { return _rows.size(); }
    size_t pendingCount() const { return _pending.size(); }

private:
    struct Row {
        engine::ui::Widget* widget = nullptr;  // owned by the list view
        social::PhotoSlot photo;
    };
    // A touched gift waiting for the collect reply.
    struct Pending {
        int uniqueID = 0;
        uint64_t amount = 0;
        engine::Vec2 position;
    };

    bool isPending(int uniqueID) const;
    void collect(const std::vector<const GiftData*>& gifts, bool onekey, const engine::Vec2& position);
    void floatCollected(const std::string& body);

    engine::ui::Widget* _root = nullptr;
    std::vector<engine::ui::Button*> _tabs;
    std::vector<engine::ui::Layout*> _pages;
    engine::ui::Widget* _items = nullptr;
    engine::ui::Widget* _noItems = nullptr;
    engine::ui::Widget* _inboxGuest = nullptr;
    engine::ui::Widget* _sendGuest = nullptr;
    engine::ui::Widget* _facebookLogin = nullptr;
    engine::ui::Widget* _ball = nullptr;
    engine::ui::Widget* _collectAll = nullptr;
    engine::ui::ListView* _list = nullptr;
    std::vector<Row> _rows;
    std::vector<Pending> _pending;
    int _cursor = 0;
};
