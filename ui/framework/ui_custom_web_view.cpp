/*
 * Shows a web page in a pop-up. A URL first passes the scheme check in setURL and is stored; it
 * loads at once if the web view exists, otherwise when createUI builds the view. The exit button
 * hides the page and closes the unit, and the next accepted URL makes the page visible again.
 */
#include "ui/framework/ui_custom_web_view.h"

#include "core/util/url_text.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/ui/ui_helper.h"
#include "engine/ui/web_view.h"
#include "engine/ui/widget.h"

using namespace engine;

namespace {

constexpr const char* kLayoutFile = "GUI/SharedUI/WebView.ExportJson";
constexpr int kPageLocalZ = 1;
constexpr int kPageZ = 100;
constexpr int kExitZ = 10;
// From the page's top-right corner.
const Vec2 kExitOffset(50.0f, -10.0f);

}  // namespace

UICustomWebView* UICustomWebView::create() { return createWith<UICustomWebView>(); }

UICustomWebView::UICustomWebView() {
    _layerKind = UILAYER_POPUP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

void UICustomWebView::openWithURL(const std::string& url) {
    if (setURL(url)) {
        openUI();
    }
}

bool UICustomWebView::setURL(const std::string& url) {
    if (!isWebUrl(url)) {
        // Never the URL itself: shop pages carry the login token.
        const std::string scheme = urlScheme(url);
        log("UICustomWebView: refused a page of scheme \"%s\"", scheme.empty() ? "(none)" : scheme.c_str());
        return false;
    }
    // Stored even while there is no view, because createUI reads it from here.
    _url = url;
    if (_webView != nullptr) {
        _webView->loadURL(_url);
        // touchExit hides the view itself, so without this a page opened again would stay
        // invisible.
        _webView->setVisible(true);
    }
    return true;
}

bool UICustomWebView::createUI() {
    _layout = loadLayoutUnderMainNode(kLayoutFile);
    if (_layout == nullptr) {
        return false;
    }
    _layout->setVisible(true);
    _layout->setTouchEnabled(true);

    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    const Vec2 origin = director->getVisibleOrigin();
    const Vec2 centre = origin + Vec2(visible.width / 2.0f, visible.height / 2.0f);
    // The width follows from the height alone: a visible height of 1000 gives a page 900 high and
    // 1200 wide.
    const float pageHeight = visible.height * kPageHeightShare;
    const Size page(pageHeight * kPageAspect, pageHeight);

    _webView = ui::WebView::create();
    // The layout may be built before a URL is set; the view then stays blank until setURL loads
    // one.
    if (!_url.empty()) {
        _webView->loadURL(_url);
    }
    _webView->setAnchorPoint(Vec2(0.5f, 0.5f));
    _webView->setPosition(centre);
    _webView->setContentSize(page);
    _webView->setScalesPageToFit(true);
    _webView->setLocalZOrder(kPageLocalZ);
    _mainNode->addChild(_webView, kPageZ);
    _mainNode->setVisible(true);

    if (ui::Widget* exit = ui::Helper::seekWidgetByName(_layout, "ExitButton")) {
        exit->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::ENDED) {
                touchExit();
            }
        });
        // Centre plus half the page is its top-right corner. For a page of 1200 by 900 the button
        // lands at (650, 440) from the centre.
        exit->setPosition(centre + Vec2(page.width / 2.0f, page.height / 2.0f) + kExitOffset);
        exit->setLocalZOrder(kExitZ);
    }
    return true;
}

void UICustomWebView::touchExit() {
    if (_webView != nullptr) {
        _webView->setVisible(false);
    }
    closeUI();
}
