/*
 * Carries an assets manager's reports to the callbacks that listen for them. The event only holds
 * the values of one report, while the listener filters what the dispatcher brings before handing
 * it on. Both create and clone go through init, which refuses a null manager or an empty callback,
 * so a listener they return has both.
 */
#include "engine/assets/event_assets_manager_ex.h"

#include "engine/assets/assets_manager_ex.h"

namespace engine {

EventAssetsManagerEx::EventAssetsManagerEx(const std::string& eventName, AssetsManagerEx* manager,
                                           EventCode code, std::string assetId, std::string message,
                                           float percent, float percentByFile)
    : EventCustom(eventName),
      manager_(manager),
      code_(code),
      assetId_(std::move(assetId)),
      message_(std::move(message)),
      percent_(percent),
      percentByFile_(percentByFile) {}

EventListenerAssetsManagerEx* EventListenerAssetsManagerEx::create(AssetsManagerEx* manager,
                                                                   Callback callback) {
    auto* listener = new EventListenerAssetsManagerEx();
    if (!listener->init(manager, std::move(callback))) {
        delete listener;
        return nullptr;
    }
    listener->autorelease();
    return listener;
}

bool EventListenerAssetsManagerEx::init(AssetsManagerEx* manager, Callback callback) {
    if (manager == nullptr || !callback) {
        return false;
    }
    manager_ = manager;
    onEvent_ = std::move(callback);
    // The lambda holds this listener's own address, so a clone has to run init itself and cannot
    // take over this function. An event of another type, or one from another manager under the
    // same name, is dropped.
    return EventListenerCustom::init(manager->getEventName(), [this](EventCustom* event) {
        auto* update = dynamic_cast<EventAssetsManagerEx*>(event);
        if (update != nullptr && update->getAssetsManagerEx() == manager_) {
            onEvent_(update);
        }
    });
}

EventListenerAssetsManagerEx* EventListenerAssetsManagerEx::clone() {
    auto* copy = new EventListenerAssetsManagerEx();
    if (!copy->init(manager_, onEvent_)) {
        delete copy;
        return nullptr;
    }
    copy->copySettingsFrom(*this);
    copy->autorelease();
    return copy;
}

}  // namespace engine
