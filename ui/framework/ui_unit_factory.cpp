/*
 * Resolves a tag to the function that makes its unit. findUnitMaker asks three sources in turn:
 * the override map, the registered makers and a fixed switch. The register and override functions
 * fill the maps, which live for the whole program, and a lookup only reads them.
 */
#include "ui/framework/ui_unit_factory.h"

#include <map>

#ifdef CASINO_DEVELOPER_TOOLS
#include "ui/dev/ui_dashboard.h"
#endif
#include "ui/framework/ui_basic_unit.h"
#include "ui/framework/ui_coin_explode.h"
#include "ui/framework/ui_confirm_window.h"
#include "ui/framework/ui_custom_web_view.h"
#include "ui/framework/ui_loading.h"
#include "ui/framework/ui_message_window.h"
#include "ui/framework/ui_short_message.h"
#include "ui/framework/ui_transition.h"
#include "ui/tutorial/ui_tutorial_units.h"

namespace {

// A function-local static is built on the first call, so a maker entered during another file's
// static initialisation finds the map ready.
std::map<int, UIUnitMaker>& overrides() {
    static std::map<int, UIUnitMaker> makers;
    return makers;
}

std::map<int, UIUnitMaker>& registered() {
    static std::map<int, UIUnitMaker> makers;
    return makers;
}

// The machine classes, by base id; each is made with the full tag, so the room variants are
// further instances of the same class.
std::map<int, UIUnitMaker>& machineMakers() {
    static std::map<int, UIUnitMaker> makers;
    return makers;
}

UIUnitMaker registeredMaker(EUITAG tag) {
    // A non-zero id marks a slot machine's tag. Such a tag is looked up by base id alone, so a
    // maker entered for it through registerUnitMaker is not consulted.
    if (const int machineId = slotMachineIdOfTag(tag)) {
        auto it = machineMakers().find(slotMachineBaseId(machineId));
        return it != machineMakers().end() ? it->second : UIUnitMaker{};
    }
    auto it = registered().find(tag);
    return it != registered().end() ? it->second : UIUnitMaker{};
}

// The framework's own units, one case per class under its tag.
UIUnitMaker builtInMaker(EUITAG tag) {
    switch (tag) {
        case EUITAG_SHORT_MESSAGE:
            return [](EUITAG) -> UIBasicUnit* { return UIShortMessage::create(); };
        case EUITAG_MESSAGE_WINDOW:
            return [](EUITAG) -> UIBasicUnit* { return UIMessageWindow::create(); };
        case EUITAG_CONFIRM_WINDOW:
            return [](EUITAG) -> UIBasicUnit* { return UIConfirmWindow::create(); };
        case EUITAG_LOADING:
        // Both tags make the same class, and the lambda drops the tag, so the new unit is not told
        // here which one it serves.
        case EUITAG_LOADING_REQUEST:
            return [](EUITAG) -> UIBasicUnit* { return UILoading::create(); };
        case EUITAG_TRANSITION:
            return [](EUITAG) -> UIBasicUnit* { return UITransition::create(); };
        case EUITAG_COIN_EXPLODE:
            return [](EUITAG) -> UIBasicUnit* { return UICoinExplode::create(); };
        case EUITAG_TUTORIAL_LOBBY:
            return [](EUITAG) -> UIBasicUnit* { return UITutorial_01_Lobby::create(); };
        case EUITAG_TUTORIAL_SLOT_PIRATE:
            return [](EUITAG) -> UIBasicUnit* { return UITutorial_02_SlotPirate::create(); };
        case EUITAG_CUSTOM_WEBVIEW:
            return [](EUITAG) -> UIBasicUnit* { return UICustomWebView::create(); };
#ifdef CASINO_DEVELOPER_TOOLS
        case EUITAG_DEV_DASHBOARD:
            return [](EUITAG) -> UIBasicUnit* { return UIDashBoard::create(); };
#endif
        default:
            // An empty std::function tests false and throws std::bad_function_call when called, so
            // callers have to test it first.
            return {};
    }
}

}  // namespace

UIUnitMaker findUnitMaker(EUITAG tag) {
    auto it = overrides().find(tag);
    // Being in the map is what counts: an empty override is returned as it is, which hides a
    // registered or built-in unit.
    if (it != overrides().end()) {
        return it->second;
    }
    // Here an empty maker counts as none, and the search goes on to the built-in switch.
    if (UIUnitMaker maker = registeredMaker(tag)) {
        return maker;
    }
    return builtInMaker(tag);
}

void registerUnitMaker(EUITAG tag, UIUnitMaker maker) { registered()[tag] = std::move(maker); }

// The key has to be a value that slotMachineBaseId returns, because the lookup reduces each
// machine id to that.
void registerSlotMachineMaker(int baseId, UIUnitMaker maker) { machineMakers()[baseId] = std::move(maker); }

void overrideUnitMaker(EUITAG tag, UIUnitMaker maker) { overrides()[tag] = std::move(maker); }

// Registered makers stay; only the overrides go.
void clearUnitMakerOverrides() { overrides().clear(); }
