#pragma once

#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class Widget;
}  // namespace ui
}  // namespace engine

// The offer to a guest to connect the account to Facebook (UI tag 29): opens in place of the
// screens that need a Facebook login. Connecting starts the platform's login under the loading
// overlay and closes the offer; what follows a login belongs to the login flow.
class UIConnectFBBenefit : public UIBasicUnit {
public:
    static constexpr const char* kLayoutFile = "GUI/SharedUI/ConnectWithFBBenefit.ExportJson";

    static UIConnectFBBenefit* create();
    UIConnectFBBenefit();

    bool createUI() override;
    void destroyUI() override {}

    void touchConnectFB();
    void touchLater();
    engine::ui::Widget* getRoot() const { return _root; }

private:
    engine::ui::Widget* _root = nullptr;
};

// The offer after the server refused a guest's purchase (UI tag 39, codes 2019 and 2020). It stays
// open under the loading overlay while the login runs.
class UICBGuestPurchase : public UIBasicUnit {
public:
    static constexpr const char* kLayoutFile = "GUI/SharedUI/CBGuestPurchase.ExportJson";

    static UICBGuestPurchase* create();
    UICBGuestPurchase();

    bool createUI() override;
    void destroyUI() override {}

    void touchConnectFB();
    void touchLater();
    engine::ui::Widget* getRoot() const { return _root; }

private:
    engine::ui::Widget* _root = nullptr;
};
