#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/node.h"
#include "slot/symbol_description.h"

namespace engine {
class Sprite;
}
class CustomSpAnim;

// A node that a reel moves: it shows one spec and switches to another at once.
class UISymbolBase : public engine::Node {
public:
    // The spec index shown when the reel stops; -1 for none.
    int resultIndex = -1;
    // Place in the reel (0 = the spare node below the window); -1 until the reel sets it.
    int nodeIndex = -1;
    SymbolSpec currentSpec;

    virtual void changeSymbol(const SymbolSpec& spec, bool blur) = 0;
    virtual void setMotionBlur(bool on) = 0;
    virtual void playAnim(ESymbolAnimType type) = 0;
    // The child that draws the symbol; null when there is none.
    virtual engine::Node* getSymbolMaterial() = 0;

    // Z order and anchor for a spec: an oversized picture is anchored at its offset and drawn
    // above the ordinary symbols.
    void applySpecLayout(const SymbolSpec& spec);
};

// A symbol drawn as a picture file or a sprite frame.
class UISymbolSprite : public UISymbolBase {
public:
    // Null when the spec's picture cannot be made.
    static UISymbolSprite* create(const SymbolSpec& spec);
    bool initWithSpec(const SymbolSpec& spec);

    void changeSymbol(const SymbolSpec& spec, bool blur) override;
    void setMotionBlur(bool on) override;
    void playAnim(ESymbolAnimType) override {}
    engine::Node* getSymbolMaterial() override;

    void changeSpriteToSprite(const SymbolSpec& spec, bool blur);
    void changeSpriteGLProgram(const SymbolSpec& spec, bool blur);

private:
    engine::Sprite* symbolMaterial = nullptr;
};

// A Mahjong tile: a skeleton animation per symbol, each made once per tile and kept, so that a
// flip only swaps the child.
class UISymbolMahjong : public UISymbolBase {
public:
    static UISymbolMahjong* create(const SymbolSpec& spec);
    bool initWithSpec(const SymbolSpec& spec);
    ~UISymbolMahjong() override;

    // Makes the skeleton of every spec whose file is not cached yet; files that do not load are
    // skipped.
    void cacheSymbols(const std::vector<SymbolSpec>& specs);
    bool isCached(const std::string& skeletonFile) const { return animCache.count(skeletonFile) > 0; }
    std::size_t getCacheSize() const { return animCache.size(); }

    void changeSymbol(const SymbolSpec& spec, bool blur) override;
    void setMotionBlur(bool) override {}
    void playAnim(ESymbolAnimType type) override;
    engine::Node* getSymbolMaterial() override;
    CustomSpAnim* getSkeleton() const { return symbolMaterial; }

private:
    // The cached node of a skeleton file, made and stored when missing; null when it does not load.
    CustomSpAnim* cachedAnim(const SymbolSpec& spec);

    CustomSpAnim* symbolMaterial = nullptr;
    std::map<std::string, engine::RefPtr<CustomSpAnim>> animCache;
};
