/*
 * Turns a picture file or byte buffer into its size, channel count and file type. Both init routes
 * end in decode, which clears the last result, runs stb_image over the whole input, frees the
 * pixels and stores the facts only on success. After a failed init the size is zero, so
 * isDecoded() is false and error_ holds the reason.
 */
#include "engine/renderer/image.h"

#include <stb/stb_image.h>

#include <climits>
#include <cstring>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {

namespace {

Image::Format sniffFormat(const unsigned char* data, std::size_t length) {
    static const unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length test comes first so that memcmp never reads past a buffer shorter than the 8-byte
    // signature.
    if (length >= sizeof(kPng) && std::memcmp(data, kPng, sizeof(kPng)) == 0) {
        return Image::Format::PNG;
    }
    if (length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        return Image::Format::JPG;
    }
    return Image::Format::OTHER;
}

}  // namespace

Image::Image() = default;

bool Image::initWithImageFile(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    if (path.empty() || !files->isFileExist(path)) {
        width_ = height_ = channels_ = 0;
        error_ = "missing file";
        log("Image: cannot find \"%s\"", path.c_str());
        return false;
    }
    filePath_ = files->fullPathForFilename(path);
    Data data = files->getDataFromFile(filePath_);
    // The bytes live in the local buffer, which is enough because decode keeps no pointer to them.
    return decode(reinterpret_cast<const unsigned char*>(data.data()), data.size(), filePath_);
}

bool Image::initWithImageData(const unsigned char* data, std::size_t length) {
    filePath_.clear();
    return decode(data, length, "image data");
}

bool Image::decode(const unsigned char* data, std::size_t length, const std::string& what) {
    width_ = height_ = channels_ = 0;
    format_ = Format::UNKNOWN;
    // stb_image takes the length as an int, so a larger buffer is refused before the cast could
    // change its value.
    if (data == nullptr || length == 0 || length > static_cast<std::size_t>(INT_MAX)) {
        error_ = "empty data";
        log("Image: cannot decode %s (%s)", what.c_str(), error_.c_str());
        return false;
    }
    // A full decode, not just a header peek: a truncated or corrupt body must fail here, not later.
    int w = 0;
    int h = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(length), &w, &h, &channels, 0);
    if (pixels == nullptr || w <= 0 || h <= 0) {
        const char* reason = stbi_failure_reason();
        error_ = reason ? reason : "unknown format";
        stbi_image_free(pixels);
        log("Image: cannot decode %s (%s)", what.c_str(), error_.c_str());
        return false;
    }
    stbi_image_free(pixels);
    width_ = w;
    height_ = h;
    channels_ = channels;
    // Sniffed only after a successful decode, so OTHER means a readable picture that is neither
    // PNG nor JPEG.
    format_ = sniffFormat(data, length);
    error_.clear();
    return true;
}

}  // namespace engine
