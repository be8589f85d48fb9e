#pragma once

#include <string>
#include <vector>

#include "core/player/player_records.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

// The purchases credited outside the store, newest first, one per touch (UI tag 54); after the
// last, the server is told which of them were shown.
class UIPaymentNotice : public UIBasicUnit {
public:
    static constexpr const char* kLayoutFile = "GUI/SharedUI/Message2.ExportJson";

    static UIPaymentNotice* create();
    UIPaymentNotice();

    bool createUI() override;
    void destroyUI() override;
    void updateUI() override;
    void notifyCloseUI() override;

    void setTitleText(const std::string& text);
    void setContentText(const PaymentNoticeData& notice);
    void onTouchButton();

    engine::ui::Widget* getRoot() const { return _root; }

private:
    engine::ui::Widget* _root = nullptr;
    engine::ui::Text* _content = nullptr;
    engine::ui::Text* _title = nullptr;
    std::vector<PaymentNoticeData> _toShow;
    // The ids of the notices this opening took, in list order: those the read request names.
    std::vector<int> _shownIDs;
};
