#pragma once

#include <functional>
#include <string>

#include "engine/events/event.h"
#include "engine/events/event_listener.h"

namespace engine {

class AssetsManagerEx;

// What an assets manager reports. Delivered on the main thread through the director's event
// dispatcher, only to the listeners made for that manager.
class EventAssetsManagerEx : public EventCustom {
public:
    enum class EventCode {
        ERROR_NO_LOCAL_MANIFEST,
        ERROR_DOWNLOAD_MANIFEST,  // asset id: the version or manifest file's id
        ERROR_PARSE_MANIFEST,
        NEW_VERSION_FOUND,
        ALREADY_UP_TO_DATE,
        UPDATE_PROGRESSION,  // asset id, percent of the package, percent of that file
        ASSET_UPDATED,
        ERROR_UPDATING,  // asset id, message
        UPDATE_FINISHED,
        UPDATE_FAILED,     // message
        ERROR_DECOMPRESS,  // asset id, message
    };

    EventAssetsManagerEx(const std::string& eventName, AssetsManagerEx* manager, EventCode code,
                         std::string assetId = std::string(), std::string message = std::string(),
                         float percent = 0.0f, float percentByFile = 0.0f);

    EventCode getEventCode() const { return code_; }
    AssetsManagerEx* getAssetsManagerEx() const { return manager_; }
    const std::string& getAssetId() const { return assetId_; }
    const std::string& getMessage() const { return message_; }
    // 0-100: of the whole package (assets already staged by an interrupted update count as done).
    float getPercent() const { return percent_; }
    // 0-100: of the file the event is about.
    float getPercentByFile() const { return percentByFile_; }

private:
    AssetsManagerEx* manager_;
    EventCode code_;
    std::string assetId_;
    std::string message_;
    float percent_;
    float percentByFile_;
};

// Hears the events of one assets manager. It does not keep the manager alive; a listener left
// registered after its manager is gone simply hears nothing more.
class EventListenerAssetsManagerEx : public EventListenerCustom {
public:
    using Callback = std::function<void(EventAssetsManagerEx*)>;

    static EventListenerAssetsManagerEx* create(AssetsManagerEx* manager, Callback callback);

    AssetsManagerEx* getAssetsManagerEx() const { return manager_; }
    bool checkAvailable() override { return manager_ != nullptr && static_cast<bool>(onEvent_); }
    EventListenerAssetsManagerEx* clone() override;

protected:
    EventListenerAssetsManagerEx() = default;
    bool init(AssetsManagerEx* manager, Callback callback);

private:
    AssetsManagerEx* manager_ = nullptr;
    Callback onEvent_;
};

}  // namespace engine
