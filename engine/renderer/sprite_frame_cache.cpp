/*
 * Keeps named sprite frames and fills the table from atlas files, at once or on the first lookup
 * that misses. Both routes go through readAtlas, which picks the texture file, and addFrames,
 * which turns entries into frames and records the atlas each name came from. That record links the
 * frame table to the atlas table: removing a frame marks its atlas unread, and dropping an atlas
 * finds its frames. Each name in the table holds one reference, so code that takes a name out must
 * also release the frame.
 */
#include "engine/renderer/sprite_frame_cache.h"

#include <cmath>
#include <iterator>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/renderer/texture.h"

namespace engine {

namespace {

// Built by the first getInstance() and null again after destroyInstance(), so a later call starts
// with an empty cache.
SpriteFrameCache* g_instance = nullptr;

// An absent key gives the shared null value, so callers can chain a conversion without testing for
// the key. The result is a reference into the map and must not outlive it.
const Value& lookUp(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it != map.end() ? it->second : Value::Null;
}

// Keeps the trailing slash so a file name can be appended directly: "ui/hero.plist" gives "ui/",
// and "hero.plist" gives "".
std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withExtension(const std::string& path, const char* extension) {
    std::size_t slash = path.rfind('/');
    std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder, not to an extension: "v1.2/hero" becomes
    // "v1.2/hero.png", while "ui/hero.plist" becomes "ui/hero.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return path + extension;
    }
    return path.substr(0, dot) + extension;
}

// One frame's entry in the layout of the atlas's format, with one reference for the caller;
// null for an unknown format.
SpriteFrame* frameFromEntry(const ValueMap& entry, int format, const std::string& textureFile) {
    Rect rect;
    Vec2 offset;
    Size originalSize;
    bool rotated = false;
    switch (format) {
        case 0: {
            rect = Rect(lookUp(entry, "x").asFloat(), lookUp(entry, "y").asFloat(),
                        lookUp(entry, "width").asFloat(), lookUp(entry, "height").asFloat());
            offset = Vec2(lookUp(entry, "offsetX").asFloat(), lookUp(entry, "offsetY").asFloat());
            // The sign is dropped, so a stored -64 counts as 64 and does not fall into the
            // untrimmed case below.
            originalSize = Size(std::fabs(lookUp(entry, "originalWidth").asFloat()),
                                std::fabs(lookUp(entry, "originalHeight").asFloat()));
            break;
        }
        case 1:
        case 2: {
            rect = RectFromString(lookUp(entry, "frame").asString());
            offset = PointFromString(lookUp(entry, "offset").asString());
            originalSize = SizeFromString(lookUp(entry, "sourceSize").asString());
            // Formats 1 and 2 share their keys, but the rotated flag is honoured only in format 2.
            rotated = format == 2 && lookUp(entry, "rotated").asBool();
            break;
        }
        case 3: {
            Size spriteSize = SizeFromString(lookUp(entry, "spriteSize").asString());
            Rect textureRect = RectFromString(lookUp(entry, "textureRect").asString());
            // The origin comes from textureRect and the size from spriteSize when its width is
            // positive. With spriteSize "{30,40}" and textureRect "{{2,4},{32,42}}" the frame is
            // 30 x 40 at (2,4); a malformed spriteSize parses to zeros and leaves 32 x 42.
            rect = Rect(textureRect.origin, spriteSize.width > 0 ? spriteSize : textureRect.size);
            offset = PointFromString(lookUp(entry, "spriteOffset").asString());
            originalSize = SizeFromString(lookUp(entry, "spriteSourceSize").asString());
            rotated = lookUp(entry, "textureRotated").asBool();
            break;
        }
        default:
            return nullptr;
    }
    if (originalSize.width <= 0 || originalSize.height <= 0) {
        originalSize = rect.size;  // untrimmed
    }
    // Not autoreleased: the cache's reference is the only one, so removing unused frames right
    // after a read drops them.
    auto* frame = new SpriteFrame();
    frame->initWithTextureFilename(textureFile, rect, rotated, offset, originalSize);
    return frame;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (g_instance == nullptr) {
        g_instance = new SpriteFrameCache();
    }
    return g_instance;
}

void SpriteFrameCache::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

// The map holds plain pointers, so its references have to be given back by hand.
SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

// Gives the key used in atlases_, or "" when the file is not found. A path that is already a key
// is returned without asking the file system, so a known atlas can still be queried or removed by
// its full path after its file is gone.
std::string SpriteFrameCache::resolve(const std::string& plist) const {
    if (atlases_.count(plist) != 0) {
        return plist;
    }
    FileUtils* files = FileUtils::getInstance();
    if (plist.empty() || !files->isFileExist(plist)) {
        return std::string();
    }
    return files->fullPathForFilename(plist);
}

// ---- atlases read now ----

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, std::string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    std::string fullPath = resolve(plist);
    if (fullPath.empty()) {
        log("SpriteFrameCache: cannot find atlas \"%s\"", plist.c_str());
        return false;
    }
    // Creates the record on first use. The reference stays valid through the read, since
    // unordered_map does not move its elements.
    Atlas& atlas = atlases_[fullPath];
    // For an atlas already read, the texture file passed in has no effect.
    if (atlas.loaded) {
        return true;
    }
    // Kept in the record so that a later lazy re-read uses the same texture. A lazily registered
    // atlas takes this name too and stays lazy.
    atlas.textureFile = textureFile;
    return readAtlas(fullPath, atlas);
}

void SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dictionary,
                                                     const std::string& textureFile) {
    // The empty source leaves these frames without a frameSource_ entry, so removing an atlas file
    // or forgetting lazy atlases does not touch them.
    addFrames(dictionary, textureFile, std::string());
}

bool SpriteFrameCache::readAtlas(const std::string& fullPath, Atlas& atlas) {
    ++atlasReads_;
    // Counted as read even when broken, so that a bad file is not read again on every miss.
    atlas.loaded = true;
    ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(fullPath);
    if (dictionary.empty()) {
        return false;  // the reader logged why
    }
    // A name given by the caller is used unchanged. Otherwise, for "/res/ui/hero.plist", the
    // metadata name "a.png" gives "/res/ui/a.png", and no name gives "/res/ui/hero.png".
    std::string textureFile = atlas.textureFile;
    if (textureFile.empty()) {
        const ValueMap& metadata = lookUp(dictionary, "metadata").asValueMap();
        textureFile = lookUp(metadata, "textureFileName").asString();
        if (textureFile.empty()) {
            textureFile = withExtension(fullPath, ".png");
        } else if (!FileUtils::isAbsolutePath(textureFile)) {
            textureFile = folderOf(fullPath) + textureFile;
        }
    }
    return addFrames(dictionary, textureFile, fullPath);
}

bool SpriteFrameCache::addFrames(const ValueMap& dictionary, const std::string& textureFile,
                                 const std::string& source) {
    // The incoming frames may include names already logged as missing, so each name may be
    // reported once more.
    reportedMissing_.clear();
    const ValueMap& metadata = lookUp(dictionary, "metadata").asValueMap();
    int format = lookUp(metadata, "format").asInt();
    if (format < 0 || format > 3) {
        log("SpriteFrameCache: atlas \"%s\" has the unknown format %d", source.c_str(), format);
        return false;
    }
    const std::string& frameTexture = textureFile.empty() ? source : textureFile;
    const ValueMap& frames = lookUp(dictionary, "frames").asValueMap();
    for (const auto& entry : frames) {
        if (frames_.count(entry.first) != 0) {
            continue;  // the first atlas to name a frame keeps it
        }
        const ValueMap& fields = entry.second.asValueMap();
        SpriteFrame* frame = frameFromEntry(fields, format, frameTexture);
        if (frame == nullptr) {
            continue;
        }
        std::vector<std::string> names{entry.first};
        // Aliases are extra names for the same frame object, not copies of it.
        if (format == 3) {
            for (const Value& alias : lookUp(fields, "aliases").asValueVector()) {
                names.push_back(alias.asString());
            }
        }
        for (const std::string& name : names) {
            if (name.empty() || frames_.count(name) != 0) {
                continue;
            }
            // One reference per stored name. A frame with two aliases goes from 1 to 4 here, and
            // the release after the loop leaves 3; a frame that got no name is destroyed by that
            // release.
            frame->retain();
            frames_.emplace(name, frame);
            if (!source.empty()) {
                frameSource_[name] = source;
            }
        }
        frame->release();
    }
    return true;
}

// ---- lazy atlases ----

bool SpriteFrameCache::registerLazyAtlas(const std::string& plist) {
    std::string fullPath = resolve(plist);
    if (fullPath.empty()) {
        log("SpriteFrameCache: cannot find atlas \"%s\"", plist.c_str());
        return false;
    }
    Atlas& atlas = atlases_[fullPath];
    // Returning here keeps each path in lazyOrder_ once and leaves an atlas that was read eagerly
    // out of forgetLazyAtlases().
    if (atlas.lazy || atlas.loaded) {
        return true;
    }
    atlas.lazy = true;
    lazyOrder_.push_back(fullPath);
    return true;
}

void SpriteFrameCache::forgetLazyAtlases() {
    // The records go first, because the loop below recognises a lazy atlas's frames by their
    // source no longer being in atlases_. Frames without a source are not visited.
    for (const std::string& path : lazyOrder_) {
        atlases_.erase(path);
    }
    lazyOrder_.clear();
    for (auto it = frameSource_.begin(); it != frameSource_.end();) {
        if (atlases_.count(it->second) != 0) {
            ++it;
            continue;
        }
        auto frame = frames_.find(it->first);
        if (frame != frames_.end()) {
            frame->second->release();
            frames_.erase(frame);
        }
        it = frameSource_.erase(it);
    }
}

bool SpriteFrameCache::isLazyAtlasRegistered(const std::string& plist) const {
    // An unknown file resolves to "", which is never a key, so the answer is false.
    auto it = atlases_.find(resolve(plist));
    return it != atlases_.end() && it->second.lazy;
}

bool SpriteFrameCache::isAtlasLoaded(const std::string& plist) const {
    auto it = atlases_.find(resolve(plist));
    return it != atlases_.end() && it->second.loaded;
}

bool SpriteFrameCache::readUnloadedLazyAtlases() {
    bool readAny = false;
    for (std::size_t i = 0; i < lazyOrder_.size(); ++i) {
        Atlas& atlas = atlases_[lazyOrder_[i]];
        if (!atlas.loaded) {
            readAtlas(lazyOrder_[i], atlas);
            // Set even when the read failed. That costs one more lookup in find(), and since
            // readAtlas has marked the atlas loaded, the next miss does not read it again.
            readAny = true;
        }
    }
    return readAny;
}

// ---- frames ----

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame == nullptr || name.empty()) {
        return;
    }
    reportedMissing_.erase(name);
    // Retained before the old frame is released, so putting a frame back under its own name cannot
    // destroy it.
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        it->second->release();
        it->second = frame;
    } else {
        frames_.emplace(name, frame);
    }
    // The name no longer belongs to an atlas, so removing that atlas's file leaves the replacement
    // in place.
    frameSource_.erase(name);
}

// The pointer is borrowed: the cache keeps its reference, and a caller that holds on to the frame
// must retain it.
SpriteFrame* SpriteFrameCache::find(const std::string& name) {
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        return it->second;
    }
    // False means every lazy atlas was already read, so a second search could not find anything
    // new.
    if (!readUnloadedLazyAtlases()) {
        return nullptr;
    }
    it = frames_.find(name);
    return it != frames_.end() ? it->second : nullptr;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    SpriteFrame* frame = find(name);
    // insert() reports true only for a name not yet in the set, which limits the log to one line
    // per name.
    if (frame == nullptr && reportedMissing_.insert(name).second) {
        log("SpriteFrameCache: frame \"%s\" not found", name.c_str());
    }
    return frame;
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) { return find(name) != nullptr; }

void SpriteFrameCache::eraseFrame(std::unordered_map<std::string, SpriteFrame*>::iterator it) {
    // Done while the iterator is still valid, since the name is read from the map entry that is
    // erased further down.
    auto source = frameSource_.find(it->first);
    if (source != frameSource_.end()) {
        auto atlas = atlases_.find(source->second);
        if (atlas != atlases_.end()) {
            atlas->second.loaded = false;  // read again when a frame is missed or the file added
        }
        frameSource_.erase(source);
    }
    SpriteFrame* frame = it->second;
    frames_.erase(it);
    frame->release();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        eraseFrame(it);
    }
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    std::string fullPath = resolve(plist);
    auto atlas = atlases_.find(fullPath);
    if (atlas == atlases_.end()) {
        return;
    }
    for (auto it = frameSource_.begin(); it != frameSource_.end();) {
        if (it->second != fullPath) {
            ++it;
            continue;
        }
        auto frame = frames_.find(it->first);
        if (frame != frames_.end()) {
            frame->second->release();
            frames_.erase(frame);
        }
        it = frameSource_.erase(it);
    }
    // A lazy record must survive because lazyOrder_ still lists its path; it is only marked
    // unread. An eager one has no further use.
    if (atlas->second.lazy) {
        atlas->second.loaded = false;
    } else {
        atlases_.erase(atlas);
    }
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    if (texture == nullptr) {
        return;
    }
    for (auto it = frames_.begin(); it != frames_.end();) {
        SpriteFrame* frame = it->second;
        // An unloaded frame is compared by file name, since calling getTexture() on it would load
        // an image just to decide whether to drop it.
        bool same = frame->hasLoadedTexture() ? frame->getTexture() == texture
                                              : frame->getTextureFilename() == texture->getPath();
        if (same) {
            // The next position is taken first because eraseFrame() invalidates this iterator;
            // erasing from an unordered_map leaves the others valid.
            auto next = std::next(it);
            eraseFrame(it);
            it = next;
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 means only this map entry holds the frame. Its atlas then counts as unread,
        // so a lazy one is read again on the next missed lookup.
        if (it->second->getReferenceCount() == 1) {
            auto next = std::next(it);
            eraseFrame(it);
            it = next;
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    std::unordered_map<std::string, SpriteFrame*> frames;
    // The tables are emptied before the first release, so the cache is already consistent while
    // frames are being destroyed.
    frames.swap(frames_);
    frameSource_.clear();
    for (auto& entry : atlases_) {
        entry.second.loaded = false;
    }
    for (auto& entry : frames) {
        entry.second->release();
    }
}

}  // namespace engine
