/*
 * Loads image files into textures and hands out shared pointers to them, holding one reference per
 * entry in a map from key to texture. A lookup tries the key as given, then the full path that
 * resolveKey finds, so a short file name and its full path lead to the same texture. Textures
 * enter through the two addImage methods. A texture that others still hold outlives its entry, so
 * a caller who needs one past a removal must retain it.
 */
#include "engine/renderer/texture_cache.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/renderer/image.h"

namespace engine {

namespace {

TextureCache* g_instance = nullptr;

}  // namespace

// Made on first use. After destroyInstance the next call builds an empty cache with a load count
// of 0, so a pointer to the cache must not be kept across a restart.
TextureCache* TextureCache::getInstance() {
    if (g_instance == nullptr) {
        g_instance = new TextureCache();
    }
    return g_instance;
}

void TextureCache::destroyInstance() {
    // The destructor runs while g_instance is still set, so a texture's destructor that asks for
    // the cache gets this one, already emptied, and does not create another.
    delete g_instance;
    g_instance = nullptr;
}

TextureCache::~TextureCache() { removeAllTextures(); }

// Gives "" when the file does not exist, which the callers read as not found.
std::string TextureCache::resolveKey(const std::string& key) const {
    FileUtils* files = FileUtils::getInstance();
    if (key.empty() || !files->isFileExist(key)) {
        return std::string();
    }
    return files->fullPathForFilename(key);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    // A full path, or a key given with a decoded image, hits here without a file lookup.
    auto it = textures_.find(path);
    if (it != textures_.end()) {
        return it->second;
    }
    std::string fullPath = resolveKey(path);
    if (fullPath.empty()) {
        log("TextureCache: cannot find image \"%s\"", path.c_str());
        return nullptr;
    }
    // A short name misses above but may resolve to a file already cached under its full path;
    // without this second look it would be decoded again on each call.
    it = textures_.find(fullPath);
    if (it != textures_.end()) {
        return it->second;
    }
    Image image;
    // Counted before the decode, so a file that fails adds 1 as well. Failures are not remembered:
    // the next call reads the file again.
    ++fileLoads_;
    if (!image.initWithImageFile(fullPath)) {
        return nullptr;  // the image logged why
    }
    // The reference that comes with new becomes the cache's once the texture is in the map; on
    // failure it is released here.
    auto* texture = new Texture2D();
    texture->setPath(fullPath);
    if (!texture->initWithImage(&image)) {
        log("TextureCache: cannot make a texture of \"%s\"", fullPath.c_str());
        texture->release();
        return nullptr;
    }
    textures_.emplace(fullPath, texture);
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (key.empty()) {
        log("TextureCache: an image needs a key");
        return nullptr;
    }
    // The cached texture wins even when image is null or differs; to replace it, remove the key
    // first.
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        return it->second;
    }
    if (image == nullptr || !image->isDecoded()) {
        log("TextureCache: no decoded image for \"%s\"", key.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->setPath(key);
    if (!texture->initWithImage(image)) {
        log("TextureCache: cannot make a texture of \"%s\"", key.c_str());
        texture->release();
        return nullptr;
    }
    textures_.emplace(key, texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        return it->second;
    }
    std::string fullPath = resolveKey(key);
    if (fullPath.empty()) {
        return nullptr;
    }
    it = textures_.find(fullPath);
    return it != textures_.end() ? it->second : nullptr;
}

std::string TextureCache::getTextureKey(const Texture2D* texture) const {
    for (const auto& entry : textures_) {
        if (entry.second == texture) {
            return entry.first;
        }
    }
    return std::string();
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (texture == nullptr) {
        return;
    }
    // Searched by pointer rather than by getPath(), since setPath can change the path after
    // caching.
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            textures_.erase(it);
            texture->release();
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        std::string fullPath = resolveKey(key);
        if (fullPath.empty()) {
            return;
        }
        it = textures_.find(fullPath);
        if (it == textures_.end()) {
            return;
        }
    }
    // The pointer is copied before erase invalidates the iterator, and released last so the map
    // does not hold a destroyed texture.
    Texture2D* texture = it->second;
    textures_.erase(it);
    texture->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference. erase returns the next entry, which keeps the
        // walk valid.
        if (it->second->getReferenceCount() == 1) {
            Texture2D* texture = it->second;
            it = textures_.erase(it);
            texture->release();
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    // Swapped out first: a texture's destructor must not see a half-emptied cache.
    std::unordered_map<std::string, Texture2D*> textures;
    textures.swap(textures_);
    for (auto& entry : textures) {
        entry.second->release();
    }
}

std::string TextureCache::getCachedTextureInfo() const {
    std::vector<const std::pair<const std::string, Texture2D*>*> entries;
    entries.reserve(textures_.size());
    for (const auto& entry : textures_) {
        entries.push_back(&entry);
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto* a, const auto* b) { return a->first < b->first; });

    std::string out = "TextureCache dumpDebugInfo: " + std::to_string(entries.size()) + " textures\n";
    std::size_t totalBytes = 0;
    char line[128];
    for (const auto* entry : entries) {
        const Texture2D* texture = entry->second;
        std::size_t bytes = texture->getMemoryBytes();
        totalBytes += bytes;
        // The key is appended outside this buffer, so a long path is not cut at 128 characters.
        std::snprintf(line, sizeof(line), "\" rc=%u id=%u %d x %d @ %d bpp => %zu KB\n",
                      texture->getReferenceCount(), texture->getName(), texture->getPixelsWide(),
                      texture->getPixelsHigh(), texture->getBitsPerPixel(), bytes / 1024);
        out += "\"" + entry->first + line;
    }
    // Summed in bytes and divided once, so the total can exceed the lines above: two textures of
    // 1536 bytes show 1 KB each but 3 KB in total.
    std::snprintf(line, sizeof(line), "total: %zu textures, %zu KB (%.2f MB)\n", entries.size(),
                  totalBytes / 1024, static_cast<double>(totalBytes) / (1024.0 * 1024.0));
    out += line;
    return out;
}

}  // namespace engine
