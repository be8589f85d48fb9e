#pragma once

#include "slot/ui_pay_table.h"

namespace engine {
namespace ui {
class Text;
}
}  // namespace engine

// Chili's pay table: the generic one with a fourth page of text and a wider second description.
class UISlotChiliPayTable : public UIPayTable {
public:
    static UISlotChiliPayTable* create() { return engine::createWith<UISlotChiliPayTable>(); }
    UISlotChiliPayTable() { setPageCount(kMaxPages); }

    bool createUI() override;
    void updateUI() override;
    void setPage4();

    static constexpr int kPage4Text = 10037;

protected:
    float page1RichWidth(int panel) const override;

private:
    engine::ui::Text* _page4Content = nullptr;
};
