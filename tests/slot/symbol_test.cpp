/*
 * Checks how a symbol spec is built from a table row and how the two kinds of symbol node act on
 * specs. The spec test is plain data; the others run in a scene, where a node is created from a
 * spec, given that spec as its current one, and then told to change symbol or blur. Sprite nodes
 * are judged by the frame rect and shader program of their picture, tile nodes by which skeleton
 * object hangs under them. The record in currentSpec is checked apart from the picture, because
 * the two can differ after a change that fails.
 */
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/renderer/gl_program.h"
#include "engine/renderer/gl_program_state.h"
#include "engine/renderer/sprite_frame.h"
#include "engine/renderer/texture.h"
#include "engine/scene/sprite.h"
#include "engine/spine/skeleton_animation.h"
#include "slot/ui_symbol.h"
#include "tests/slot/slot_test_support.h"
#include "ui/fx/custom_sp_anim.h"

using namespace slot_test;
using engine::Sprite;

namespace {

// With no size source given, offset and size come from the row itself. The image name gains ".png"
// or "_blur.png", and skeleton names get the machine folder and "/Spine/" in front but no file
// extension.
TEST(SymbolSpecTest, BuildsFromTableRows) {
    SymbolInfoData row;
    row.Type = 2;
    row.OffsetX = 12.0f;
    row.OffsetY = 30.0f;
    row.Width = 190.0f;
    row.Height = 220.0f;
    row.BlurType = 1;
    row.Image = "chili_wild";
    row.Skeleton = "chili_sym_wild";
    row.Mask = "chili_sym_wild_ma";
    row.SoundID = 5012;

    const SymbolSpec spec = makeSymbolSpec(row, SymbolFile_SpriteFrame, "UISlot_Chili");
    EXPECT_EQ(spec.type, 2);
    EXPECT_EQ(spec.name, "chili_wild.png");
    EXPECT_EQ(spec.fileType, SymbolFile_SpriteFrame);
    EXPECT_EQ(spec.offset, engine::Vec2(12.0f, 30.0f));
    EXPECT_EQ(spec.size, engine::Size(190.0f, 220.0f));
    EXPECT_TRUE(spec.isOversized());
    EXPECT_EQ(spec.skeletonFile, "UISlot_Chili/Spine/chili_sym_wild");
    EXPECT_EQ(spec.maskSkeletonFile, "UISlot_Chili/Spine/chili_sym_wild_ma");
    EXPECT_EQ(spec.blurImage, "chili_wild_blur.png");
    EXPECT_EQ(spec.soundId, 5012);

    // Cell-sized tiles of a skeleton machine: no offset, no blur picture without blur type 1,
    // no files for empty columns, and one slash after a folder that already ends in one.
    row.BlurType = 2;
    // The row still holds its 190 by 220 size and its offset, so the checks below show that the
    // cell size replaces both.
    row.Mask = "";
    const SymbolSpec tile = makeSymbolSpec(row, SymbolFile_Skeleton, "UISlot_DL_Machine0006_mahjong/",
                                           ESymbolSizeSource::Cell, engine::Size(165.0f, 165.0f));
    EXPECT_EQ(tile.offset, engine::Vec2());
    EXPECT_EQ(tile.size, engine::Size(165.0f, 165.0f));
    EXPECT_FALSE(tile.isOversized());
    EXPECT_EQ(tile.skeletonFile, "UISlot_DL_Machine0006_mahjong/Spine/chili_sym_wild");
    EXPECT_EQ(tile.maskSkeletonFile, "");
    EXPECT_EQ(tile.blurImage, "");

    // Names from the downloaded table stay inside the machine's folder.
    for (const char* name : {"../../settings", "/etc/passwd", "a/../../b", "a\\..\\b"}) {
        SCOPED_TRACE(name);
        row.Skeleton = name;
        row.Mask = name;
        row.Image = name;
        row.BlurType = 1;
        // A refused name empties its field instead of being shortened to an acceptable part. The
        // blurred picture is derived from Image, so it goes empty as well, even with blur type 1.
        const SymbolSpec refused = makeSymbolSpec(row, SymbolFile_SpriteFrame, "UISlot_Chili");
        EXPECT_EQ(refused.skeletonFile, "");
        EXPECT_EQ(refused.maskSkeletonFile, "");
        EXPECT_EQ(refused.name, "");
        EXPECT_EQ(refused.blurImage, "");
    }

    // The number given to this constructor is not taken as the type: 7 still leaves type 0 and an
    // empty name.
    const SymbolSpec fromInt(7);
    EXPECT_EQ(fromInt.type, 0);
    EXPECT_TRUE(fromInt.name.empty());
    EXPECT_FALSE(fromInt.isOversized());
}

class SymbolTest : public SlotTest {
protected:
    // The cast holds for sprite nodes only, whose material is a Sprite; tile nodes are inspected
    // through getSkeleton instead.
    static Sprite* pictureOf(UISymbolSprite* node) { return static_cast<Sprite*>(node->getSymbolMaterial()); }
    // The name must belong to a loaded sprite frame, since the lookup result is used directly.
    static engine::Rect frameRect(const std::string& name) {
        return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)->getRect();
    }
    // An empty string stands for a picture without any program state, so a comparison fails
    // readably instead of crashing.
    static std::string programOf(UISymbolSprite* node) {
        engine::GLProgramState* state = pictureOf(node)->getGLProgramState();
        return state ? state->getProgramName() : "";
    }
    // Fills in by hand what the later calls depend on: currentSpec is what setMotionBlur redraws,
    // and nodeIndex 2 is the base of the draw orders expected below. The spec must name a picture
    // that can be made.
    UISymbolSprite* make(const SymbolSpec& spec) {
        UISymbolSprite* node = UISymbolSprite::create(spec);
        EXPECT_NE(node, nullptr);
        node->currentSpec = spec;
        node->nodeIndex = 2;
        scene()->addChild(node);
        return node;
    }
};

TEST_F(SymbolTest, ChangeSymbolPicksPictureShaderAndLayout) {
    const std::string noMvp = engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    SymbolSpec s0 = frameSpec("s0", 1, Blur_Image);
    SymbolSpec s1 = frameSpec("s1", 1, Blur_Shader);
    SymbolSpec s1AsImageBlur = s1;
    // Only the blur type and blurred picture differ from s1. The name stays "s1.png", which is
    // what makes the change count as the same symbol.
    s1AsImageBlur.blurType = Blur_Image;
    s1AsImageBlur.blurImage = "s0_blur.png";
    SymbolSpec s2NoBlurPicture = frameSpec("s2", 1, Blur_Image);
    s2NoBlurPicture.blurImage.clear();
    SymbolSpec missing = frameSpec("none", 1, Blur_Shader);
    SymbolSpec big = reelSpecs()[kBig];

    struct Case {
        const char* what;
        // The spec the node shows and has recorded before the change under test.
        SymbolSpec start;
        SymbolSpec next;
        bool blur;
        std::string picture;     // frame now shown
        std::string program;     // program now drawn with
        std::string recorded;    // currentSpec.name afterwards
        int recordedBlurType;
    };
    const Case cases[] = {
        {"plain change", s0, s1, false, "s1.png", noMvp, "s1.png", Blur_Shader},
        {"blurred picture", s1, s0, true, "s0_blur.png", noMvp, "s0.png", Blur_Image},
        {"shader blur", s0, s1, true, "s1.png", kShaderDirectionalBlur, "s1.png", Blur_Shader},
        // Same name, other blur type: the old record stays, the new spec decides this call's look.
        {"same name", s1, s1AsImageBlur, true, "s0_blur.png", noMvp, "s1.png", Blur_Shader},
        // Blur type 1 without a blurred picture keeps the picture and the default program.
        {"no blur picture", s0, s2NoBlurPicture, true, "s2.png", noMvp, "s2.png", Blur_Image},
        // A picture that cannot be made leaves the picture; only the program follows.
        {"missing picture", s0, missing, true, "s0.png", kShaderDirectionalBlur, "none.png", Blur_Shader},
        {"oversized", s0, big, false, "big.png", noMvp, "big.png", Blur_None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new node, so no picture, program or record carries over from the case
        // before.
        UISymbolSprite* node = make(c.start);
        node->changeSymbol(c.next, c.blur);
        // The shown frame is recognised by its rect in the texture, as the sprite keeps no frame
        // name to compare here.
        EXPECT_EQ(pictureOf(node)->getTextureRect(), frameRect(c.picture));
        EXPECT_EQ(programOf(node), c.program);
        EXPECT_EQ(node->currentSpec.name, c.recorded);
        EXPECT_EQ(node->currentSpec.blurType, c.recordedBlurType);
    }

    // Oversized: anchored at its offset, drawn above the ordinary symbols; back to ordinary after.
    UISymbolSprite* node = make(s0);
    node->changeSymbol(big, false);
    // The node index 2 plus 10 for an oversized symbol gives 12; an ordinary symbol uses the index
    // alone, hence 2 further down.
    EXPECT_EQ(node->getLocalZOrder(), 12);
    // The anchor is a fraction of the symbol's size: an offset of 10 in a width of 190 gives about
    // 0.053, and 20 in a height of 200 gives 0.1.
    EXPECT_FLOAT_EQ(node->getAnchorPoint().x, 10.0f / 190.0f);
    EXPECT_FLOAT_EQ(node->getAnchorPoint().y, 20.0f / 200.0f);
    EXPECT_EQ(node->getContentSize(), engine::Size(190.0f, 200.0f));
    // Going back must reset both draw order and anchor, or a reused node would keep the oversized
    // layout for a normal symbol.
    node->changeSymbol(s0, false);
    EXPECT_EQ(node->getLocalZOrder(), 2);
    EXPECT_EQ(node->getAnchorPoint(), engine::Vec2(0.0f, 0.0f));

    // setMotionBlur redraws the current spec.
    node->setMotionBlur(true);
    EXPECT_EQ(pictureOf(node)->getTextureRect(), frameRect("s0_blur.png"));
    node->setMotionBlur(false);
    EXPECT_EQ(pictureOf(node)->getTextureRect(), frameRect("s0.png"));

    // A node whose spec is a skeleton kind ignores every change.
    SymbolSpec skeleton = s0;
    skeleton.fileType = SymbolFile_Skeleton;
    // Only the record is altered; the node still draws s0. The change to s1 must therefore leave
    // both the name and the picture as they were.
    node->currentSpec = skeleton;
    node->changeSymbol(s1, true);
    EXPECT_EQ(node->currentSpec.name, "s0.png");
    EXPECT_EQ(pictureOf(node)->getTextureRect(), frameRect("s0.png"));
}

// Compares the state by pointer: two different pictures blurred by shader must use the very same
// object, so its uniforms are common to both.
TEST_F(SymbolTest, BlurredSymbolsShareOneProgramState) {
    UISymbolSprite* one = make(frameSpec("s1", 1, Blur_Shader));
    UISymbolSprite* two = make(frameSpec("s2", 1, Blur_Shader));
    one->setMotionBlur(true);
    two->setMotionBlur(true);
    engine::GLProgramState* state = pictureOf(one)->getGLProgramState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state, pictureOf(two)->getGLProgramState());
    engine::Vec2 direction;
    float intensity = 0.0f;
    ASSERT_TRUE(state->getUniformVec2("Direction", &direction));
    ASSERT_TRUE(state->getUniformFloat("Intensity", &intensity));
    // The blur runs along the y axis, the direction in which the reels scroll.
    EXPECT_EQ(direction, engine::Vec2(0.0f, 1.0f));
    EXPECT_FLOAT_EQ(intensity, 0.01f);
    // Unblurring one node has to give that node another state and leave the shared one alone,
    // otherwise the second node would lose its blur too.
    one->setMotionBlur(false);
    EXPECT_EQ(programOf(one), engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    EXPECT_EQ(pictureOf(two)->getGLProgramState(), state);
}

// Image specs are tried as a file first, then as a sprite frame, and yield null when neither
// exists.
TEST_F(SymbolTest, CreateFindsImageFileOrFrameOrFails) {
    engine::LogCapture log;
    SymbolSpec file = frameSpec("plain");
    file.fileType = SymbolFile_Image;
    UISymbolSprite* fromFile = UISymbolSprite::create(file);
    ASSERT_NE(fromFile, nullptr);
    // The size of 32 by 16 shows that the texture came from the file.
    EXPECT_EQ(pictureOf(fromFile)->getTexture()->getContentSize(), engine::Size(32.0f, 16.0f));
    // No file of that name: the sprite frame of the same name.
    SymbolSpec frameFallback = frameSpec("s2");
    frameFallback.fileType = SymbolFile_Image;
    UISymbolSprite* fromFrame = UISymbolSprite::create(frameFallback);
    ASSERT_NE(fromFrame, nullptr);
    EXPECT_EQ(pictureOf(fromFrame)->getTextureRect(), frameRect("s2.png"));
    EXPECT_EQ(pictureOf(fromFrame)->getAnchorPoint(), engine::Vec2(0.0f, 0.0f));

    SymbolSpec none = frameSpec("none");
    none.fileType = SymbolFile_Image;
    EXPECT_EQ(UISymbolSprite::create(none), nullptr);
    SymbolSpec skeleton = frameSpec("s2");
    skeleton.fileType = SymbolFile_Skeleton;
    // The frame s2 exists, so it is the skeleton kind alone that makes the sprite class return
    // null.
    EXPECT_EQ(UISymbolSprite::create(skeleton), nullptr);
}

TEST_F(SymbolTest, MahjongTileSwapsCachedSkeletons) {
    engine::LogCapture log;
    // Starts from a frame spec, so the recorded name gets ".png" although the tile is drawn from
    // the skeleton file.
    auto tileSpec = [](const std::string& name, const std::string& file) {
        SymbolSpec spec = frameSpec(name);
        spec.fileType = SymbolFile_Skeleton;
        spec.skeletonFile = file;
        return spec;
    };
    const SymbolSpec a = tileSpec("a", "tile_a");
    const SymbolSpec b = tileSpec("b", "tile_b");
    const SymbolSpec broken = tileSpec("x", "missing_tile");

    UISymbolMahjong* tile = UISymbolMahjong::create(a);
    ASSERT_NE(tile, nullptr);
    tile->currentSpec = a;
    scene()->addChild(tile);
    // Kept to compare identity later: coming back to tile_a must return this same object, which
    // therefore has to survive while it is off the tree.
    CustomSpAnim* first = tile->getSkeleton();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(tile->getChildrenCount(), 1u);
    EXPECT_EQ(first->getAnchorPoint(), engine::Vec2(0.0f, 0.0f));

    tile->cacheSymbols({a, b, broken});
    // Three specs go in but only two are counted, since the one that cannot be loaded gets no
    // entry.
    EXPECT_EQ(tile->getCacheSize(), 2u);
    EXPECT_FALSE(tile->isCached("missing_tile"));

    tile->changeSymbol(b, false);
    ASSERT_NE(tile->getSkeleton(), nullptr);
    EXPECT_EQ(tile->getSkeleton()->getMainAnimation()->getJsonFile(), "tile_b.json");
    // The previous skeleton is detached on a swap, not left hidden beneath the new one.
    EXPECT_EQ(tile->getChildrenCount(), 1u);
    tile->changeSymbol(a, false);
    EXPECT_EQ(tile->getSkeleton(), first);

    // A file missing from the cache: the old skeleton stays, the new spec is recorded.
    tile->changeSymbol(broken, false);
    EXPECT_EQ(tile->getSkeleton(), first);
    EXPECT_EQ(tile->currentSpec.name, "x.png");

    // The record now names the broken symbol while tile_a is on show; the animation goes to the
    // skeleton that is actually there.
    tile->playAnim(SymbolAnim_Win);
    EXPECT_TRUE(first->isPlayingAnimation("win"));

    // A skeleton that does not load leaves the tile empty and caches nothing.
    UISymbolMahjong* empty = UISymbolMahjong::create(broken);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getSkeleton(), nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    EXPECT_EQ(empty->getCacheSize(), 0u);
}

}  // namespace
