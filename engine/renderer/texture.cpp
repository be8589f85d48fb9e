/*
 * Describes a texture by number, size, depth and path, without holding pixels here.
 * initWithImage() checks the image and passes its measurements to initWithSize(), which rejects
 * non-positive values before changing any field.
 */
#include "engine/renderer/texture.h"

#include <atomic>
#include <cstdio>

#include "engine/renderer/image.h"

namespace engine {

namespace {

unsigned int nextTextureName() {
    // Atomic, so textures created on different threads get different numbers, starting at 1.
    static std::atomic<unsigned int> next{1};
    return next++;
}

}  // namespace

Texture2D::Texture2D() : name_(nextTextureName()) {}

Texture2D::~Texture2D() = default;

bool Texture2D::initWithImage(Image* image) {
    if (image == nullptr || !image->isDecoded()) {
        return false;
    }
    if (!initWithSize(image->getWidth(), image->getHeight(), image->getBitPerPixel())) {
        return false;
    }
    hasAlpha_ = image->hasAlpha();
    // A path that is already set wins over the image's.
    if (path_.empty()) {
        path_ = image->getFilePath();
    }
    return true;
}

bool Texture2D::initWithSize(int pixelsWide, int pixelsHigh, int bitsPerPixel) {
    if (pixelsWide <= 0 || pixelsHigh <= 0 || bitsPerPixel <= 0) {
        return false;
    }
    pixelsWide_ = pixelsWide;
    pixelsHigh_ = pixelsHigh;
    bitsPerPixel_ = bitsPerPixel;
    contentSize_ = Size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    return true;
}

std::size_t Texture2D::getMemoryBytes() const {
    // Widened before multiplying: 8192 x 8192 x 32 bits is 2147483648, one more than a 32-bit int
    // holds, and gives 268435456 bytes.
    return static_cast<std::size_t>(pixelsWide_) * static_cast<std::size_t>(pixelsHigh_) *
           static_cast<std::size_t>(bitsPerPixel_) / 8;
}

std::string Texture2D::getDescription() const {
    char buf[64];
    std::snprintf(buf, sizeof(buf), "<Texture2D | Name = %u | Dimensions = %d x %d>", name_, pixelsWide_,
                  pixelsHigh_);
    return buf;
}

}  // namespace engine
