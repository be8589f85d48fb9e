#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/widget.h"

namespace engine {
namespace ui {

// An embedded browser. Headless it shows nothing: it records what it was asked to show and plays
// the page's answers one frame later.
//
// Every request (loadURL, loadHTMLString, loadFile, reload, goBack, goForward) is recorded:
// getLoadedURLs lists the addresses asked for, in order, an HTML string counting as its base URL
// ("about:blank" without one). The request becomes the pending load, replacing one not yet started. At the
// next frame while the view is in the running scene: the should-start callback is asked (no callback means
// yes); on yes the page becomes the current one (added to the history, cutting off pages ahead of it) and the
// did-finish callback is told its address; on no the did-fail callback is told instead and nothing else
// changes. stopLoading drops the pending load; reload loads the current page again without a new history
// entry; goBack and goForward load the neighbours in the history. getURL is the address last asked
// for, shown or not.
class WebView : public Widget {
public:
    using ccWebViewCallback = std::function<void(WebView* sender, const std::string& url)>;
    using ccWebViewShouldStartCallback = std::function<bool(WebView* sender, const std::string& url)>;

    WebView();
    ~WebView() override;
    static WebView* create();
    bool init() override;

    void loadURL(const std::string& url);
    void loadHTMLString(const std::string& html, const std::string& baseURL = "");
    void loadFile(const std::string& fileName);
    void stopLoading();
    void reload();
    bool canGoBack() const { return historyIndex_ > 0; }
    bool canGoForward() const { return historyIndex_ + 1 < static_cast<int>(history_.size()); }
    void goBack();
    void goForward();
    // Recorded, nothing runs.
    void evaluateJS(const std::string& js) { evaluatedScripts_.push_back(js); }
    const std::vector<std::string>& getEvaluatedScripts() const { return evaluatedScripts_; }
    void setJavascriptInterfaceScheme(const std::string& scheme) { javascriptScheme_ = scheme; }
    const std::string& getJavascriptInterfaceScheme() const { return javascriptScheme_; }

    void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }
    bool isScalesPageToFit() const { return scalesPageToFit_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool isBounces() const { return bounces_; }

    void setOnShouldStartLoading(const ccWebViewShouldStartCallback& callback) { shouldStart_ = callback; }
    void setOnDidFinishLoading(const ccWebViewCallback& callback) { didFinish_ = callback; }
    void setOnDidFailLoading(const ccWebViewCallback& callback) { didFail_ = callback; }
    void setOnJSCallback(const ccWebViewCallback& callback) { jsCallback_ = callback; }
    // The page calling back into the game through the interface scheme (tests play the page).
    void receiveJSCallback(const std::string& url);

    // ---- what was asked for ----
    const std::string& getURL() const { return url_; }
    const std::vector<std::string>& getLoadedURLs() const { return loadedURLs_; }
    // The last HTML string given ("" when none).
    const std::string& getHTMLString() const { return html_; }
    // The page shown now ("" before any finished).
    std::string getCurrentURL() const;
    bool isLoading() const { return pending_; }

    std::string getDescription() const override { return "WebView"; }

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    void request(const std::string& url, int historyTarget);
    void finishPendingLoad();

    std::string url_;
    std::string html_;
    std::vector<std::string> loadedURLs_;
    std::vector<std::string> history_;
    int historyIndex_ = -1;
    std::vector<std::string> evaluatedScripts_;
    std::string javascriptScheme_;
    bool scalesPageToFit_ = false;
    bool bounces_ = true;

    bool pending_ = false;
    std::string pendingURL_;
    // -1: a new page; otherwise the history entry it shows again.
    int pendingHistoryTarget_ = -1;

    ccWebViewShouldStartCallback shouldStart_;
    ccWebViewCallback didFinish_;
    ccWebViewCallback didFail_;
    ccWebViewCallback jsCallback_;
};

}  // namespace ui
}  // namespace engine
