/*
 * Both tutorial overlays share one createUI, which loads the layout, fills in the hint, starts the
 * arrow and then calls placeLayout. The subclasses differ in what their constructors pass or set:
 * layout file, hint string, layer kind and enter and exit actions. The Pirate overlay also
 * overrides the placement.
 */
#include "ui/tutorial/ui_tutorial_units.h"

#include "core/tables/string_table.h"
#include "engine/ui/text.h"
#include "engine/ui/timeline.h"
#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"
#include "ui/framework/ui_common.h"

using namespace engine;

namespace {

constexpr const char* kLobbyLayout = "GUI/UITutorial/Tutorial01_Lobby.ExportJson";
constexpr const char* kSlotPirateLayout = "GUI/UITutorial/Tutorial02_UISlot_Pirate.ExportJson";
constexpr int kLobbyHint = 1151;
constexpr int kSlotPirateHint = 1152;
constexpr int kHintOutline = 3;
constexpr const char* kArrowTimeline = "animation_arrow";

}  // namespace

// Keeps the pointer, not a copy of the path, so the string must outlive the unit; the literals
// passed below do.
UITutorialBase::UITutorialBase(const char* layoutFile, int hintStringId)
    : _layoutFile(layoutFile), _hintStringId(hintStringId) {}

bool UITutorialBase::createUI() {
    _layout = loadLayoutUnderMainNode(_layoutFile);
    if (_layout == nullptr) {
        return false;
    }
    _layout->setVisible(true);
    _layout->setTouchEnabled(false);
    setUIZOrder(kTutorialZOrder);
    // The cast gives null for a widget of another type, and the overlay then opens without setting
    // the hint.
    if (auto* hint = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(_layout, "txt_hint"))) {
        hint->setString(safeGetStringData(_hintStringId));
        hint->enableOutline(Color4B(0, 0, 0, 255), kHintOutline);
    }
    // The timeline is looked up by the same path that loaded the layout, then rewound so the arrow
    // starts from its beginning.
    if (ui::ActionObject* arrow = ui::ActionManagerEx::getInstance()->getActionByName(_layoutFile, kArrowTimeline)) {
        arrow->updateToFrameByTime(0.0f);
        arrow->play();
    }
    // Called last because the override needs _layout to be set.
    placeLayout();
    return true;
}

UITutorial_01_Lobby* UITutorial_01_Lobby::create() { return createWith<UITutorial_01_Lobby>(); }

UITutorial_01_Lobby::UITutorial_01_Lobby() : UITutorialBase(kLobbyLayout, kLobbyHint) {
    _layerKind = UILAYER_POPUP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_FADE;
}

UITutorial_02_SlotPirate* UITutorial_02_SlotPirate::create() { return createWith<UITutorial_02_SlotPirate>(); }

UITutorial_02_SlotPirate::UITutorial_02_SlotPirate() : UITutorialBase(kSlotPirateLayout, kSlotPirateHint) {
    _layerKind = UILAYER_FREE;
    _enterActionType = UIENTER_FADE;
    _exitActionType = UIEXIT_FADE;
}

void UITutorial_02_SlotPirate::placeLayout() { UICommon::fixUIPosition(_layout, FIXUI_BOTTOM); }
