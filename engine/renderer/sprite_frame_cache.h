#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/value.h"
#include "engine/renderer/sprite_frame.h"

namespace engine {

class Texture2D;

// Sprite frames by name, from atlas property lists (formats 0 to 3; the usual one is 2: a
// "frames" dict of name -> {frame, offset, rotated, sourceSize} and a "metadata" dict with
// "textureFileName", taken relative to the atlas's folder, and "format").
//
// When two atlases name the same frame, the one read first keeps it. The cache holds one
// reference to each frame. Main thread only.
//
// Lazy atlases: registerLazyAtlas() records an atlas file without reading it. The first lookup
// of a frame that is not in the cache reads every lazily registered atlas not read yet, in
// registration order, and looks again; each file is read once until its frames are removed.
// forgetLazyAtlases() drops the registrations and every frame that came from them.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    // Drops every frame and registration (a full restart, and between tests).
    static void destroyInstance();

    // ---- atlases read now ----
    // The texture is the metadata's textureFileName next to the atlas (or the atlas's own name
    // with ".png"). False when the file is missing, malformed or of an unknown format (logged).
    // An atlas already read is not read again.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same with the texture file named by the caller (looked up along the search paths).
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    // Frames of an atlas already in memory; they belong to no file.
    void addSpriteFramesWithDictionary(const ValueMap& dictionary, const std::string& textureFile);

    // ---- lazy atlases ----
    // Records the file without reading it. False (logged) when no such file is found. An atlas
    // that is already read eagerly stays as it is.
    bool registerLazyAtlas(const std::string& plist);
    // Drops every lazy registration and the frames read from them; frames that sprites still
    // show stay alive in those sprites.
    void forgetLazyAtlases();
    bool isLazyAtlasRegistered(const std::string& plist) const;
    // Read and none of its frames removed since.
    bool isAtlasLoaded(const std::string& plist) const;
    // Atlas files read so far (eager and lazy); tests use it to see when a file is read.
    int getAtlasReadCount() const { return atlasReads_; }

    // ---- frames ----
    // Replaces any frame of the same name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when no atlas has it; logged once per name until frames next come in (a symbol drawn
    // every frame must not flood the log).
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    // The same lookup (lazy atlases included) without the log line.
    bool hasSpriteFrame(const std::string& name);
    std::size_t getSpriteFrameCount() const { return frames_.size(); }

    void removeSpriteFrameByName(const std::string& name);
    // The frames that came from the file; a lazy registration of it stays and reads it again on need.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture2D* texture);
    // Drops the frames whose only reference is the cache's.
    void removeUnusedSpriteFrames();
    // Every frame; registrations stay, unread.
    void removeSpriteFrames();

private:
    struct Atlas {
        std::string textureFile;  // "" for the texture named in the file
        bool lazy = false;
        bool loaded = false;
    };

    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    SpriteFrame* find(const std::string& name);
    bool readUnloadedLazyAtlases();
    bool readAtlas(const std::string& fullPath, Atlas& atlas);
    bool addFrames(const ValueMap& dictionary, const std::string& textureFile, const std::string& source);
    // Drops the frame; the atlas it came from counts as not loaded any more.
    void eraseFrame(std::unordered_map<std::string, SpriteFrame*>::iterator it);
    std::string resolve(const std::string& plist) const;

    std::unordered_map<std::string, SpriteFrame*> frames_;
    std::unordered_map<std::string, std::string> frameSource_;  // frame name -> atlas full path
    std::unordered_map<std::string, Atlas> atlases_;            // by full path
    std::vector<std::string> lazyOrder_;                        // full paths in registration order
    int atlasReads_ = 0;
    std::unordered_set<std::string> reportedMissing_;  // names logged missing since frames last came
};

}  // namespace engine
