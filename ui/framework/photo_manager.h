#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/ref.h"
#include "ui/framework/photo_disk_cache.h"

namespace engine {
class Sprite;
class SpriteFrame;
namespace network {
class HttpResponse;
}
namespace ui {
class ImageView;
}
}  // namespace engine

// Profile photos by user id: downloaded one at a time, lowest id first, kept as sprite frames and
// handed to every sprite waiting for them. A user without a picture URL gets the guest picture.
// Downloads are also kept on disk (PhotoDiskCache), so emptying the memory cache costs no network.
//
// Picture URLs come from the server and from other players: only http(s) is fetched, bodies stop
// at kMaxPhotoBytes, URLs are logged without their query (picture links can carry tokens), and a
// URL that failed is not fetched again until clearCache().
class PhotoManager : public engine::Ref {
public:
    using PhotoCallback = std::function<void(engine::SpriteFrame* frame)>;

    static constexpr const char* kGuestFrameName = "SharedFrame_GuestIcon.png";
    static constexpr const char* kRequestTag = "GET PHOTO";
    static constexpr std::size_t kMaxPhotoBytes = 1024 * 1024;

    static PhotoManager* getInstance();
    static void destroyInstance();

    // Cached: set at once. A URL: the sprite is kept alive until its download is answered, and
    // gets the frame when one arrives. No URL: the guest picture, cached under the id.
    void setSpriteFrameByID(engine::Sprite* sprite, int id, const std::string& url);
    // The same for the sprite inside an image view, except that no URL leaves the view unchanged.
    void setSpriteFrameByID(engine::ui::ImageView* view, int id, const std::string& url);
    void getSpriteFrameByID(int id, PhotoCallback callback, const std::string& url);
    engine::SpriteFrame* getSpriteFrameByID(int id) const;
    void RequestPhoto(int id, const std::string& url, PhotoCallback callback);

    // Leaving a machine: every cached frame goes, and failed URLs may be tried again. Downloads
    // waiting or in flight are untouched.
    void clearCache();

    PhotoDiskCache& diskCache() { return _disk; }
    bool isBusy() const { return _busy; }

private:
    PhotoManager();
    ~PhotoManager() override;

    void sendRequestPhoto();
    void ResponsePhoto(engine::network::HttpResponse* response, int id, const std::string& url);
    // Decodes, caches and answers; false when the bytes are no picture.
    bool deliverPicture(int id, const std::string& bytes);
    void failPhoto(int id, const std::string& url);
    void CallBackByID(int id, engine::SpriteFrame* frame);
    void cacheFrame(int id, engine::SpriteFrame* frame);
    void fetch(int id, const std::string& url);

    std::unordered_map<int, engine::SpriteFrame*> _frames;  // retained
    std::map<int, std::string> _pending;
    std::vector<std::pair<int, PhotoCallback>> _waiting;
    bool _busy = false;
    std::set<std::string> _failedUrls;
    PhotoDiskCache _disk;
    // Replies and disk answers that arrive after the manager went find this expired.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);

    static PhotoManager* s_instance;
};
