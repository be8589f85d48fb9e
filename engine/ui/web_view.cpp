/*
 * Runs the load cycle of a web view: requests, history and callbacks. Every kind of load goes
 * through request(), which notes the URL and schedules finishPendingLoad(); that step asks the
 * should-start callback, updates the history and reports the result. Callers therefore get no load
 * callback from inside loadURL() itself. A history index of -1 means that nothing has been loaded
 * yet.
 */
#include "engine/ui/web_view.h"

namespace engine {
namespace ui {

namespace {
const char* const kLoadKey = "WebView.load";
}  // namespace

WebView::WebView() = default;
WebView::~WebView() = default;

WebView* WebView::create() { return createWith<WebView>(); }

bool WebView::init() {
    Widget::init();
    return true;
}

void WebView::loadURL(const std::string& url) { request(url, -1); }

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    html_ = html;
    request(baseURL.empty() ? "about:blank" : baseURL, -1);
}

void WebView::loadFile(const std::string& fileName) { request(fileName, -1); }

// Passes the current index as the target, so reloading adds no history entry.
void WebView::reload() {
    if (historyIndex_ >= 0) {
        request(history_[static_cast<std::size_t>(historyIndex_)], historyIndex_);
    }
}

void WebView::goBack() {
    if (canGoBack()) {
        request(history_[static_cast<std::size_t>(historyIndex_ - 1)], historyIndex_ - 1);
    }
}

void WebView::goForward() {
    if (canGoForward()) {
        request(history_[static_cast<std::size_t>(historyIndex_ + 1)], historyIndex_ + 1);
    }
}

void WebView::stopLoading() {
    pending_ = false;
    if (isScheduled(kLoadKey)) {
        unschedule(kLoadKey);
    }
}

// A target of -1 asks for a new history entry. A second request before the scheduled step replaces
// the first, which stays in loadedURLs_ but never reaches the callbacks.
void WebView::request(const std::string& url, int historyTarget) {
    url_ = url;
    loadedURLs_.push_back(url);
    pending_ = true;
    pendingURL_ = url;
    pendingHistoryTarget_ = historyTarget;
    if (!isScheduled(kLoadKey)) {
        scheduleOnce([this](float) { finishPendingLoad(); }, 0.0f, kLoadKey);
    }
}

void WebView::finishPendingLoad() {
    if (!pending_) {
        return;
    }
    // A callback may release the last outside reference to this view.
    RefPtr<WebView> keepAlive(this);
    // Cleared before the callbacks, so that a load started inside one stays pending for its own
    // step.
    pending_ = false;
    std::string url = pendingURL_;
    int target = pendingHistoryTarget_;
    if (shouldStart_) {
        // Called through a copy, since the callback may replace the member while it runs.
        ccWebViewShouldStartCallback shouldStart = shouldStart_;
        if (!shouldStart(this, url)) {
            if (didFail_) {
                ccWebViewCallback didFail = didFail_;
                didFail(this, url);
            }
            return;
        }
    }
    if (target >= 0 && target < static_cast<int>(history_.size())) {
        historyIndex_ = target;
    } else {
        // A new page drops everything ahead of the current one: with a, b, c and the index at b,
        // loading d leaves a, b, d and the index at 2.
        history_.resize(static_cast<std::size_t>(historyIndex_ + 1));
        history_.push_back(url);
        historyIndex_ = static_cast<int>(history_.size()) - 1;
    }
    if (didFinish_) {
        ccWebViewCallback didFinish = didFinish_;
        didFinish(this, url);
    }
}

void WebView::receiveJSCallback(const std::string& url) {
    if (jsCallback_) {
        ccWebViewCallback callback = jsCallback_;
        callback(this, url);
    }
}

std::string WebView::getCurrentURL() const {
    return historyIndex_ >= 0 ? history_[static_cast<std::size_t>(historyIndex_)] : std::string();
}

Widget* WebView::createCloneInstance() { return WebView::create(); }

// Settings and callbacks are copied, but not the URL, history or pending load, so a clone starts
// empty.
void WebView::copySpecialProperties(Widget* model) {
    auto* view = dynamic_cast<WebView*>(model);
    if (!view) {
        return;
    }
    scalesPageToFit_ = view->scalesPageToFit_;
    bounces_ = view->bounces_;
    javascriptScheme_ = view->javascriptScheme_;
    shouldStart_ = view->shouldStart_;
    didFinish_ = view->didFinish_;
    didFail_ = view->didFail_;
    jsCallback_ = view->jsCallback_;
}

}  // namespace ui
}  // namespace engine
