#pragma once

#include <string>
#include <vector>

#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class CheckBox;
class ListView;
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

// The developer dashboard (developer builds only): the texture cache's report, the frame time, a
// log whose lines go to the clipboard when touched, the frame-rate display switch and a button
// that opens every pop-up offer. A free part at z 61, kept cached so that its log outlives a
// machine's release. Lines come only from printLog, never from the engine log: what the game logs
// (requests, tokens) must not reach the panel or the clipboard.
class UIDashBoard : public UIBasicUnit {
public:
    static UIDashBoard* create();
    UIDashBoard();

    // Stamps the text with the server clock ("09:05:07  text"), stores it and, once the panel is
    // built, shows it.
    void printLog(const std::string& text);
    const std::vector<std::string>& getLogLines() const { return _logLines; }

    bool createUI() override;
    void destroyUI() override;
    void Update(float dt) override;

    static constexpr int kZOrder = 61;

private:
    void pushLogText(const std::string& line);
    void onTouchClose();
    void onTouchClear();
    void onTouchFps();
    void onTouchPopBanner();

    engine::ui::Widget* _layout = nullptr;
    engine::ui::Text* _textureReport = nullptr;
    engine::ui::Text* _frameTime = nullptr;
    engine::ui::ListView* _logView = nullptr;
    engine::ui::CheckBox* _fpsSwitch = nullptr;
    std::vector<std::string> _logLines;
};
