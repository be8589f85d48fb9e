/*
 * Draws one reel symbol in two ways: as a sprite whose texture is swapped in place, or as a
 * skeleton node picked from a cache the tile keeps. A new node only gets its first drawing;
 * changeSymbol then records the spec and swaps what is drawn. Blur applies to sprites alone,
 * either through a second picture or through a shader on the same sprite. A tile's skeletons must
 * be cached before changeSymbol can show them, since it never loads one itself.
 */
#include "slot/ui_symbol.h"

#include "engine/base/log.h"
#include "engine/renderer/gl_program.h"
#include "engine/renderer/gl_program_state.h"
#include "engine/scene/sprite.h"
#include "ui/fx/custom_sp_anim.h"
#include "ui/fx/shaders.h"

// Reads nodeIndex, so the reel must set that first. The anchor is the offset as a fraction of the
// size: offset (50, 30) in a 200 x 100 picture gives (0.25, 0.3). Adding 10 lifts an oversized
// symbol at index 0 above ordinary ones up to index 9.
void UISymbolBase::applySpecLayout(const SymbolSpec& spec) {
    if (spec.isOversized()) {
        setLocalZOrder(nodeIndex + 10);
        setAnchorPoint(engine::Vec2(spec.offset.x / spec.size.width, spec.offset.y / spec.size.height));
        setContentSize(spec.size);
    } else {
        setLocalZOrder(nodeIndex);
        setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    }
}

namespace {

// A picture of the spec's kind; null when it cannot be made (the caches log why).
engine::Sprite* makePicture(const std::string& name, int fileType) {
    if (name.empty()) {
        return nullptr;
    }
    if (fileType == SymbolFile_Image) {
        engine::Sprite* sprite = engine::Sprite::create(name);
        // The name is tried as a file first and then as a sprite frame, so an image spec also
        // works when its picture sits in a loaded atlas.
        return sprite ? sprite : engine::Sprite::createWithSpriteFrameName(name);
    }
    if (fileType == SymbolFile_SpriteFrame) {
        return engine::Sprite::createWithSpriteFrameName(name);
    }
    // A skeleton has no picture, so a UISymbolSprite cannot be created from such a spec.
    return nullptr;
}

}  // namespace

UISymbolSprite* UISymbolSprite::create(const SymbolSpec& spec) {
    UISymbolSprite* node = new UISymbolSprite();
    // Only a node that initialised goes to the autorelease pool; a failed one was never handed
    // over and is deleted directly. The caller must add or retain the result to keep it.
    if (node->initWithSpec(spec)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

// Makes the one child sprite that later changes reuse. currentSpec, the z order and the anchor are
// left alone here; changeSymbol sets them.
bool UISymbolSprite::initWithSpec(const SymbolSpec& spec) {
    if (!Node::init()) {
        return false;
    }
    engine::Sprite* sprite = makePicture(spec.name, spec.fileType);
    if (!sprite) {
        return false;
    }
    sprite->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    sprite->setPosition(engine::Vec2(0.0f, 0.0f));
    addChild(sprite);
    symbolMaterial = sprite;
    return true;
}

void UISymbolSprite::changeSymbol(const SymbolSpec& spec, bool blur) {
    // Tests the spec recorded so far, not the new one, and depends on the enum order: kinds after
    // SymbolFile_SpriteFrame are not pictures.
    if (currentSpec.fileType > SymbolFile_SpriteFrame) {
        return;
    }
    changeSpriteToSprite(spec, blur);
}

void UISymbolSprite::setMotionBlur(bool on) {
    // A copy: changeSymbol may replace currentSpec.
    const SymbolSpec spec = currentSpec;
    changeSymbol(spec, on);
}

engine::Node* UISymbolSprite::getSymbolMaterial() { return symbolMaterial; }

void UISymbolSprite::changeSpriteToSprite(const SymbolSpec& spec, bool blur) {
    if (!symbolMaterial || spec.name.empty()) {
        return;
    }
    // Keyed by name: a spec of the same picture keeps the one recorded.
    if (spec.name != currentSpec.name) {
        currentSpec = spec;
    }
    // The blurred picture needs all three conditions. Otherwise the normal picture is used, which
    // is also what the shader blur works on.
    const bool blurPicture = blur && spec.blurType == Blur_Image && !spec.blurImage.empty();
    engine::Sprite* picture = makePicture(blurPicture ? spec.blurImage : spec.name, spec.fileType);
    // The new sprite only lends its texture, rectangle, rotation and size; the child stays the
    // same node. When no picture can be made, the old one keeps its layout.
    if (picture) {
        symbolMaterial->setTexture(picture->getTexture());
        symbolMaterial->setTextureRect(picture->getTextureRect(), picture->isTextureRectRotated(),
                                       picture->getContentSize());
        applySpecLayout(spec);
    }
    // Called with false as well, because that is what takes the blur program off a symbol that was
    // spinning.
    changeSpriteGLProgram(spec, blur && spec.blurType == Blur_Shader);
}

void UISymbolSprite::changeSpriteGLProgram(const SymbolSpec&, bool blur) {
    if (!symbolMaterial) {
        return;
    }
    if (blur) {
        engine::GLProgramState* state = engine::GLProgramState::getOrCreateWithGLProgramName(kShaderDirectionalBlur);
        if (!state) {
            engine::log("UISymbolSprite : program %s is not registered", kShaderDirectionalBlur);
            return;
        }
        // One state per program: every blurred symbol shares these values.
        state->setUniformVec2("Direction", engine::Vec2(0.0f, 1.0f));
        state->setUniformFloat("Intensity", 0.01f);
        symbolMaterial->setGLProgramState(state);
    } else {
        symbolMaterial->setGLProgramState(engine::GLProgramState::getOrCreateWithGLProgramName(
            engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    }
}

UISymbolMahjong* UISymbolMahjong::create(const SymbolSpec& spec) {
    UISymbolMahjong* node = new UISymbolMahjong();
    if (node->initWithSpec(spec)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

UISymbolMahjong::~UISymbolMahjong() { animCache.clear(); }

// Keyed by the skeleton file alone, so the first spec to name a file also decides its mask. A
// failed load is not stored, and the next call tries again.
CustomSpAnim* UISymbolMahjong::cachedAnim(const SymbolSpec& spec) {
    auto found = animCache.find(spec.skeletonFile);
    if (found != animCache.end()) {
        return found->second.get();
    }
    CustomSpAnim* anim = CustomSpAnim::createWithFile(spec.skeletonFile, spec.maskSkeletonFile);
    if (!anim) {
        return nullptr;
    }
    anim->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    // The map's reference keeps the node alive while another skeleton is the tile's child.
    animCache.emplace(spec.skeletonFile, anim);
    return anim;
}

bool UISymbolMahjong::initWithSpec(const SymbolSpec& spec) {
    if (!Node::init()) {
        return false;
    }
    if (spec.fileType != SymbolFile_Skeleton) {
        return true;
    }
    // A tile whose skeleton does not load stays empty rather than failing its reel.
    CustomSpAnim* anim = cachedAnim(spec);
    if (anim) {
        symbolMaterial = anim;
        addChild(anim);
    }
    return true;
}

void UISymbolMahjong::cacheSymbols(const std::vector<SymbolSpec>& specs) {
    for (const SymbolSpec& spec : specs) {
        if (!spec.skeletonFile.empty()) {
            cachedAnim(spec);
        }
    }
}

void UISymbolMahjong::changeSymbol(const SymbolSpec& spec, bool) {
    if (spec.name.empty() || spec.name == currentSpec.name) {
        return;
    }
    currentSpec = spec;
    if (spec.fileType != SymbolFile_Skeleton) {
        return;
    }
    // Looks up without loading, so a flip reads no file. The skeleton must have come from
    // cacheSymbols or from the tile's first spec.
    auto found = animCache.find(spec.skeletonFile);
    if (found == animCache.end()) {
        return;
    }
    // The old child goes first because two specs may share a skeleton file: the node found can be
    // the one already attached, and a node cannot be added twice.
    if (symbolMaterial) {
        // Kept by the cache; without cleanup its animation resumes when it is shown again.
        removeChild(symbolMaterial, false);
    }
    symbolMaterial = found->second.get();
    symbolMaterial->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    addChild(symbolMaterial);
}

// The type is ignored: each kind plays "win". An empty tile does nothing.
void UISymbolMahjong::playAnim(ESymbolAnimType) {
    if (symbolMaterial) {
        symbolMaterial->playAnimation("win", true);
    }
}

engine::Node* UISymbolMahjong::getSymbolMaterial() { return symbolMaterial; }
