/*
 * Adds the Dragon machine's own play to the line-slot base: a bonus window, a dragon game of free
 * spins with ribbons and pillars, expectation particles on the reels, and the win multiplier and
 * bursts. setbonusgame or resumeLostBonus switches dragon mode on; while it lasts sendOwnSpin
 * requests spins by game id, and queueOwnWindows copies the remaining number from the last reply
 * into the counters. afterSpinReply and clearbonusgame switch it off. buildScene must run before
 * the effects, since it fills the widget pointers they use.
 */
#include "machines/dragon/ui_slot_dragon.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/audio/audio_manager.h"
#include "core/net/request_builders.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/slot_records.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/base/random.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/layout.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/timeline.h"
#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"
#include "machines/dragon/ui_slot_dragon_bonus_game.h"
#include "machines/frames/art_pay_table.h"
#include "ui/framework/widget_helpers.h"

using engine::Vec2;
using engine::ui::Helper;
using engine::ui::TextBMFont;
using engine::ui::Widget;

namespace {

constexpr const char* kParticles = "UISlot_DL_Machine0009_Dragon/Particle/";
constexpr const char* kFreeSpinParticles = "GUI/UISlot_DL_Machine0009_Dragon/Particle/";
constexpr const char* kLayout = "UISlot_DL_Machine0009_Dragon/UISlot_DL_Machine0009_Dragon.ExportJson";
constexpr float kFade = 0.2f;

// By digit count 1..9.
constexpr UISlotDragon::Burst kBursts[9] = {{5, 100},  {7, 160},  {8, 230},  {9, 250}, {13, 300},
                                            {15, 400}, {20, 450}, {30, 500}, {30, 580}};

// The ribbons each ribbon layer takes when it refills.
const std::vector<std::string> kRibbons[UISlotDragon::kRibbonLayers] = {
    {"freespin_fx_ribbon_y01.plist", "freespin_fx_ribbon_y02.plist", "freespin_fx_ribbon_y02.plist",
     "freespin_fx_ribbon_r.plist", "freespin_fx_ribbon_g.plist"},
    {"freespin_fx_ribbon_y02.plist", "freespin_fx_ribbon_y02.plist", "freespin_fx_ribbon_r.plist",
     "freespin_fx_ribbon_g.plist"},
    {"freespin_fx_ribbon_y02.plist", "freespin_fx_ribbon_r.plist", "freespin_fx_ribbon_g.plist"},
};

Widget* seek(engine::Node* root, const std::string& name) {
    return root != nullptr ? Helper::seekWidgetByName(root, name) : nullptr;
}

std::string numbered(const char* format, int n) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}

// Gives null when the parent is missing or the file yields no emitter, so callers that use the
// result must test it. With autoRemove set, the emitter leaves its parent once finished, which
// performRibbon relies on to find a layer empty again; without it the emitter stays until its
// parent is cleared.
engine::ParticleSystemQuad* addParticle(engine::Node* parent, const std::string& file, const Vec2& at,
                                        bool autoRemove) {
    if (parent == nullptr) {
        return nullptr;
    }
    engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create(file);
    if (particle == nullptr) {
        return nullptr;
    }
    particle->setPosition(at);
    particle->setAutoRemoveOnFinish(autoRemove);
    parent->addChild(particle);
    return particle;
}

void transparent(engine::Node* node) {
    if (node != nullptr) {
        node->setVisible(true);
        node->setOpacity(0);
    }
}

}  // namespace

LineMachineSettings UISlotDragon::dragonSettings() {
    LineMachineSettings s;
    s.machineId = kMachineId;
    s.resourceFolder = kFolder;
    s.mainLayout = kLayout;
    s.payTableTag = EUITAG_DRAGON_PAYTABLE;
    s.bonusGameTag = EUITAG_DRAGON_BONUS_GAME;
    s.busyWindows = {EUITAG_DRAGON_BONUS_GAME};
    // The view shows three rows of 170: 3 * 170 = 510, so this height, the row number and the cell
    // height must change together.
    s.reelView = engine::Size(170, 510);
    s.rows = 3;
    s.cellSize = engine::Size(170, 170);
    s.fiveOfAKindSize = engine::Size(175, 175);
    s.spinSeconds = 0.2f;
    s.excludedFromSymbolId = kFirstHeadSymbol;
    s.allLinesTime = 4.0f;
    s.singleLineTime = 2.0f;
    s.symbolWinAllLines = 4.0f;
    s.symbolWinSingleLine = 2.0f;
    s.coinBurst = false;
    s.particleFolder = kParticles;
    s.replyTags = {9, 11};
    s.bigWinBesideScatter = true;
    s.anticipationSoundNeedsBonus = true;
    s.drawsPayLines = false;
    s.winCountSeconds = 1.5f;
    return s;
}

UISlotDragon::UISlotDragon() : UILineSlotMachine(dragonSettings()) {}

UISlotDragon* UISlotDragon::create(int machineId) { return engine::createWith<UISlotDragon>(machineId); }

// The table index is digitColumn less one, so the column must lie in 1 to 9. Column 4, for
// instance, reads kBursts[3], which is {9, 250}.
UISlotDragon::Burst UISlotDragon::burstFor(uint64_t win) {
    return kBursts[WinShadow::digitColumn(win) - 1];
}

// ---------------------------------------------------------------- building

void UISlotDragon::buildScene() {
    _enterLayout = layoutWidget("layout_in");
    widgets::show(_enterLayout, true);
    Widget* scenery = seek(layoutWidget("layout_scenebg"), "layout_object_particle");
    for (int i = 1; i <= 3; ++i) {
        if (Widget* lamp = seek(scenery, numbered("sky_lamp%02d", i))) {
            addParticle(scenery, std::string(kParticles) + numbered("sky_lamp%02d.plist", i), lamp->getPosition(), false);
        }
        if (Widget* bg = seek(scenery, numbered("bg_02_%02d", i))) {
            addParticle(scenery, std::string(kParticles) + numbered("bg02_%02d.plist", i), bg->getPosition(), false);
        }
    }
    if (auto* separators = seek(_slotArea, "layout_separators")) {
        separators->setCascadeColorEnabled(true);
    }
    _pillarLeft = seek(_foreground, "img_pillar_scatter_L");
    _pillarRight = seek(_foreground, "img_pillar_scatter_R");
    transparent(_pillarLeft);
    transparent(_pillarRight);
    Widget* background = seek(_slotArea, "layout_slot_background");
    // Five images: the first has no number in its name, the others end in 1 to 4. Missing ones are
    // stored as null, which transparent and the fade code skip.
    _scatterImages.push_back(seek(background, "img_reelpanel_scatter"));
    for (int i = 1; i <= 4; ++i) {
        _scatterImages.push_back(seek(background, numbered("img_reelpanel_scatter_%d", i)));
    }
    for (Widget* image : _scatterImages) {
        transparent(image);
    }
    _multipleImage = seek(_foreground, "img_win_multiple");
    if (_multipleImage != nullptr) {
        _multipleImage->setPosition(_multipleImage->getPosition() - Vec2(0, 100));
    }
    _multipleLabel = dynamic_cast<TextBMFont*>(seek(_multipleImage, "bmf_win_multiple"));
    if (_multipleLabel != nullptr) {
        _multipleLabel->setOpacity(0);
    }
    _winMoneyLabel = dynamic_cast<TextBMFont*>(seek(_controls, "bmf_winmoney_anim"));
    transparent(_winMoneyLabel);
    _burstHolder = seek(_controls, "bmf_winmoney_particle");
    _shadow.bind(seek(_controls, "bmf_winmoney_shadow"));

    Widget* expectImages = seek(_foreground, "layout_expect_bg");
    Widget* expectLayers = seek(_reelFrame, "layout_expect_particle");
    for (int reel = 1; reel <= _reelCount; ++reel) {
        Widget* image = seek(expectImages, numbered("img_expectbg%d", reel));
        widgets::show(image, false);
        // Null entries are stored too, here and in _expectLayers, so that reel n stays at index n
        // - 1 in both.
        _expectImages.push_back(image);
        Widget* layer = seek(expectLayers, numbered("expect_particle%d", reel));
        if (auto* clip = dynamic_cast<engine::ui::Layout*>(layer)) {
            clip->setClippingEnabled(true);
        }
        _expectLayers.push_back(layer);
    }
    // The first reel's anchors serve every reel's layer; they leave the layer, which holds only particles.
    if (!_expectLayers.empty() && _expectLayers.front() != nullptr) {
        // performExpectBG takes a layer with children as already playing, so anchors left in the
        // first layer would keep that reel from getting particles. A missing anchor is recorded as
        // (0, 0) to hold its place, because the anchor's number chooses the particle files.
        for (int i = 1; i <= kExpectAnchors; ++i) {
            Widget* anchor = seek(_expectLayers.front(), numbered("particle%d", i));
            _anchors.push_back(anchor != nullptr ? anchor->getPosition() : Vec2(0, 0));
            if (anchor != nullptr) {
                anchor->removeFromParent();
            }
        }
    }
    Widget* freeSpinLayers = seek(_foreground, "layout_freespin_particle");
    for (int i = 0; i < kRibbonLayers + kBombLayers; ++i) {
        // Ribbon layers come first, then bombs: index kRibbonLayers maps to bomb_particle1.
        // performRibbon tells the two apart by the same index.
        _ribbonLayers[i] = i < kRibbonLayers ? seek(freeSpinLayers, numbered("ribbon_particle%d", i + 1))
                                             : seek(freeSpinLayers, numbered("bomb_particle%d", i - kRibbonLayers + 1));
    }
}

engine::Node* UISlotDragon::getRibbonLayer(int index) const {
    return index >= 1 && index <= kRibbonLayers + kBombLayers ? _ribbonLayers[index - 1] : nullptr;
}

engine::Node* UISlotDragon::getExpectLayer(int reel) const {
    return reel >= 1 && reel <= static_cast<int>(_expectLayers.size()) ? _expectLayers[static_cast<std::size_t>(reel - 1)]
                                                                        : nullptr;
}

Widget* UISlotDragon::getExpectImage(int reel) const {
    return reel >= 1 && reel <= static_cast<int>(_expectImages.size()) ? _expectImages[static_cast<std::size_t>(reel - 1)]
                                                                        : nullptr;
}

// ---------------------------------------------------------------- opening and closing

void UISlotDragon::notifyOpenUI() {
    UILineSlotMachine::notifyOpenUI();
    stopPerformRibbon();
}

void UISlotDragon::playEnterUIAction() {
    engine::ui::ActionObject* in = engine::ui::ActionManagerEx::getInstance()->getActionByName(kLayout, "in");
    if (in == nullptr || _layout == nullptr) {
        widgets::show(_enterLayout, false);
        return;
    }
    in->updateToFrameByTime(0);
    widgets::show(_enterLayout, true);
    Widget* enter = _enterLayout;
    // The entry layer stays for 0.3 seconds plus the timeline's length; a 2-second timeline hides
    // it after about 2.3 seconds.
    _layout->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f),
                                                engine::CallFunc::create([in] { in->play(); }),
                                                engine::DelayTime::create(in->getTotalTime()),
                                                engine::CallFunc::create([enter] { widgets::show(enter, false); })));
}

void UISlotDragon::onClosed() {
    stopPerformRibbon();
    clearbonusgame();
}

// ---------------------------------------------------------------- the spin road

void UISlotDragon::onReelsStarted() {
    if (_multipleLabel != nullptr) {
        _multipleLabel->stopAllActions();
        _multipleLabel->runAction(engine::FadeOut::create(kFade));
    }
}

// True means the request has gone out from here, by game id. False leaves the spin to the caller.
bool UISlotDragon::sendOwnSpin() {
    if (!_dragonMode) {
        return false;
    }
    RequestSlotDragonGameSpin(_dragonGameId);
    return true;
}

void UISlotDragon::afterSpinReply() {
    // The reply's count is what remains, so 0 ends the game and the next sendOwnSpin returns
    // false. The panel and the auto count are put right in queueOwnWindows.
    if (_dragonMode && _last.bonus.dragon_num < 1) {
        _dragonMode = false;
        setFreeSpinStatus(FREESPIN_OFF);
    }
}

bool UISlotDragon::queueOwnWindows() {
    bool queued = false;
    if (isHitBonus()) {
        UIBasicUnit* unit = windowUnit(EUITAG_DRAGON_BONUS_GAME);
        if (auto* bonus = dynamic_cast<BonusGameProtocol*>(unit)) {
            bonus->setGameInfo(_last.bonus.bonus_gameID, _last.bonus.bonus_bet,
                               isAutoSpining() && !Player::getInstance()->_stopWinBonusGame);
            unit->openUILater();
            queued = true;
        }
    }
    // A game whose row was missing has no count yet: its replies give it one.
    if (getFreeSpinCount() > 0 || _dragonMode) {
        // The count test matters on the last reply: afterSpinReply may already have switched the
        // mode off, yet a count of 1 from the spin before still leads here, where 0 remaining
        // closes the game down.
        showFreeSpinCount(true);
        setAutoSpinStatus(AUTOSPIN_ON);
        setFreeSpinStatus(FREESPIN_ON);
        const int count = _last.bonus.dragon_num;
        // Only raises the auto count, so there are enough automatic spins for the game: 4 with 10
        // remaining becomes 10, while 12 stays 12.
        if (_autoCount < count) {
            setAutoCount(count);
        }
        setFreeSpinCount(count);
        if (count <= 0) {
            // Spins added for the game are dropped again; with 5 of the player's own saved at the
            // start, a larger count falls back to 5.
            if (_autoCount > _ownAutoCount) {
                setAutoCount(_ownAutoCount);
            }
            // Must be set before stopPerformRibbon, which reads and clears the flag and starts the
            // music.
            _restoreMusic = true;
            stopPerformRibbon();
            showFreeSpinCount(false);
            setFreeSpinStatus(FREESPIN_OFF);
        }
    }
    if (isDoingFreeSpin()) {
        showFreeSpinCount(true);
        setFreeSpinCount(_last.freeSpin.remain_count);
    }
    return queued;
}

// The player's own auto count is saved before the game's spins are added. With 5 auto spins and a
// row of 8, _ownAutoCount is 5 and the running count 13. Without a row, only the mode, the id and
// the saved count are set.
void UISlotDragon::setbonusgame(int gameId) {
    _dragonMode = true;
    _dragonGameId = gameId;
    _ownAutoCount = _autoCount;
    if (const DragonGameData* row = ExternalTable<DragonGameData>::getRecordByID(gameId)) {
        setFreeSpinCount(row->FreeSpinCount);
        setAutoCount(_autoCount + row->FreeSpinCount);
        setAutoSpinStatus(AUTOSPIN_ON);
        setFreeSpinStatus(FREESPIN_ON);
    }
}

// With the mode off sendOwnSpin returns false again. The multiplier is hidden at once rather than
// faded, and its actions are stopped first so none can change the opacity afterwards.
void UISlotDragon::clearbonusgame() {
    _dragonMode = false;
    _dragonGameId = 0;
    showFreeSpinCount(false);
    setFreeSpinCount(0);
    if (_multipleLabel != nullptr) {
        _multipleLabel->stopAllActions();
        _multipleLabel->setOpacity(0);
    }
}

// A positive id resumes that dragon game; 0 opens the bonus window with the lost bet; a negative
// id does nothing.
void UISlotDragon::resumeLostBonus(const LostBonusGame& lost) {
    if (lost.gameID > 0) {
        _dragonMode = true;
        _dragonGameId = lost.gameID;
        // No own auto spins carry over, so a resumed game of 6 starts the auto count at 6 and
        // queueOwnWindows brings it to 0 at the end.
        _ownAutoCount = 0;
        setFreeSpinCount(lost.remainCount);
        setAutoCount(lost.remainCount);
        setAutoSpinStatus(AUTOSPIN_ON);
        setFreeSpinStatus(FREESPIN_ON);
        setSlotButtonStatus(SLOTBTN_IDLE);
        showFreeSpinCount(true);
    } else if (lost.gameID == 0) {
        auto* bonus = dynamic_cast<UISlotDragonBonusGame*>(windowUnit(EUITAG_DRAGON_BONUS_GAME));
        if (bonus != nullptr) {
            bonus->setGameInfo(0, lost.bet, isAutoSpining() && !Player::getInstance()->_stopWinBonusGame);
            bonus->openUI(0, lost.bet);
        }
    }
}

void UISlotDragon::openPayTable() {
    if (auto* table = dynamic_cast<UIArtPayTable*>(windowUnit(EUITAG_DRAGON_PAYTABLE))) {
        table->openUI(_machineId);
    }
}

// ---------------------------------------------------------------- the free-spin panel and ribbons

void UISlotDragon::showFreeSpinCount(bool show) {
    UILineSlotMachine::showFreeSpinCount(show);
    fadePillarsAndScatters(show);
}

void UISlotDragon::fadePillarsAndScatters(bool show) {
    // The left pillar speaks for both.
    if (_pillarLeft != nullptr) {
        // Only full opacity counts as shown and only 0 as hidden. This keeps the repeated calls
        // from onSecond from starting new fades on pillars already in place.
        const bool fadeIn = show && _pillarLeft->getOpacity() != 255;
        const bool fadeOut = !show && _pillarLeft->getOpacity() != 0;
        if (fadeIn || fadeOut) {
            for (Widget* pillar : {_pillarLeft, _pillarRight}) {
                if (pillar != nullptr) {
                    pillar->runAction(fadeIn ? static_cast<engine::Action*>(engine::FadeIn::create(kFade))
                                             : engine::FadeOut::create(kFade));
                }
            }
        }
    }
    for (Widget* image : _scatterImages) {
        if (image != nullptr) {
            image->runAction(show ? static_cast<engine::Action*>(engine::FadeIn::create(kFade))
                                  : engine::FadeOut::create(kFade));
        }
    }
}

void UISlotDragon::onSecond() {
    if (getFreeSpinCount() > 0) {
        showFreeSpinCount(true);
        performRibbon();
    }
}

void UISlotDragon::performRibbon() {
    for (int i = 0; i < kRibbonLayers + kBombLayers; ++i) {
        engine::Node* layer = _ribbonLayers[i];
        // A layer with children is still playing. Its emitters remove themselves when finished, so
        // a layer is refilled only after the last has gone.
        if (layer == nullptr || !layer->getChildren().empty()) {
            continue;
        }
        if (i < kRibbonLayers) {
            const uint32_t draw = static_cast<uint32_t>(engine::random::generator()());
            // An empty ribbon layer draws afresh on each call and stays empty when the draw is at
            // or below the limit, which spreads the ribbons out over time. Bomb layers refill
            // without a draw.
            if (draw <= kRibbonSkipAtMost) {
                continue;
            }
            for (const std::string& file : kRibbons[i]) {
                if (engine::ParticleSystemQuad* ribbon =
                        addParticle(layer, kFreeSpinParticles + file, Vec2(0, 0), true)) {
                    ribbon->resetSystem();
                }
            }
        } else {
            for (int bomb = 1; bomb <= 3; ++bomb) {
                addParticle(layer, kFreeSpinParticles + numbered("freespin_fx_bomb%02d.plist", bomb), Vec2(0, 0), true);
            }
        }
    }
}

void UISlotDragon::stopPerformRibbon() {
    for (engine::Node* layer : _ribbonLayers) {
        if (layer != nullptr) {
            layer->removeAllChildren();
        }
    }
    // The flag makes the restart happen once per finished game. It is cleared even if MusicID is
    // 0, when no track is started.
    if (_restoreMusic) {
        _restoreMusic = false;
        if (_row.MusicID != 0) {
            AudioManager::getInstance()->playBGMusic(_row.MusicID, true);
        }
    }
}

// ---------------------------------------------------------------- expectation backgrounds

void UISlotDragon::performExpectBG(int reel, int kind) {
    if (reel < 1 || reel > static_cast<int>(_expect.size()) || reel > static_cast<int>(_expectLayers.size())) {
        return;
    }
    const std::size_t index = static_cast<std::size_t>(reel - 1);
    _expect[index].kind = kind;
    if (kind == EXPECT_NONE) {
        stopExpectParticles(reel);
        return;
    }
    // Kinds other than none and bonus get the particles but neither the image nor the sound. The
    // flag keeps the sound to one play per reel until it is reset.
    if (kind == EXPECT_BONUS) {
        widgets::show(_expectImages[index], true);
        if (!_expectSoundPlayed[index]) {
            _expectSoundPlayed[index] = true;
            playEffect(kExpectBackgroundEffect);
        }
    }
    engine::Node* layer = _expectLayers[index];
    // These emitters are added without auto-removal, so they stay until stopExpectParticles, and a
    // repeated call adds no second set.
    if (layer == nullptr || !layer->getChildren().empty()) {
        return;
    }
    for (int anchor = 1; anchor <= static_cast<int>(_anchors.size()); ++anchor) {
        const Vec2 at = _anchors[static_cast<std::size_t>(anchor - 1)];
        // Anchors 1 to 6 use the h files, 7 and 8 the w files, three emitters each; later anchors
        // get two c files. Anchor 7 thus loads dragon_expect_fx_point_w.plist and both star files
        // ending in w.
        if (anchor <= 8) {
            const char* side = anchor <= 6 ? "h" : "w";
            for (const char* name : {"dragon_expect_fx_point_%s.plist", "dragon_expect_fx_star01_%s.plist",
                                     "dragon_expect_fx_star02_%s.plist"}) {
                char file[96];
                std::snprintf(file, sizeof file, name, side);
                addParticle(layer, std::string(kParticles) + file, at, false);
            }
        } else {
            addParticle(layer, std::string(kParticles) + "dragon_expect_fx_point_c01.plist", at, false);
            addParticle(layer, std::string(kParticles) + "dragon_expect_fx_point_c02.plist", at, false);
        }
    }
}

void UISlotDragon::stopExpectParticles(int reel) {
    widgets::show(getExpectImage(reel), false);
    if (engine::Node* layer = getExpectLayer(reel)) {
        layer->removeAllChildren();
    }
}

// ---------------------------------------------------------------- the win

void UISlotDragon::setWinMultiple(int multiple) {
    if (_multipleLabel != nullptr) {
        _multipleLabel->setString("X" + std::to_string(multiple));
    }
}

void UISlotDragon::onWinShown(uint64_t) {
    // Starts at -1 so an empty line list ends below the threshold. Line multiples of 1, 3 and 2
    // show X3; a largest of 1 shows nothing.
    int largest = -1;
    for (const SpinResponse_PayLine& line : _last.payLines) {
        largest = std::max(largest, line.multiple);
    }
    if (largest <= 1) {
        return;
    }
    setWinMultiple(largest);
    if (_multipleLabel != nullptr) {
        // The fade from onReelsStarted may still be running and would pull the label back to 0, so
        // it is stopped before the opacity is set.
        _multipleLabel->stopAllActions();
        _multipleLabel->setOpacity(255);
    }
    if (isAutoSpining()) {
        playEffect(kMultipleEffect);
    }
}

void UISlotDragon::performWinMoney(uint64_t win) {
    if (win == 0) {
        return;
    }
    UILineSlotMachine::performWinMoney(win);
    const Burst burst = burstFor(win);
    for (int i = 1; i <= kBurstEmitters; ++i) {
        engine::ParticleSystemQuad* emitter =
            addParticle(_burstHolder, std::string(kParticles) + numbered("dragon_font_fx0%d.plist", i), Vec2(0, 0), true);
        if (emitter != nullptr) {
            // The digit-based burst sets the particle number and the sideways spread; the height
            // spread is 80 for all sizes. Emission lasts 1.8 seconds, a little beyond the 1.5
            // seconds set as winCountSeconds, and the emitters then remove themselves.
            emitter->setTotalParticles(burst.particles);
            emitter->setPosVar(Vec2(burst.spreadX, 80));
            emitter->setDuration(1.8f);
        }
    }
    _shadow.show(win);
}
