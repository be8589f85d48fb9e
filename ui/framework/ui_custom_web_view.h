#pragma once

#include <string>

#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class WebView;
class Widget;
}  // namespace ui
}  // namespace engine

// A web page inside the game (web payments, offer pages): a 4:3 page centred on the visible area
// with an exit button at its top-right corner, over a layout that catches the touches meant for
// the screen behind. Only http(s) pages load: the URL can come from a configuration table.
class UICustomWebView : public UIBasicUnit {
public:
    static UICustomWebView* create();
    UICustomWebView();

    // Keeps the URL, then opens the unit; a refused URL opens nothing.
    void openWithURL(const std::string& url);
    // Keeps the URL and, once the page exists, loads and shows it. False, keeping nothing, for a
    // URL that is not http(s).
    bool setURL(const std::string& url);

    bool createUI() override;
    void destroyUI() override {}
    void notifyCloseUI() override {}
    void updateUI() override {}

    engine::ui::WebView* getWebView() const { return _webView; }
    engine::ui::Widget* getLayout() const { return _layout; }
    const std::string& getURL() const { return _url; }

    // The page's height in visible heights, and its width to height.
    static constexpr float kPageHeightShare = 0.9f;
    static constexpr float kPageAspect = 4.0f / 3.0f;

private:
    void touchExit();

    engine::ui::Widget* _layout = nullptr;
    engine::ui::WebView* _webView = nullptr;
    std::string _url;
};
