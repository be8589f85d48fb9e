/*
 * Fills a popup from a layout file and shows in its icon holder the poster of the machine whose id
 * was stored beforehand. createUI finds the holder and wires the buttons, and updateUI then draws
 * the picture, so the id has to be set before the update. The holder pointer belongs to the tree
 * under the root: both are dropped together, and drawing does nothing while it is null.
 */
#include "lobby/ui_unlock_slot_machine.h"

#include <cstdio>

#include "core/tables/external_table.h"
#include "core/tables/string_table.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/widget_helpers.h"

using namespace engine;
using widgets::onRelease;
using widgets::seek;

namespace {

constexpr int kCloseClick = 5;
constexpr int kTextString = 414;

}  // namespace

UIUnlockSlotMachine* UIUnlockSlotMachine::create() { return createWith<UIUnlockSlotMachine>(); }

UIUnlockSlotMachine::UIUnlockSlotMachine() {
    _layerKind = UILAYER_POPUP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

bool UIUnlockSlotMachine::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    _root->setTouchEnabled(false);
    if (_mainNode) {
        _mainNode->setCascadeOpacityEnabled(true);
    }
    onRelease(seek(seek(_root, "Window"), "window_x_button"), kCloseClick, [this] { closeUI(); });
    onRelease(seek(_root, "playnow"), 0, [this] {
        closeUI();
        UIController::getInstance()->goPrevious();
    });
    onRelease(seek(_root, "later"), 0, [this] { closeUI(); });
    _icon = seek(_root, "SlotIcon");
    if (auto* holder = dynamic_cast<ui::Layout*>(_icon)) {
        // Clears the background set in the layout, so that it does not show behind the poster
        // added later.
        holder->removeBackGroundImage();
    }
    if (auto* text = seek<ui::Text>(_root, "Text01")) {
        text->setString(safeGetStringData(kTextString));
    }
    return true;
}

void UIUnlockSlotMachine::destroyUI() {
    if (_root != nullptr) {
        _root->removeFromParent();
        _root = nullptr;
        // The holder sits inside the removed tree, so its pointer must not outlive the root.
        _icon = nullptr;
    }
}

void UIUnlockSlotMachine::updateUI() { setSlotMachineIcon(_machineId); }

void UIUnlockSlotMachine::setSlotMachineIcon(int machineId) {
    if (_icon == nullptr) {
        return;
    }
    // The records are kept by id, so the walk is in ascending id.
    for (const auto& [id, poster] : ExternalTable<LobbyConfigData>::getInstance()->_records) {
        if (poster.SlotMachineID != machineId) {
            continue;
        }
        // Repeated updates replace the picture instead of stacking a new one on the last.
        _icon->removeAllChildren();
        char frame[40];
        // The number is padded to four digits: 37 gives "SlotEntryButton0037.png". Even the
        // longest int needs 31 bytes with the terminator, so 40 are enough.
        std::snprintf(frame, sizeof(frame), "SlotEntryButton%.4d.png", poster.PosterNumber);
        ui::ImageView* image = ui::ImageView::create(frame, ui::Widget::TextureResType::PLIST);
        image->setAnchorPoint(Vec2(0, 0));
        _icon->addChild(image);
        return;
    }
}
