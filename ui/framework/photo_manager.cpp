/*
 * Gets pictures by user id, from memory, then disk, then the network, and hands each to those
 * waiting for it. RequestPhoto puts the URL in _pending and the callback in _waiting;
 * sendRequestPhoto takes one id at a time, and each answer ends by calling it again until the
 * queue is empty, with _busy set throughout. deliverPicture and failPhoto both answer through
 * CallBackByID. Callbacks may hold a retained sprite or view, so each accepted one has to be
 * called exactly once, with null on failure.
 */
#include "ui/framework/photo_manager.h"

#include "core/util/url_text.h"
#include "engine/base/log.h"
#include "engine/network/http_client.h"
#include "engine/network/http_request.h"
#include "engine/network/http_response.h"
#include "engine/renderer/image.h"
#include "engine/renderer/sprite_frame.h"
#include "engine/renderer/sprite_frame_cache.h"
#include "engine/renderer/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/ui/image_view.h"

using namespace engine;
using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;

PhotoManager* PhotoManager::s_instance = nullptr;

namespace {

constexpr const char* kDiskAnswerKey = "PhotoManager.diskAnswer";
// Across managers: a texture key must not meet one a previous manager left in the texture cache.
int s_textureSerial = 0;

}  // namespace

PhotoManager* PhotoManager::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new PhotoManager();
    }
    return s_instance;
}

void PhotoManager::destroyInstance() {
    if (s_instance != nullptr) {
        PhotoManager* going = s_instance;
        // Cleared before the release: a callback run by the destructor that asks for the manager
        // gets a new one, not the one being destroyed.
        s_instance = nullptr;
        going->release();
    }
}

PhotoManager::PhotoManager() = default;

PhotoManager::~PhotoManager() {
    // First of all, so that a reply arriving from here on finds its weak pointer expired and
    // leaves this object alone.
    _alive.reset();
    if (Director* director = Director::getInstance(); director && director->getScheduler()) {
        director->getScheduler()->unscheduleAllForTarget(this);
    }
    // Every waiting sprite is let go, so none outlives the game retained.
    std::vector<std::pair<int, PhotoCallback>> waiting;
    // The callbacks run from a local list, out of reach of whatever they do.
    waiting.swap(_waiting);
    for (auto& entry : waiting) {
        if (entry.second) {
            entry.second(nullptr);
        }
    }
    for (auto& entry : _frames) {
        entry.second->release();
    }
}

void PhotoManager::setSpriteFrameByID(Sprite* sprite, int id, const std::string& url) {
    if (sprite == nullptr) {
        return;
    }
    if (SpriteFrame* frame = getSpriteFrameByID(id)) {
        sprite->setSpriteFrame(frame);
        return;
    }
    if (!url.empty()) {
        // Balanced by the release in the callback, which runs on success, on failure and when the
        // manager is destroyed.
        sprite->retain();
        RequestPhoto(id, url, [sprite](SpriteFrame* frame) {
            if (frame != nullptr) {
                sprite->setSpriteFrame(frame);
            }
            sprite->release();
        });
        return;
    }
    if (SpriteFrame* guest = SpriteFrameCache::getInstance()->getSpriteFrameByName(kGuestFrameName)) {
        // Cached under the id, the guest picture also answers later calls for it, even those with
        // a URL, until clearCache.
        cacheFrame(id, guest);
        sprite->setSpriteFrame(guest);
    }
}

void PhotoManager::setSpriteFrameByID(ui::ImageView* view, int id, const std::string& url) {
    if (view == nullptr || view->getImageRenderer() == nullptr) {
        return;
    }
    Sprite* sprite = view->getImageRenderer();
    if (SpriteFrame* frame = getSpriteFrameByID(id)) {
        sprite->setSpriteFrame(frame);
        return;
    }
    if (url.empty()) {
        return;
    }
    // The view holds its renderer: keeping the view keeps both.
    view->retain();
    RequestPhoto(id, url, [view](SpriteFrame* frame) {
        // The renderer is asked for again, since the view may have changed it during the download.
        if (frame != nullptr && view->getImageRenderer() != nullptr) {
            view->getImageRenderer()->setSpriteFrame(frame);
        }
        view->release();
    });
}

// The callback may run before this returns: at once for a cached frame, for a URL that already
// failed, or for the guest picture, which is null when its frame is not loaded.
void PhotoManager::getSpriteFrameByID(int id, PhotoCallback callback, const std::string& url) {
    if (SpriteFrame* frame = getSpriteFrameByID(id)) {
        if (callback) {
            callback(frame);
        }
        return;
    }
    if (!url.empty()) {
        RequestPhoto(id, url, std::move(callback));
        return;
    }
    SpriteFrame* guest = SpriteFrameCache::getInstance()->getSpriteFrameByName(kGuestFrameName);
    if (guest != nullptr) {
        cacheFrame(id, guest);
    }
    if (callback) {
        callback(guest);
    }
}

SpriteFrame* PhotoManager::getSpriteFrameByID(int id) const {
    auto it = _frames.find(id);
    return it != _frames.end() ? it->second : nullptr;
}

void PhotoManager::RequestPhoto(int id, const std::string& url, PhotoCallback callback) {
    // Screens refresh their rows continuously; a broken link must not be fetched on every pass.
    if (_failedUrls.count(url) != 0) {
        if (callback) {
            callback(nullptr);
        }
        return;
    }
    // An id already pending keeps its first URL; the later callback is answered with that picture.
    _pending.emplace(id, url);
    // Must precede sendRequestPhoto, which can answer a refused URL before it returns.
    _waiting.emplace_back(id, std::move(callback));
    if (!_busy) {
        sendRequestPhoto();
    }
}

void PhotoManager::clearCache() {
    for (auto& entry : _frames) {
        entry.second->release();
    }
    _frames.clear();
    _failedUrls.clear();
}

void PhotoManager::cacheFrame(int id, SpriteFrame* frame) {
    // Retained before the old one is released, so caching the same frame again cannot free it in
    // between.
    frame->retain();
    auto it = _frames.find(id);
    if (it != _frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        _frames.emplace(id, frame);
    }
}

void PhotoManager::sendRequestPhoto() {
    // A refused URL answers at once; the loop moves on to the next without recursing.
    while (!_pending.empty()) {
        // Stays set while callbacks run, so a RequestPhoto made inside one only queues and this
        // loop picks it up.
        _busy = true;
        const auto next = _pending.begin();
        const int id = next->first;
        const std::string url = next->second;
        _pending.erase(next);
        // The URL may have failed for another id after this one was queued.
        if (_failedUrls.count(url) != 0) {
            CallBackByID(id, nullptr);
            continue;
        }
        log("request Facebook photo , ID : %d, url : %s", id, urlForLog(url).c_str());
        if (!isWebUrl(url)) {
            log("PhotoResponse - Response failed");
            log("PhotoResponse - Error buffer: %s", "unsupported URL scheme");
            failPhoto(id, url);
            continue;
        }
        std::string bytes;
        if (_disk.read(url, bytes)) {
            // Answered at the next frame, as a download would be, so the order of callbacks holds.
            std::weak_ptr<int> alive = _alive;
            Director::getInstance()->getScheduler()->schedule(
                [this, alive, id, url, bytes](float) {
                    // Checked before any member is touched, as the manager may be gone by now.
                    if (alive.expired()) {
                        return;
                    }
                    if (deliverPicture(id, bytes)) {
                        sendRequestPhoto();
                        return;
                    }
                    // A damaged file: gone, and the picture comes from the network this turn.
                    _disk.remove(url);
                    // _busy is still set, so no other request starts between the failed disk
                    // answer and this download.
                    fetch(id, url);
                },
                this, 0.0f, 0, 0.0f, false, kDiskAnswerKey);
            return;
        }
        fetch(id, url);
        return;
    }
    _busy = false;
}

void PhotoManager::fetch(int id, const std::string& url) {
    auto* request = new HttpRequest();
    request->setUrl(url);
    request->setRequestType(HttpRequest::Type::GET);
    request->setTag(kRequestTag);
    request->setMaxResponseSize(kMaxPhotoBytes);
    std::weak_ptr<int> alive = _alive;
    request->setResponseCallback([this, alive, id, url](HttpClient*, HttpResponse* response) {
        if (!alive.expired()) {
            ResponsePhoto(response, id, url);
        }
    });
    HttpClient::getInstance()->send(request);
    // Gives up the reference that new created; the request then lives only as long as others hold
    // it.
    request->release();
}

void PhotoManager::ResponsePhoto(HttpResponse* response, int id, const std::string& url) {
    if (response == nullptr) {
        log("PhotoResponse - No Response");
        failPhoto(id, url);
    } else if (!response->isSucceed()) {
        log("PhotoResponse - Response failed");
        log("PhotoResponse - Error buffer: %s", response->getErrorBuffer());
        failPhoto(id, url);
    } else {
        const std::string bytes = response->getResponseDataString();
        // Stored only once the bytes have decoded, so a body that is no picture never reaches the
        // disk.
        if (deliverPicture(id, bytes)) {
            _disk.write(url, bytes);
        } else {
            failPhoto(id, url);
        }
    }
    // Reached on every outcome. Without it _busy would stay set and later requests would queue
    // without being sent.
    sendRequestPhoto();
}

// On false no callback has been called, which leaves the caller free to try the network or to call
// failPhoto.
bool PhotoManager::deliverPicture(int id, const std::string& bytes) {
    auto* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) {
        // A key of its own per picture: a second download of the id replaces the picture, not
        // the texture the first frame still draws.
        texture = TextureCache::getInstance()->addImage(image,
                                                        "PhotoManager/" + std::to_string(id) + "#" +
                                                            std::to_string(++s_textureSerial));
    }
    image->release();
    if (texture == nullptr) {
        return false;
    }
    const Size size = texture->getContentSize();
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, size.width, size.height));
    if (frame == nullptr) {
        return false;
    }
    // Cached before the callbacks run, so one that asks for the same id gets the frame at once.
    cacheFrame(id, frame);
    CallBackByID(id, frame);
    return true;
}

void PhotoManager::failPhoto(int id, const std::string& url) {
    // Recorded before answering: a callback that asks for the same URL again is refused instead of
    // queued.
    _failedUrls.insert(url);
    CallBackByID(id, nullptr);
}

void PhotoManager::CallBackByID(int id, SpriteFrame* frame) {
    // Taken out first: a callback may ask for more photos.
    std::vector<PhotoCallback> callbacks;
    // One answer serves everyone waiting for the id, in the order they asked.
    for (auto it = _waiting.begin(); it != _waiting.end();) {
        if (it->first == id) {
            callbacks.push_back(std::move(it->second));
            it = _waiting.erase(it);
        } else {
            ++it;
        }
    }
    for (PhotoCallback& callback : callbacks) {
        if (callback) {
            callback(frame);
        }
    }
}
