#pragma once

#include <string>
#include <vector>

#include "core/tables/slot_records.h"
#include "engine/base/types.h"

// How a symbol's `name` is drawn.
enum ESymbolFileType {
    // An image file, with the sprite frame of the same name as fallback.
    SymbolFile_Image = 0,
    SymbolFile_SpriteFrame = 1,
    SymbolFile_Skeleton = 2,
};

// How a symbol looks while its reel runs at full speed.
enum EBlurType {
    Blur_None = 0,
    // The pre-drawn `blurImage` takes the picture's place.
    Blur_Image = 1,
    // Drawn with the directional-blur program.
    Blur_Shader = 2,
};

// What a symbol node is asked to play; every value plays the same.
enum ESymbolAnimType {
    SymbolAnim_Win = 0,
};

// One reel symbol: shared by value between a machine and its reels, which refer to it by its index
// in the machine's list.
struct SymbolSpec {
    int type = 0;  // SymbolInfoData::ESymbolType
    std::string name;
    int fileType = SymbolFile_Image;
    // Anchor of an oversized picture, in pixels from its bottom-left corner.
    engine::Vec2 offset;
    // Content size of an oversized picture.
    engine::Size size;
    std::string skeletonFile;
    std::string maskSkeletonFile;
    int blurType = Blur_None;
    std::string blurImage;
    int soundId = 0;

    SymbolSpec() = default;
    // The int is ignored: the default spec, for code that makes specs from a number.
    explicit SymbolSpec(int) {}

    // Drawn larger than its cell, anchored at `offset`, above the ordinary symbols.
    bool isOversized() const;
};

// Where a spec's size and anchor come from.
enum class ESymbolSizeSource {
    // The row's offset and size columns.
    Row,
    // Every symbol fits its cell: offset (0, 0) and the cell's size.
    Cell,
};

// A spec from one symbol-table row, as every machine builds its list: picture "<Image>.png",
// blur picture "<Image>_blur.png" for blur type 1, skeleton and mask files under
// "<resourceFolder>/Spine/" when their columns are set. `cellSize` is read only for
// ESymbolSizeSource::Cell.
SymbolSpec makeSymbolSpec(const SymbolInfoData& row, int fileType, const std::string& resourceFolder,
                          ESymbolSizeSource sizeSource = ESymbolSizeSource::Row,
                          const engine::Size& cellSize = engine::Size());

// The symbol ids of a machine's range that have a row, in id order: a spec list built from the
// rows holds the spec of ids[i] at index i, so a missing row shifts no later symbol.
std::vector<int> symbolIdsWithRows(int firstId, int lastId);
// The spec index of a symbol id in such a table; -1 for an id without a row.
int symbolSpecIndex(const std::vector<int>& ids, int symbolId);
// The symbol id at a spec index; 0 outside the table.
int symbolIdAt(const std::vector<int>& ids, int index);
