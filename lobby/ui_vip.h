#pragma once

#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class ImageView;
class LoadingBar;
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

// The VIP status window (tag 503, from the top bar's VIP card): the player's card and the next
// one, a points bar towards the next level and the benefits of levels 2 to 7. It is rebuilt from
// the player model on each open; a non-permanent level that has run out asks for fresh player
// data, whose reply redraws the open window.
class UIVip : public UIBasicUnit {
public:
    static UIVip* create();
    UIVip();
    ~UIVip() override;

    void destroyUI() override {}
    void notifyOpenUI() override;
    void notifyCloseUI() override;
    void updateUI() override;
    bool createUI() override;

    void setStatus(int level);
    void setVipPoint(int level, int points);
    void setDetailFocus(int level);
    void setDetail();
    // Whether the player's VIP level has run out (never for a permanent level).
    static bool isExpired();

    static constexpr const char* kLayoutFile = "GUI/UIVIP/UIVIP.ExportJson";
    static constexpr int kBarActionTag = 0;
    static constexpr float kBarSeconds = 1.5f;
    static constexpr int kBenefitRows = 6;

private:
    engine::ui::Widget* _root = nullptr;
    engine::ui::Widget* _exitButton = nullptr;
    engine::ui::ImageView* _card = nullptr;
    engine::ui::ImageView* _nextCard = nullptr;
    engine::ui::Text* _text09 = nullptr;
    engine::ui::Text* _text10 = nullptr;
    engine::ui::Text* _text11 = nullptr;
    engine::ui::Text* _text12 = nullptr;
    engine::ui::Widget* _arrow1 = nullptr;
    engine::ui::Widget* _arrow2 = nullptr;
    engine::ui::LoadingBar* _bar = nullptr;
    engine::ui::Widget* _barHead = nullptr;
    engine::ui::Text* _pointsText = nullptr;
    engine::ui::Text* _rows[kBenefitRows][8] = {};
    engine::ui::Widget* _buyButton = nullptr;
    engine::ui::Widget* _focus = nullptr;
    float _columnX[kBenefitRows] = {};
    engine::ui::Widget* _maxPanel = nullptr;
    engine::ui::Text* _maxText = nullptr;
};
