#pragma once

#include <cstddef>
#include <string>

#include "engine/base/ref.h"

namespace engine {

// A decoded picture. Only the facts the headless engine needs are kept: the pixels are dropped
// right after decoding, so a large atlas costs a few bytes here.
class Image : public Ref {
public:
    enum class Format { UNKNOWN, PNG, JPG, OTHER };

    Image();

    // Looked up along the search paths. False (and one log line) when the file is missing or its
    // contents do not decode.
    bool initWithImageFile(const std::string& path);
    // Bytes of any format the decoder reads (PNG, JPEG, and a few more). False, with one log line,
    // for an empty or undecodable body.
    bool initWithImageData(const unsigned char* data, std::size_t length);

    bool isDecoded() const { return width_ > 0 && height_ > 0; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // Colour channels in the encoded picture (1 grey, 2 grey + alpha, 3 RGB, 4 RGBA).
    int getChannels() const { return channels_; }
    bool hasAlpha() const { return channels_ == 2 || channels_ == 4; }
    int getBitPerPixel() const { return channels_ * 8; }
    Format getFileType() const { return format_; }
    // The full path it was read from; "" for bytes.
    const std::string& getFilePath() const { return filePath_; }
    // Why the last init failed ("" after a success).
    const std::string& getError() const { return error_; }

private:
    bool decode(const unsigned char* data, std::size_t length, const std::string& what);

    int width_ = 0;
    int height_ = 0;
    int channels_ = 0;
    Format format_ = Format::UNKNOWN;
    std::string filePath_;
    std::string error_;
};

}  // namespace engine
