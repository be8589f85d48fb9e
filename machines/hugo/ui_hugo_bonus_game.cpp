/*
 * Sets up a light-chase bonus game on a ring of 26 positions and draws its lit and unlit states.
 * buildRing collects four widgets per position into parallel lists, and the other methods reach
 * them through at(). Positions count from 1 throughout, and setSymbolFocus switches one position
 * by showing and hiding its layers. No separate lit flag is kept here: isPositionLit reads the
 * light's visibility.
 */
#include "machines/hugo/ui_hugo_bonus_game.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/ui/widget.h"
#include "ui/framework/ui_common.h"
#include "ui/framework/widget_helpers.h"

using engine::ui::Widget;

namespace {

// The corners keep the anchor of their lit picture.
constexpr int kCorners[] = {1, 6, 14, 19};

// Turns a position into a list index: 26 reads entry 25, while 0, or 27 in a list of 26, gives
// null.
Widget* at(const std::vector<Widget*>& list, int position) {
    return position >= 1 && position <= static_cast<int>(list.size()) ? list[static_cast<std::size_t>(position - 1)]
                                                                      : nullptr;
}

}  // namespace

LightChaseSettings UIHugoBonusGame::hugoSettings() {
    LightChaseSettings s;
    s.machineId = kMachineId;
    // Also the number of children buildRing looks up in each layer, "01" to "26".
    s.ringSize = 26;
    s.groups = LightChaseSettings::ring26Groups();
    s.minPath = 58;
    s.step4Extra = 0.1f;
    s.hitHold = 1.0f;
    s.patternShow = false;
    s.boardLayout = kBoardLayout;
    s.enterDelay = 0.5f;
    s.centre = "center";
    s.chances = "BitmapLabel_time";
    s.pattern.clear();
    s.reelSize = engine::Size(193, 180);
    s.skeletonFolder = "UISlot_DL_Machine0010_Hugo/Spine/";
    s.maskInFolder = false;
    return s;
}

UIHugoBonusGame::UIHugoBonusGame() : LightChaseBonusGameOf<UIHugoBonusGame>(hugoSettings()) {}

bool UIHugoBonusGame::createUI() {
    const bool built = UILightChaseBonusGame::createUI();
    // Tied to the board and not to `built`, so a board that exists is placed whatever the base
    // returned.
    if (_board != nullptr) {
        UICommon::fixUIPosition(_board, 1);
    }
    return built;
}

void UIHugoBonusGame::buildRing(Widget* board) {
    Widget* normal = widgets::seek(board, _settings.ringNormal);
    Widget* light = widgets::seek(board, _settings.ringLight);
    Widget* on = widgets::seek(board, "pic_on");
    Widget* off = widgets::seek(board, "pic_off");
    for (int p = 1; p <= _settings.ringSize; ++p) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d", p);
        // Widgets that are not found are meant to keep their slot as null; skipping them would
        // shift all later positions. Nothing is cleared first, so the lists must be empty on
        // entry.
        _ringNormal.push_back(widgets::seek(normal, name));
        _ringLight.push_back(widgets::seek(light, name));
        _picturesOn.push_back(widgets::seek(on, name));
        _picturesOff.push_back(widgets::seek(off, name));
        // Starts the position unlit, with the light off and the dark cover on, as
        // setSymbolFocus(false, p) would leave them.
        widgets::show(_ringLight.back(), false);
        widgets::show(_picturesOff.back(), true);
        if (_picturesOff.back() != nullptr) {
            _picturesOff.back()->setAnchorPoint(engine::Vec2(0, 0));
        }
        // The corners cut the ring into sides of 5, 8, 5 and 8 steps, the last running from 19
        // round to 1, which adds up to 26.
        const bool corner = std::find(std::begin(kCorners), std::end(kCorners), p) != std::end(kCorners);
        if (!corner && _picturesOn.back() != nullptr) {
            _picturesOn.back()->setAnchorPoint(engine::Vec2(0, 0));
        }
    }
}

// Lit: the light over it; unlit: the plain position under its dark cover. The coloured picture
// ("pic_on") stays and shows while the cover is off.
void UIHugoBonusGame::setSymbolFocus(bool on, int position) {
    if (position < 1 || position > _settings.ringSize) {
        return;
    }
    widgets::show(at(_ringLight, position), on);
    widgets::show(at(_ringNormal, position), !on);
    widgets::show(at(_picturesOff, position), !on);
}

bool UIHugoBonusGame::isPositionLit(int position) const {
    const Widget* light = at(_ringLight, position);
    // A position without a light widget, or outside the ring, reads as unlit.
    return light != nullptr && light->isVisible();
}

Widget* UIHugoBonusGame::getRingNode(const char* layer, int position) const {
    // Copied into a string so that the comparisons go by text and not by address; `layer` must not
    // be null. An unknown layer name gives null.
    const std::string name = layer;
    if (name == "normal") {
        return at(_ringNormal, position);
    }
    if (name == "light") {
        return at(_ringLight, position);
    }
    if (name == "pic_on") {
        return at(_picturesOn, position);
    }
    return name == "pic_off" ? at(_picturesOff, position) : nullptr;
}
