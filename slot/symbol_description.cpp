/*
 * Turns symbol-table rows into the specs a machine draws its symbols from, and maps between symbol
 * ids and positions in that list. makeSymbolSpec() checks the row's file names before building
 * paths from them, and a refused name leaves its field empty rather than failing the row.
 * symbolSpecIndex() depends on the ascending order in which symbolIdsWithRows() collects the ids.
 */
#include "slot/symbol_description.h"

#include <algorithm>

#include "core/tables/external_table.h"
#include "engine/base/log.h"

// Both sides are needed: the anchor divides the offset by them.
bool SymbolSpec::isOversized() const {
    return (offset.x != 0.0f || offset.y != 0.0f) && size.width != 0.0f && size.height != 0.0f;
}

namespace {

// Table columns are downloaded data: a name must stay inside the machine's folder.
bool isSafeName(const std::string& name) {
    if (name.empty()) {
        return true;
    }
    if (name.front() == '/' || name.find('\\') != std::string::npos || name.find("..") != std::string::npos) {
        engine::log("SymbolInfo: file name \"%s\" refused", name.c_str());
        return false;
    }
    return true;
}

std::string spineFile(const std::string& folder, const std::string& file) {
    if (file.empty() || !isSafeName(file)) {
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
    spec.name = isSafeName(row.Image) ? row.Image + ".png" : std::string();
    spec.fileType = fileType;
    if (sizeSource == ESymbolSizeSource::Row) {
        spec.offset = engine::Vec2(row.OffsetX, row.OffsetY);
        spec.size = engine::Size(row.Width, row.Height);
    } else {
        // The offset stays (0, 0) here, so isOversized() is false whatever the cell size.
        spec.size = cellSize;
    }
    spec.skeletonFile = spineFile(resourceFolder, row.Skeleton);
    spec.maskSkeletonFile = spineFile(resourceFolder, row.Mask);
    spec.blurType = row.BlurType;
    // A refused Image has left the name empty, so it gets no blur file either.
    if (row.BlurType == Blur_Image && !spec.name.empty()) {
        spec.blurImage = row.Image + "_blur.png";
    }
    spec.soundId = row.SoundID;
    return spec;
}

std::vector<int> symbolIdsWithRows(int firstId, int lastId) {
    std::vector<int> ids;
    // The wider counter lets the loop end when lastId is the largest int, where an int counter
    // would overflow.
    for (long long id = firstId; id <= lastId; ++id) {
        if (ExternalTable<SymbolInfoData>::getRecordByID(static_cast<int>(id)) != nullptr) {
            ids.push_back(static_cast<int>(id));
        }
    }
    return ids;
}

int symbolSpecIndex(const std::vector<int>& ids, int symbolId) {
    // The binary search needs ascending ids. With {101, 102, 104}, id 104 gives 2, while 103 lands
    // on 104, differs and gives -1.
    const auto it = std::lower_bound(ids.begin(), ids.end(), symbolId);
    return it != ids.end() && *it == symbolId ? static_cast<int>(it - ids.begin()) : -1;
}

int symbolIdAt(const std::vector<int>& ids, int index) {
    return index >= 0 && index < static_cast<int>(ids.size()) ? ids[static_cast<std::size_t>(index)] : 0;
}
