#pragma once

#include <string>
#include <unordered_map>

#include "engine/renderer/texture.h"

namespace engine {

class Image;

// Textures by key: the full path of an image file, or the key given with a decoded image. The
// cache holds one reference to each texture; the pointers it returns are owned by the cache.
class TextureCache {
public:
    static TextureCache* getInstance();
    // Drops every texture the cache holds (a full restart, and between tests).
    static void destroyInstance();

    // The file is looked up along the search paths and cached under its full path. Null, with
    // one log line, when it is missing or does not decode.
    Texture2D* addImage(const std::string& path);
    // A texture from an image decoded elsewhere (downloaded bytes). An image already cached under
    // the key gives the cached texture. Null, with one log line, for a null or undecoded image or
    // an empty key.
    Texture2D* addImage(Image* image, const std::string& key);

    // The key as given, else the full path a file name resolves to; never loads.
    Texture2D* getTextureForKey(const std::string& key) const;
    // The key under which a texture is cached; "" when it is not.
    std::string getTextureKey(const Texture2D* texture) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures whose only reference is the cache's.
    void removeUnusedTextures();
    void removeAllTextures();

    std::size_t getTextureCount() const { return textures_.size(); }
    // Files decoded since the cache was made; tests use it to see that a cached file is not read again.
    int getFileLoadCount() const { return fileLoads_; }

    // "TextureCache dumpDebugInfo: N textures", one line per texture (key, references, size),
    // then a total line. Sorted by key so two dumps of the same cache compare equal.
    std::string getCachedTextureInfo() const;

private:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    std::string resolveKey(const std::string& key) const;

    std::unordered_map<std::string, Texture2D*> textures_;
    int fileLoads_ = 0;
};

}  // namespace engine
