#include "slot/symbol_description.h"

// Both sides are needed: the anchor divides the offset by them.
bool SymbolSpec::isOversized() const {
    return (offset.x != 0.0f || offset.y != 0.0f) && size.width != 0.0f && size.height != 0.0f;
}

namespace {

std::string spineFile(const std::string& folder, const std::string& file) {
    if (file.empty()) {
        return "";
    }
    // The machines' folder column has no trailing slash; tolerate one so a path never gets "//".
    if (!folder.empty() && folder.back() == '/') {
        return folder + "Spine/" + file;
    }
    return folder + "/Spine/" + file;
}

}  // namespace

SymbolSpec makeSymbolSpec(const SymbolInfoData& row, int fileType, const std::string& resourceFolder,
                          ESymbolSizeSource sizeSource, const engine::Size& cellSize) {
    SymbolSpec spec;
    spec.type = row.Type;
    spec.name = row.Image + ".png";
    spec.fileType = fileType;
    if (sizeSource == ESymbolSizeSource::Row) {
        spec.offset = engine::Vec2(row.OffsetX, row.OffsetY);
        spec.size = engine::Size(row.Width, row.Height);
    } else {
        spec.size = cellSize;
    }
    spec.skeletonFile = spineFile(resourceFolder, row.Skeleton);
    spec.maskSkeletonFile = spineFile(resourceFolder, row.Mask);
    spec.blurType = row.BlurType;
    if (row.BlurType == Blur_Image) {
        spec.blurImage = row.Image + "_blur.png";
    }
    spec.soundId = row.SoundID;
    return spec;
}
