/*
 * Runs a bonus game in which a light travels round a ring of symbols while centre reels spin, one
 * server reply per chance. The state value drives it: the entry fade leads to a request, the reply
 * starts the light and the reels, and the end of the run leads to the result and then to the next
 * chance or the final count. UpdatePerSecond makes the state changes that ask for a chance or
 * start the count, Update moves the shown numbers, and delayed actions on the main node do the
 * rest. A reply is checked whole before it changes the game; a bad one closes it.
 */
#include "machines/frames/light_chase_bonus_game.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/audio/audio_manager.h"
#include "core/net/request_builders.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/slot_records.h"
#include "core/util/game_utils.h"
#include "core/util/money.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/sprite.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/timeline.h"
#include "engine/ui/widget.h"
#include "machines/frames/light_chase_path.h"
#include "slot/ui_reel.h"
#include "slot/ui_symbol.h"
#include "slot/win_presentations.h"
#include "ui/fx/custom_sp_anim.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/widget_helpers.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::FadeIn;
using engine::FadeOut;
using engine::Repeat;
using engine::Sequence;
using engine::ui::Widget;
using widgets::seek;

namespace {

// A null widget or one of another type fails both casts and is left alone, so callers pass
// whatever the layout search returned.
void setText(Widget* widget, const std::string& text) {
    if (auto* bmf = dynamic_cast<engine::ui::TextBMFont*>(widget)) {
        bmf->setString(text);
    } else if (auto* plain = dynamic_cast<engine::ui::Text*>(widget)) {
        plain->setString(text);
    }
}

// The format must take exactly one int. A name of 64 characters or more is cut off by snprintf,
// and the search would then look for the shortened name.
std::string numbered(const std::string& format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format.c_str(), n);
    return name;
}

engine::ui::Scale9Sprite* rendererOf(Widget* picture) {
    return picture != nullptr ? dynamic_cast<engine::ui::Scale9Sprite*>(picture->getVirtualRenderer()) : nullptr;
}

std::string winText(int64_t win) {
    // Clamped before the cast: a negative win would turn into a huge unsigned number.
    return "WIN " + GetMoneyFormat(static_cast<unsigned long long>(std::max<int64_t>(0, win)));
}

// Counts from 1 like the layout names, so n = 1 is list[0]. Null means either a number outside the
// list or a widget the layout lacks.
template <class T>
T* at(const std::vector<T*>& list, int n) {
    return n >= 1 && n <= static_cast<int>(list.size()) ? list[static_cast<std::size_t>(n - 1)] : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- settings

std::vector<std::vector<int>> LightChaseSettings::ring24Groups() {
    // Ring positions by symbol index: entry 0 belongs to symbol id 0, entry i to the i-th symbol
    // of the game's row. Each of the positions 1 to 24 stands in exactly one group, so a position
    // shows one symbol only.
    return {{1, 7, 13, 19}, {10},         {6, 18},     {14, 24},          {2, 20},
            {8, 15, 23},    {5, 12, 21}, {3, 9, 16}, {4, 11, 17, 22}};
}

std::vector<std::vector<int>> LightChaseSettings::ring26Groups() {
    // The same order of groups for the longer ring, with positions 1 to 26 each used once.
    return {{1, 6, 14, 19},    {10},          {5, 18},          {7, 20},          {13, 26},
            {2, 15, 23},       {4, 11, 17, 24}, {8, 12, 21, 25}, {3, 9, 16, 22}};
}

// ---------------------------------------------------------------- the machine's side

UILightChaseBonusGame::UILightChaseBonusGame(LightChaseSettings settings) : _settings(std::move(settings)) {
    _layerKind = UILAYER_BONUS_GAME;
}

UILightChaseBonusGame::~UILightChaseBonusGame() = default;

// Clears the chances given for a resumed game, so setRemainCount has to be called after this, not
// before.
void UILightChaseBonusGame::setGameInfo(int gameId, int totalBet, bool autoPlay) {
    _gameId = gameId;
    _totalBet = totalBet;
    _autoPlay = autoPlay;
    _chancesGiven = 0;
    if (const MaTsaiGameData* row = ExternalTable<MaTsaiGameData>::getRecordByID(gameId)) {
        _chances = row->ChanceCount;
    } else {
        _chances = 0;
    }
}

void UILightChaseBonusGame::setRemainCount(int remain) {
    // Zero or less keeps the row's own count. A positive number waits in _chancesGiven until
    // initGameData takes it over.
    if (remain > 0) {
        _chancesGiven = remain;
    }
}

bool UILightChaseBonusGame::openUI(int gameId, int totalBet, int remain) {
    const MaTsaiGameData* row = ExternalTable<MaTsaiGameData>::getRecordByID(gameId);
    // A row is needed only to look up the number of chances, so a resumed game with a remain can
    // open without one. This test also guarantees that the row is not null where ChanceCount is
    // read below.
    if (remain == 0 && row == nullptr) {
        return false;
    }
    _gameId = gameId;
    _totalBet = totalBet;
    _chancesGiven = 0;
    _chances = remain != 0 ? remain : row->ChanceCount;
    if (remain > 0) {
        _chancesGiven = remain;
    }
    return UIBasicUnit::openUI();
}

// ---------------------------------------------------------------- layout

bool UILightChaseBonusGame::createUI() {
    _board = loadLayoutUnderMainNode(_settings.boardLayout.c_str());
    if (_board == nullptr) {
        engine::log("Light chase %d: no board \"%s\"", _settings.machineId, _settings.boardLayout.c_str());
        return true;
    }
    _board->setVisible(true);
    _board->setTouchEnabled(true);
    _board->addClickEventListener([this](engine::Ref*) { touchMainPenal(); });
    _centre = seek(_board, _settings.centre);
    // If the layout has no separate centre node, its parts are looked up from the board itself.
    Widget* centre = _centre != nullptr ? _centre : _board;
    _chanceLabel = seek(centre, _settings.chances);
    _scoreLabel = seek(centre, _settings.score);
    _totalBetLabel = seek(centre, _settings.totalBet);
    Widget* lamps = seek(centre, _settings.lamps);
    for (int i = 1; i <= kLamps; ++i) {
        // Missing lamps are stored as null too, which keeps lamp n at place n for the lookups by
        // number.
        _lamps.push_back(seek(lamps != nullptr ? lamps : centre, numbered(_settings.lamp, i)));
    }
    for (int i = 1; i <= kPatterns; ++i) {
        Widget* pattern = _settings.pattern.empty() ? nullptr : seek(centre, numbered(_settings.pattern, i));
        if (pattern != nullptr) {
            // Lets a fade on the pattern reach its children, which playReelPattern relies on for
            // the blinking.
            setTraversalCascadeOpacityEnabled(pattern, true);
        }
        _patterns.push_back(pattern);
    }
    for (int i = 1; i <= kReels; ++i) {
        _reelFrames.push_back(seek(centre, numbered(_settings.reelFrame, i)));
    }
    _resultLabel = seek(_board, _settings.result);
    widgets::show(_resultLabel, false);
    buildRing(_board);
    initSymbolTypes();
    // Has to follow the search for the reel frames, because each reel is added to its frame here.
    initReels();
    if (!_settings.startLayout.empty()) {
        _start = engine::ui::GUIReader::getInstance()->widgetFromJsonFile(_settings.startLayout);
        if (_start != nullptr) {
            _mainNode->addChild(_start, 1);
        }
    }
    return true;
}

void UILightChaseBonusGame::buildRing(Widget* board) {
    Widget* normal = seek(board, _settings.ringNormal);
    Widget* light = seek(board, _settings.ringLight);
    Widget* picture = seek(board, _settings.ringPicture);
    for (int p = 1; p <= _settings.ringSize; ++p) {
        // Two digits, so position 7 is looked up as "07" under each of the three parents. The
        // three lists are filled in step and share one numbering.
        const std::string name = numbered("%02d", p);
        _ringNormal.push_back(seek(normal, name));
        _ringLight.push_back(seek(light, name));
        _ringPicture.push_back(seek(picture, name));
        // Each position starts unlit: light hidden and picture grey, the same look
        // setSymbolFocus(false) gives.
        widgets::show(_ringLight.back(), false);
        if (engine::ui::Scale9Sprite* renderer = rendererOf(_ringPicture.back())) {
            renderer->setState(engine::ui::Scale9Sprite::State::GRAY);
        }
    }
}

void UILightChaseBonusGame::setSymbolFocus(bool on, int position) {
    // Position 0 is what getRandomIndexBySymbolType returns when it has no position, and it ends
    // here without effect.
    if (position < 1 || position > _settings.ringSize) {
        return;
    }
    widgets::show(at(_ringLight, position), on);
    widgets::show(at(_ringNormal, position), !on);
    if (engine::ui::Scale9Sprite* renderer = rendererOf(at(_ringPicture, position))) {
        renderer->setState(on ? engine::ui::Scale9Sprite::State::NORMAL : engine::ui::Scale9Sprite::State::GRAY);
    }
}

bool UILightChaseBonusGame::isPositionLit(int position) const {
    // The light widget's visibility is the record of what is lit; no separate flag has to be kept
    // in step with it.
    const Widget* light = at(_ringLight, position);
    return light != nullptr && light->isVisible();
}

// Built once: the groups are the ring's, whatever the game.
void UILightChaseBonusGame::initSymbolTypes() {
    if (!_groups.empty()) {
        return;
    }
    _groups = _settings.groups;
    // Padding with empty groups makes every index below kGroups valid, and recvResponse then
    // refuses a landing on an empty one.
    _groups.resize(kGroups);
}

std::vector<int> UILightChaseBonusGame::symbolList(int gameId) {
    // The leading 0 moves the row's first symbol to index 1, in line with the ring groups and the
    // lamps. A row with symbols 201, 202 and then 0 gives {0, 201, 202}.
    std::vector<int> list = {0};
    if (const MaTsaiGameData* row = ExternalTable<MaTsaiGameData>::getRecordByID(gameId)) {
        for (const MaTsaiGameData::Symbol& symbol : row->Symbols) {
            if (symbol.SymbolID == 0) {
                // The first zero ends the row's list; entries after it are not read.
                break;
            }
            list.push_back(symbol.SymbolID);
        }
    }
    return list;
}

SymbolSpec UILightChaseBonusGame::centreSpec(const SymbolInfoData& row) const {
    SymbolSpec spec;
    spec.type = row.Type;
    spec.name = row.Image + ".png";
    spec.fileType = SymbolFile_Image;
    spec.size = _settings.reelSize;
    if (!row.Skeleton.empty()) {
        spec.skeletonFile = _settings.skeletonFolder + row.Skeleton;
    }
    if (!row.Mask.empty()) {
        // The mask path is either relative to the skeleton folder or already complete, depending
        // on the machine's settings.
        spec.maskSkeletonFile = _settings.maskInFolder ? _settings.skeletonFolder + row.Mask : row.Mask;
    }
    // A blur picture without a name is no blur.
    spec.blurType = Blur_None;
    spec.soundId = row.SoundID;
    return spec;
}

UIReelBase* UILightChaseBonusGame::makeCentreReel(const std::vector<SymbolSpec>& specs) {
    return UIReel::createWithReelView(_settings.reelSize, 1, specs, _settings.reelSize);
}

void UILightChaseBonusGame::removeCentreReels() {
    // Must come before the reels are removed, because it also walks their symbol nodes to make
    // them visible again.
    clearAllSymbolAnimation();
    for (UIReelBase* reel : _reels) {
        reel->removeFromParent();
    }
    _reels.clear();
}

// A later game of another row gets its own symbols; the same row keeps the reels it has.
void UILightChaseBonusGame::initReels() {
    // Called from createUI and again from initGameData, so opening the same game twice doesn't
    // build the reels twice.
    if (_builtGameId == _gameId) {
        return;
    }
    removeCentreReels();
    _builtGameId = _gameId;
    _symbolList = symbolList(_gameId);
    _reelSpecs.clear();
    _specIds.clear();
    // Starts at 1 to pass over the leading 0, which is no symbol of the reels.
    for (std::size_t i = 1; i < _symbolList.size(); ++i) {
        const SymbolInfoData* row = ExternalTable<SymbolInfoData>::getRecordByID(_symbolList[i]);
        // Symbols that are not Normal stay on the ring but get no reel spec, so the two indices
        // can differ. With a list {0, 201, 202, 203} where 202 is not Normal, 203 has ring index 3
        // but spec index 1; _specIds keeps the ids by spec index for that translation.
        if (row != nullptr && row->Type == SymbolInfoData::Normal) {
            _reelSpecs.push_back(centreSpec(*row));
            _specIds.push_back(_symbolList[i]);
        }
    }
    // -1 stands for no result shown yet, and playReelSymbol stops at it.
    _shownColumns.assign(kReels, -1);
    if (_reelSpecs.empty()) {
        engine::log("Light chase %d: game %d has no reel symbols", _settings.machineId, _gameId);
        return;
    }
    for (int n = 1; n <= kReels; ++n) {
        Widget* frame = at(_reelFrames, n);
        UIReelBase* reel = frame != nullptr ? makeCentreReel(_reelSpecs) : nullptr;
        // A reel without a frame is left out, which makes _reels shorter than the result;
        // spinReelWithResult then spins none of them.
        if (reel == nullptr) {
            continue;
        }
        reel->reelId = n;
        reel->setRandomSymbol();
        frame->addChild(reel);
        _reels.push_back(reel);
    }
}

// ---------------------------------------------------------------- opening

void UILightChaseBonusGame::initGameData() {
    // Taken over once and cleared, so the count given for a resumed game can't leak into a later
    // one.
    if (_chancesGiven > 0) {
        _chances = _chancesGiven;
        _chancesGiven = 0;
    }
    initReels();
    // Delayed steps left from an earlier game would otherwise change the state or the lights after
    // this reset.
    _mainNode->stopAllActions();
    _spinning = false;
    _hit = false;
    _landedIndex = -1;
    _landedPosition = 0;
    // The first run of the light starts from position 1; later runs start where the last one
    // landed.
    _currentPosition = 1;
    _state = LC_STATE_ENTERING;
    _totalWin = _scoreTarget = _shownScore = _shownResult = 0;
    _playerCoin = 0;
    setText(_resultLabel, winText(0));
    widgets::show(_resultLabel, false);
    setChance(_chances);
    setScore(0);
    setTotalBet(_totalBet);
    for (int p = 1; p <= _settings.ringSize; ++p) {
        setSymbolFocus(false, p);
    }
    for (Widget* lamp : _lamps) {
        if (lamp != nullptr) {
            lamp->stopAllActions();
            // A tint stopped halfway leaves its colour behind, so the lamp is put back to white;
            // the patterns get full opacity for the same reason.
            lamp->setColor(engine::Color3B(255, 255, 255));
        }
    }
    for (Widget* pattern : _patterns) {
        if (pattern != nullptr) {
            pattern->stopAllActions();
            pattern->setOpacity(255);
        }
    }
    clearAllSymbolAnimation();
}

void UILightChaseBonusGame::notifyOpenUI() {
    if (const SlotMachineData* row = ExternalTable<SlotMachineData>::getRecordByID(_settings.machineId)) {
        AudioManager::getInstance()->playBGMusic(row->FeatureMusicID, true);
    }
}

void UILightChaseBonusGame::notifyCloseUI() {
    if (const SlotMachineData* row = ExternalTable<SlotMachineData>::getRecordByID(_settings.machineId)) {
        AudioManager::getInstance()->playBGMusic(row->MusicID, true);
    }
}

void UILightChaseBonusGame::playEnterUIAction() {
    // The request state normally comes from the end of the board's fade, which can't run without a
    // board.
    if (_board == nullptr) {
        setState(LC_STATE_REQUEST);
        return;
    }
    playEntry();
}

void UILightChaseBonusGame::fadeBoardIn(float after) {
    _board->stopAllActions();
    // Hidden and fully transparent until the wait is over; Show must come before FadeIn or the
    // fade would run unseen. The request state is set at the very end, so no chance is asked for
    // while the board is still fading in.
    _board->setVisible(false);
    _board->setOpacity(0);
    setTraversalCascadeOpacityEnabled(_board, true);
    _board->runAction(Sequence::create(DelayTime::create(after), engine::Show::create(), FadeIn::create(0.5f),
                                       CallFunc::create([this] { setState(LC_STATE_REQUEST); })));
}

void UILightChaseBonusGame::playEntry() {
    AudioManager::getInstance()->playEffectWithFileID(_settings.enterEffect);
    if (_start == nullptr) {
        fadeBoardIn(_settings.enterDelay);
        return;
    }
    _start->stopAllActions();
    _start->setVisible(true);
    setTraversalCascadeOpacityEnabled(_start, true);
    _start->setOpacity(255);
    float length = 0.0f;
    engine::ui::ActionManagerEx* timelines = engine::ui::ActionManagerEx::getInstance();
    if (engine::ui::ActionObject* timeline =
            timelines->playActionByName(_settings.startLayout, _settings.startTimeline)) {
        // The start picture stays for the length of its timeline. With 2 s, it fades out from 2.0
        // to 2.5 s while the board fades in over the same half second. Without a timeline the
        // length stays 0 and the change begins at once.
        length = timeline->getTotalTime();
    }
    _start->runAction(Sequence::create(DelayTime::create(length), FadeOut::create(0.5f), engine::Hide::create()));
    fadeBoardIn(length);
}

// ---------------------------------------------------------------- ticks

void UILightChaseBonusGame::UpdatePerSecond(float) {
    if (_state == LC_STATE_REQUEST) {
        // The winning symbols of the last chance stay on show until the next request goes out.
        clearAllSymbolAnimation();
        sendRequest();
        // Leaving the request state right away keeps the next tick from sending the same chance
        // again. It is also the state in which a reply is accepted.
        setState(LC_STATE_WAITING);
    } else if (_state == LC_STATE_NEXT_CHANCE) {
        // The count is the server's remain from the last reply, not one kept by subtracting here.
        if (_chances < 1) {
            setState(LC_STATE_COUNTING);
            widgets::show(_resultLabel, true);
        } else {
            setState(LC_STATE_REQUEST);
        }
    }
}

void UILightChaseBonusGame::Update(float) {
    // playResult only moves the target; the label catches up here over several frames.
    if (_shownScore != _scoreTarget) {
        _shownScore = GetEaseCount(_shownScore, _scoreTarget, 10, 1);
        setScore(_shownScore);
    }
    if (_state == LC_STATE_COUNTING) {
        _shownResult = GetEaseCount(_shownResult, _scoreTarget, 10, 1);
        setResultWin(_shownResult);
        // The total has been counted up completely. Moving to the done state in the same step
        // makes playEnd run once per game.
        if (_shownResult == _scoreTarget) {
            playEnd();
            setState(LC_STATE_DONE);
        }
    }
}

void UILightChaseBonusGame::setState(int state) { _state = state; }

void UILightChaseBonusGame::setChance(int chances) { setText(_chanceLabel, std::to_string(chances)); }

void UILightChaseBonusGame::setScore(int64_t score) { setText(_scoreLabel, std::to_string(score)); }

void UILightChaseBonusGame::setTotalBet(int totalBet) { setText(_totalBetLabel, std::to_string(totalBet)); }

void UILightChaseBonusGame::setResultWin(int64_t win) { setText(_resultLabel, winText(win)); }

// ---------------------------------------------------------------- the server

void UILightChaseBonusGame::sendRequest() { RequestMaTsaiSpin(_gameId); }

// Strict about the fields: a missing key or a wrong type fails the whole reply. The output may be
// partly filled by then, so it must not be used after false.
bool UILightChaseBonusGame::parseReply(const std::string& body, LightChaseReply& reply) {
    rapidjson::Document json;
    json.Parse(body.c_str(), body.size());
    if (json.HasParseError() || !json.IsObject()) {
        return false;
    }
    auto member = [&json](const char* name) -> const rapidjson::Value* {
        auto it = json.FindMember(name);
        return it != json.MemberEnd() ? &it->value : nullptr;
    };
    const rapidjson::Value* code = member("ERR_CODE");
    // Only a result code of 1 counts as success; a reply without the code is refused like an
    // error.
    if (code == nullptr || !code->IsInt() || code->GetInt() != 1) {
        return false;
    }
    struct IntKey {
        const char* name;
        int* into;
    };
    for (const IntKey& key : {IntKey{"symbolID", &reply.symbolId}, IntKey{"reelsHit", &reply.reelsHit},
                              IntKey{"remain", &reply.remain}, IntKey{"symbolWinCoin", &reply.symbolWinCoin},
                              IntKey{"reelWinCoin", &reply.reelWinCoin}}) {
        const rapidjson::Value* value = member(key.name);
        if (value == nullptr || !value->IsInt()) {
            return false;
        }
        *key.into = value->GetInt();
    }
    for (auto [name, into] : {std::pair{"totalWinCoin", &reply.totalWinCoin}, std::pair{"playerCoin", &reply.playerCoin}}) {
        const rapidjson::Value* value = member(name);
        // The two coin totals are read as 64-bit values, while the fields above have to fit an
        // int.
        if (value == nullptr || !value->IsInt64()) {
            return false;
        }
        *into = value->GetInt64();
    }
    const rapidjson::Value* reels = member("reels");
    if (reels == nullptr || !reels->IsArray()) {
        return false;
    }
    reply.reels.clear();
    for (const rapidjson::Value& id : reels->GetArray()) {
        // An entry that is no int is dropped here, which leaves the list short and makes
        // recvResponse refuse it by its length.
        if (id.IsInt()) {
            reply.reels.push_back(id.GetInt());
        }
    }
    return true;
}

void UILightChaseBonusGame::onDispatchResponse(const std::string& command, const std::string& body) {
    // Tag 20 is the machine's debug grid, never a chance.
    if (std::atoi(command.c_str()) != kReplyTag || !isOpen() || _state != LC_STATE_WAITING) {
        return;
    }
    LightChaseReply reply;
    if (!parseReply(body, reply)) {
        refuse("refused or unreadable");
        return;
    }
    recvResponse(reply);
}

// Nothing of the reply is shown: the coins stay, the player data is asked for again, and the
// server, which still holds the game, has the machine resume it at its next entry.
void UILightChaseBonusGame::refuse(const char* why) {
    engine::log("Light chase %d: chance %s, the game closes", _settings.machineId, why);
    // Pending steps are stopped before closing, so none of them carries on with a game that was
    // given up.
    _mainNode->stopAllActions();
    RequestSyncPlayerData();
    closeUI();
}

int UILightChaseBonusGame::getIndexBySymbolID(int symbolId) const {
    // Symbol id 0 is found at index 0 through the leading entry; an id the game doesn't have gives
    // -1.
    auto it = std::find(_symbolList.begin(), _symbolList.end(), symbolId);
    return it == _symbolList.end() ? -1 : static_cast<int>(it - _symbolList.begin());
}

bool UILightChaseBonusGame::recvResponse(const LightChaseReply& reply) {
    const int landed = getIndexBySymbolID(reply.symbolId);
    // All checks come before the first field is written, so a refused reply leaves the win, the
    // chances and the coins as they were.
    if (landed < 0 || landed >= kGroups || _groups[static_cast<std::size_t>(landed)].empty()) {
        refuse("landing on a symbol without ring positions");
        return false;
    }
    if (static_cast<int>(reply.reels.size()) != kReels) {
        refuse("with a column count other than the reels'");
        return false;
    }
    std::vector<int> columns;
    for (int id : reply.reels) {
        auto spec = std::find(_specIds.begin(), _specIds.end(), id);
        if (id == 0 || spec == _specIds.end()) {
            refuse("with a centre symbol outside the game's");
            return false;
        }
        // The reels are told spec indices, not symbol ids: with _specIds {201, 203}, the ids 203,
        // 201 become 1, 0.
        columns.push_back(static_cast<int>(spec - _specIds.begin()));
    }
    _totalWin = std::max<int64_t>(0, reply.totalWinCoin);
    // Only stored here. The label changes in playResult, so the new count doesn't show before the
    // light has landed.
    _chances = reply.remain;
    _playerCoin = reply.playerCoin;
    // A hit means the symbol under the light also stands on a centre reel: landing on 203 with
    // 201, 203, 201, 201 in the centre is one.
    _hit = std::find(reply.reels.begin(), reply.reels.end(), reply.symbolId) != reply.reels.end();
    // A pattern number out of range is treated as no pattern rather than as a bad reply.
    const int reelsHit = reply.reelsHit >= 0 && reply.reelsHit <= kPatterns ? reply.reelsHit : 0;
    spinGameWithResult(landed, columns, reelsHit);
    return true;
}

void UILightChaseBonusGame::spinGameWithResult(int landedIndex, const std::vector<int>& columns, int reelsHit) {
    _landedIndex = landedIndex;
    // Set before the light starts, because the end of the run writes the next state.
    setState(LC_STATE_RUNNING);
    spinMaTsai(getRandomIndexBySymbolType(landedIndex));
    spinReelWithResult(columns, reelsHit);
}

int UILightChaseBonusGame::getRandomIndexBySymbolType(int index) const {
    if (index < 0 || index >= static_cast<int>(_groups.size())) {
        return 0;
    }
    const std::vector<int>& group = _groups[static_cast<std::size_t>(index)];
    if (group.empty()) {
        return 0;
    }
    // Any position of the group shows the same symbol, so the choice changes only where the light
    // stops. For index 2 of the 24 ring it is 6 or 18.
    return group[static_cast<std::size_t>(engine::random::randomInt(0, static_cast<int>(group.size()) - 1))];
}

// ---------------------------------------------------------------- the light

void UILightChaseBonusGame::focusSymbol(float seconds, int position) {
    setSymbolFocus(true, position);
    // Switching off is an action of its own, so the run doesn't wait for it. When a light lasts
    // longer than the wait to the next step, several positions glow at once like a tail.
    _mainNode->runAction(
        Sequence::create(DelayTime::create(seconds), CallFunc::create([this, position] { setSymbolFocus(false, position); })));
}

void UILightChaseBonusGame::spinMaTsai(int target) {
    // One run at a time: a second would move the start position and light the ring against the
    // first.
    if (_spinning) {
        return;
    }
    const LightChasePath run =
        lightChasePath(_currentPosition, target, _settings.ringSize, _settings.minPath, _settings.step4Extra);
    if (run.steps.empty()) {
        return;
    }
    _spinning = true;
    _landedPosition = target;
    // Recorded before the light gets there, since the steps are already fixed and the next run has
    // to start from this place.
    _currentPosition = target;
    std::vector<engine::FiniteTimeAction*> steps;
    for (const LightChaseStep& step : run.steps) {
        steps.push_back(DelayTime::create(step.wait));
        const int position = step.position;
        // A negative time marks a position that stays lit, as the landing has to; the others go
        // out after their own time.
        if (step.lit < 0.0f) {
            steps.push_back(CallFunc::create([this, position] { setSymbolFocus(true, position); }));
        } else {
            const float lit = step.lit;
            steps.push_back(CallFunc::create([this, lit, position] { focusSymbol(lit, position); }));
        }
    }
    // These steps follow the last light. The result waits one more second, so the player can see
    // where the light stopped.
    steps.push_back(CallFunc::create([this] {
        _spinning = false;
        setState(LC_STATE_RUN_ENDED);
    }));
    steps.push_back(DelayTime::create(1.0f));
    steps.push_back(CallFunc::create([this] { playResult(); }));
    _mainNode->runAction(Sequence::create(steps));
    // Runs beside the light's sequence, so the 0.2 s don't delay the steps.
    _mainNode->runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([this] { playSound(); })));
}

void UILightChaseBonusGame::playSound() { AudioManager::getInstance()->playEffectWithFileID(_settings.runEffect); }

// ---------------------------------------------------------------- the centre reels

void UILightChaseBonusGame::spinReelWithResult(const std::vector<int>& columns, int reelsHit) {
    // Each reel needs its own column; with a different number of reels none of them spins and no
    // pattern follows.
    if (columns.size() != _reels.size() || _reels.empty()) {
        return;
    }
    // Kept for playReelSymbol, which has to know later which symbol each reel came to rest on.
    _shownColumns = columns;
    spinCentreReels(columns);
    showAfterReels(reelsHit);
}

void UILightChaseBonusGame::spinCentreReels(const std::vector<int>& columns) {
    for (std::size_t n = 0; n < _reels.size(); ++n) {
        _reels[n]->setSpinResult(std::vector<int>{columns[n]});
        if (auto* reel = dynamic_cast<UIReel*>(_reels[n])) {
            // Reel n comes to rest 1.0 + 0.5 n s after the start: this style runs its duration
            // twice (the way in and the way out) around 0.6 s of bounces.
            const float restAt = 1.0f + 0.5f * static_cast<float>(n);
            // Reel 0 gets 0.2 s and rests at 2 x 0.2 + 0.6 = 1.0 s; reel 3 gets 0.95 s and rests
            // at 2.5 s.
            reel->spin((restAt - 0.6f) / 2.0f, -5 - static_cast<int>(n), spinStyle_Normal_5);
        }
    }
}

void UILightChaseBonusGame::showAfterReels(int reelsHit) {
    if (!_settings.patternShow) {
        return;
    }
    // The delay counts from the start of the spin, not from the last stop, so it has to be longer
    // than the last reel's time for the show to come after it.
    _mainNode->runAction(Sequence::create(DelayTime::create(_settings.patternDelay), CallFunc::create([this, reelsHit] {
                                              playReelPattern(reelsHit);
                                              playReelSymbol(reelsHit);
                                          })));
}

std::vector<int> UILightChaseBonusGame::patternReels(int reelsHit) {
    // Maps the reply's pattern number to reel numbers counted from 1. Pattern 3 covers all four, 1
    // and 2 leave out the last or the first, and anything else lights no reel.
    switch (reelsHit) {
        case 1:
            return {1, 2, 3};
        case 2:
            return {2, 3, 4};
        case 3:
            return {1, 2, 3, 4};
        default:
            return {};
    }
}

void UILightChaseBonusGame::playReelPattern(int reelsHit) {
    Widget* pattern = getPattern(reelsHit);
    if (pattern == nullptr) {
        return;
    }
    pattern->stopAllActions();
    // A blink stopped halfway may leave the pattern faint, so each show begins at full opacity.
    // One blink takes 0.3 s.
    pattern->setOpacity(255);
    pattern->runAction(
        Repeat::create(Sequence::create(FadeOut::create(0.2f), FadeIn::create(0.1f)), kPatternBlinks));
}

void UILightChaseBonusGame::playReelSymbol(int reelsHit) {
    bool soundPlayed = false;
    const std::vector<int> reels = patternReels(reelsHit);
    for (int n : reels) {
        UIReelBase* reel = n <= static_cast<int>(_reels.size()) ? _reels[static_cast<std::size_t>(n - 1)] : nullptr;
        Widget* frame = at(_reelFrames, n);
        const int node = reel != nullptr ? reel->nodeIndexOfRow(1) : -1;
        const int specIndex = _shownColumns.size() >= static_cast<std::size_t>(n) ? _shownColumns[static_cast<std::size_t>(n - 1)] : -1;
        // Everything this reel needs is tested together. The first gap ends the loop, so the reels
        // before it keep their animation and those after it get none.
        if (reel == nullptr || frame == nullptr || node < 0 || node >= static_cast<int>(reel->symbolNodes.size()) ||
            specIndex < 0 || specIndex >= static_cast<int>(_reelSpecs.size())) {
            break;
        }
        const SymbolSpec& spec = _reelSpecs[static_cast<std::size_t>(specIndex)];
        engine::Node* shown = nullptr;
        if (!spec.skeletonFile.empty()) {
            if (CustomSpAnim* animation = CustomSpAnim::createWithFile(spec.skeletonFile, spec.maskSkeletonFile)) {
                animation->playAnimation("win", true);
                shown = animation;
                // The winning reels may show the same symbol, so one symbol sound is played for
                // the whole pattern.
                if (!soundPlayed && spec.soundId != 0) {
                    AudioManager::getInstance()->playEffectWithFileID(spec.soundId);
                    soundPlayed = true;
                }
            }
        } else {
            // A symbol without a skeleton is shown as its still picture, laid over the reel in the
            // same way.
            shown = spec.fileType == SymbolFile_SpriteFrame ? engine::Sprite::createWithSpriteFrameName(spec.name)
                                                            : engine::Sprite::create(spec.name);
        }
        if (shown == nullptr) {
            break;
        }
        // The reel's own symbol would show behind the animation; visibleAllSymbol brings it back
        // before the next chance.
        reel->symbolNodes[static_cast<std::size_t>(node)]->setVisible(false);
        shown->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        shown->setPosition(engine::Vec2(0.0f, 0.0f));
        frame->addChild(shown, 10);
        // Remembered so that clearAllSymbolAnimation can take exactly these nodes off the frames
        // again.
        _symbolAnimations.push_back(shown);
    }
    if (!reels.empty() && _settings.patternEffect != 0) {
        AudioManager::getInstance()->playEffectWithFileID(_settings.patternEffect);
    }
}

void UILightChaseBonusGame::clearAllSymbolAnimation() {
    for (engine::Node* node : _symbolAnimations) {
        node->removeFromParent();
    }
    // The list holds plain pointers, so it is emptied along with the removal and a second call
    // finds nothing to remove.
    _symbolAnimations.clear();
    visibleAllSymbol();
}

void UILightChaseBonusGame::visibleAllSymbol() {
    for (UIReelBase* reel : _reels) {
        for (UISymbolBase* node : reel->symbolNodes) {
            if (node != nullptr) {
                node->setVisible(true);
            }
        }
    }
}

// ---------------------------------------------------------------- the result

void UILightChaseBonusGame::playResult() {
    if (_hit) {
        // Used up here, so one hit is celebrated once.
        _hit = false;
        playMaTsaiAnimation();
        playMaTsaiBet();
        // The next chance waits for hitHold, which leaves time for the blinking; without a hit the
        // game moves on at once.
        _mainNode->runAction(Sequence::create(DelayTime::create(_settings.hitHold),
                                              CallFunc::create([this] { setState(LC_STATE_NEXT_CHANCE); })));
    } else {
        setState(LC_STATE_NEXT_CHANCE);
    }
    // Starts the score count in Update. It has to be set before the counting state begins, which
    // reads the same target, and that happens in a later tick.
    _scoreTarget = _totalWin;
    setChance(_chances);
}

void UILightChaseBonusGame::playMaTsaiAnimation() {
    const int position = _landedPosition;
    // Each round ends with the light on, so the landed position is still lit when the blinking is
    // over.
    _mainNode->runAction(Repeat::create(
        Sequence::create(CallFunc::create([this, position] { setSymbolFocus(false, position); }),
                         DelayTime::create(0.1f),
                         CallFunc::create([this, position] { setSymbolFocus(true, position); }),
                         DelayTime::create(0.1f)),
        kBlinks));
}

void UILightChaseBonusGame::playMaTsaiBet() {
    // Lamps are numbered from 1 like the symbols of the row, so a landing on index 0 has no lamp
    // and ends here.
    Widget* lamp = getLamp(_landedIndex);
    if (lamp == nullptr) {
        return;
    }
    lamp->stopAllActions();
    lamp->runAction(Repeat::create(
        Sequence::create(engine::TintTo::create(0.1f, 30, 205, 255), engine::TintTo::create(0.1f, 255, 255, 255)),
        kBlinks));
    if (_settings.lampEffect != 0) {
        AudioManager::getInstance()->playEffectWithFileID(_settings.lampEffect);
    }
}

void UILightChaseBonusGame::playEnd() {
    // Held in 64 bits so that the multiples below can't overflow an int. A bet of 0 or less rules
    // out a big win, which any score would otherwise reach.
    const int64_t bet = std::max(0, _totalBet);
    const bool bigWin = bet > 0 && _scoreTarget >= kBigWinTimes * bet;
    if (bigWin) {
        // For a bet of 100 and a win that counts as big, 999 is level 1, 1000 to 1999 is level 2,
        // and 2000 or more is level 3.
        const int level = _scoreTarget < 10 * bet ? 1 : _scoreTarget < 20 * bet ? 2 : 3;
        // Queued before the close, and opened by openStoredUI only after this window has gone.
        queueBigWin(static_cast<uint64_t>(_scoreTarget), level, nullptr, _autoPlay);
    }
    // One step: closing may stop the actions of the root.
    _mainNode->runAction(Sequence::create(DelayTime::create(1.5f), CallFunc::create([this, bigWin] {
                                              closeUI();
                                              if (bigWin) {
                                                  UIController::getInstance()->openStoredUI();
                                              }
                                          })));
    Player* player = Player::getInstance();
    // The balance comes from the last accepted reply and is set only now, so the coins don't rise
    // before the win has been counted up. A negative value becomes 0 ahead of the unsigned cast.
    player->setCoin(static_cast<uint64_t>(std::max<int64_t>(0, _playerCoin)));
    // Finished: the server holds it no longer.
    if (player->_lostBonus.gameID == _gameId && player->_lostBonus.slotID == _settings.machineId) {
        player->setlostbonusgame(0, 0, 0, 0);
    }
}

// ---------------------------------------------------------------- inspection

Widget* UILightChaseBonusGame::getPattern(int n) const { return at(_patterns, n); }

// Null also for a lamp the layout lacks, so callers have to test the result even when n is in
// range.
Widget* UILightChaseBonusGame::getLamp(int n) const { return at(_lamps, n); }

Widget* UILightChaseBonusGame::getReelFrame(int n) const { return at(_reelFrames, n); }
