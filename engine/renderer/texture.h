#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/base/types.h"

namespace engine {

class Image;

// A texture as the headless engine keeps it: no pixels, only what layout and bookkeeping read.
// One texture pixel is one point (the stand-in has no content scale).
class Texture2D : public Ref {
public:
    Texture2D();
    ~Texture2D() override;

    // Takes the image's size; false for a null or undecoded image.
    bool initWithImage(Image* image);
    // A blank texture of a size (render targets, tests).
    bool initWithSize(int pixelsWide, int pixelsHigh, int bitsPerPixel = 32);

    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    Size getContentSize() const { return contentSize_; }
    Size getContentSizeInPixels() const { return contentSize_; }
    int getBitsPerPixel() const { return bitsPerPixel_; }
    bool hasAlpha() const { return hasAlpha_; }
    // What the pixels would occupy on the device.
    std::size_t getMemoryBytes() const;

    // A process-unique id, as the device's texture name would be.
    unsigned int getName() const { return name_; }
    // The cache key: the full path of the file, or the key given for a decoded image.
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

    // Sampling modes are recorded only.
    void setAntiAliasTexParameters() { antiAlias_ = true; }
    void setAliasTexParameters() { antiAlias_ = false; }
    bool isAntiAlias() const { return antiAlias_; }

    std::string getDescription() const;

private:
    unsigned int name_;
    std::string path_;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    int bitsPerPixel_ = 32;
    bool hasAlpha_ = true;
    bool antiAlias_ = true;
    Size contentSize_;
};

}  // namespace engine
