/*
 * Runs a bonus game in which the player picks one of three characters and watches them race.
 * setState carries it from the start page through choosing, request, reply, race and award to the
 * result. Timed steps are tagged actions, so stopping a tag cancels whatever is pending. The
 * server's reply settles the prize before the race: onDispatchResponse turns the gift into a place
 * for the picked character, and the race and badges act that out. setGameInfo must supply the game
 * id, bet and auto-play flag before notifyOpenUI shows the first page.
 */
#include "machines/chili/ui_slot_chili_bonus_game.h"

#include <cstdlib>
#include <functional>
#include <limits>
#include <tuple>

#include "core/audio/audio_manager.h"
#include "core/net/request_builders.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/slot_records.h"
#include "core/tables/string_table.h"
#include "core/util/money.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/spine/skeleton_animation.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/timeline.h"
#include "engine/ui/widget.h"
#include "slot/ui_slot_utils.h"
#include "slot/win_show.h"
#include "ui/framework/ui_common.h"
#include "ui/fx/custom_sp_anim.h"

using namespace engine;
using engine::ui::ActionManagerEx;
using engine::ui::ActionObject;
using engine::ui::Widget;

namespace {

// Names by character: dog, lizard, donkey (the layout spells it "donckey").
const char* const kBoards[] = {"Panel_dog", "Panel_lizard", "Panel_donckey"};
const char* const kChiliPanels[] = {"chili_dog", "chili_lizard", "chili_donckey"};
const char* const kBackPanels[] = {"panel_dog", "panel_lizard", "panel_donckey"};
const char* const kFrontPanels[] = {"panel_dog_front", "panel_lizard_front", "panel_donckey_front"};
// Used by character in spite of the names: entry 0 is the dog's badge, and setAward gives it the
// picture of the dog's place. kPrizeLabels and kBadgeFrames go by place.
const char* const kBadges[] = {"img_1st", "img_2nd", "img_3rd"};
const char* const kPrizeLabels[] = {"bmf_1st_price", "bmf_2nd_price", "bmf_3rd_price"};
const char* const kBadgeFrames[] = {"SharedFrame_1st_player.png", "SharedFrame_2nd_player.png",
                                    "SharedFrame_3rd_player.png"};
const char* const kChoosingSkeletons[] = {"UISlot_DL_Machine0005_Chili/Spine/chili_obj_sp_dog_01",
                                          "UISlot_DL_Machine0005_Chili/Spine/chili_obj_sp_lizard01",
                                          "UISlot_DL_Machine0005_Chili/Spine/chili_obj_sp_donkey01"};
// Each racer is drawn by two skeletons, one in a back panel and one in a front panel. They are
// given the same animations so that the halves match.
const char* const kBackSkeletons[] = {"UISlot_DL_Machine0005_Chili/Spine/chili_obj_sp_dog_02",
                                      "UISlot_DL_Machine0005_Chili/Spine/chili_obj_sp_lizard02",
                                      "UISlot_DL_Machine0005_Chili/Spine/chili_obj_sp_donkey02"};
const char* const kFrontSkeletons[] = {"UISlot_DL_Machine0005_Chili/Spine/chili_obj_sp_dog_03",
                                       "UISlot_DL_Machine0005_Chili/Spine/chili_obj_sp_lizard03",
                                       "UISlot_DL_Machine0005_Chili/Spine/chili_obj_sp_donkey03"};
const char* const kCharacterTimelines[] = {"GodChili", "LizardChili", "DonckeyChili"};
const char* const kStepTimelines[][UISlotChiliBonusGame::kSteps] = {
    {"DOGChiliAnimation01", "DOGChiliAnimation02", "DOGChiliAnimation03", "DOGChiliAnimation04"},
    {"LizardChiliAnimation01", "LizardChiliAnimation02", "LizardChiliAnimation03", "LizardChiliAnimation04"},
    {"DonkeyChiliAnimation01", "DonkeyChiliAnimation02", "DonkeyChiliAnimation03", "DonkeyChiliAnimation04"},
};
// Which chili pictures show at each step; the last row is the reset.
constexpr bool kChiliRounds[5][UISlotChiliBonusGame::kSteps] = {
    {true, true, true, false},    {false, true, true, false}, {false, false, true, false},
    {false, false, false, false}, {true, true, true, true},
};

constexpr int kStartTitleString = 10042;
constexpr int kStartTextString = 10038;
constexpr int kChooseTitleString = 10039;
constexpr int kChooseSubTitleString = 10040;
constexpr int kResultString = 10011;
// Both race skeletons stay invisible for 1.3 s after the reply and then fade in, reaching full
// opacity at 1.8 s.
constexpr float kRaceFadeDelay = 1.3f;
constexpr float kRaceFadeTime = 0.5f;
constexpr float kArrowToRace = 3.0f;
constexpr float kAwardTime = 5.0f;
constexpr float kHotSoundDelay = 2.0f;
constexpr float kRoundDelay = 0.25f;
// Counted from the end of kRoundDelay, so the bite comes 0.25 + 0.4 = 0.65 s into a step.
constexpr float kEatDelay = 0.4f;

// Handles both kinds of label. A null widget or one of another type fails both casts and is left
// alone.
void setText(Widget* widget, const std::string& text) {
    if (auto* bmf = dynamic_cast<ui::TextBMFont*>(widget)) {
        bmf->setString(text);
    } else if (auto* label = dynamic_cast<ui::Text*>(widget)) {
        label->setString(text);
    }
}

void show(Widget* widget, bool visible) {
    if (widget != nullptr) {
        widget->setVisible(visible);
    }
}

void effect(int id) { AudioManager::getInstance()->playEffectWithFileID(id); }

}  // namespace

UISlotChiliBonusGame* UISlotChiliBonusGame::create() { return engine::createWith<UISlotChiliBonusGame>(); }

UISlotChiliBonusGame::UISlotChiliBonusGame() {
    _layerKind = UILAYER_BONUS_GAME;
    _enterActionType = UIENTER_FADE;
    _exitActionType = UIEXIT_FADE;
}

UISlotChiliBonusGame::~UISlotChiliBonusGame() = default;

// ---------------------------------------------------------------- layout

bool UISlotChiliBonusGame::createUI() {
    _root = loadLayoutUnderMainNode(kLayout);
    if (_root == nullptr) {
        return false;
    }
    _pageStart = winshow::seek(_root, "Page_Start");
    _page01 = winshow::seek(_root, "Page_01");
    _page02 = winshow::seek(_root, "Page_02");
    _pageResult = winshow::seek(_root, "Page_result");
    _panelBoard = winshow::seek(_root, "panel_board");
    setText(winshow::seek(_pageStart, "Text"), safeGetStringData(kStartTitleString));
    setText(winshow::seek(_pageStart, "Label_151"), safeGetStringData(kStartTextString));
    setText(winshow::seek(_page01, "Lbl_title"), safeGetStringData(kChooseTitleString));
    setText(winshow::seek(_page01, "Lbl_sub_title"), safeGetStringData(kChooseSubTitleString));
    Widget* resultTexts = winshow::seek(_pageResult, "text");
    setText(winshow::seek(resultTexts, "content"), safeGetStringData(kResultString));
    _win = dynamic_cast<ui::TextBMFont*>(winshow::seek(resultTexts, "type_01"));
    _sum = dynamic_cast<ui::TextBMFont*>(winshow::seek(resultTexts, "type_02"));

    if (Widget* start = winshow::seek(_pageStart, "Button")) {
        start->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
            // The state check makes a second tap harmless once choosing has begun. In auto-play
            // the timer moves on and the button does nothing.
            if (type == Widget::TouchEventType::ENDED && !autoPlay && gameState == CHILI_STATE_START_PAGE) {
                setState(CHILI_STATE_CHOOSING);
            }
        });
    }
    if (Widget* close = winshow::seek(_pageResult, "Button")) {
        close->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
            // Accepted only on the result page, so the player cannot leave through this button
            // before the award has been shown.
            if (type == Widget::TouchEventType::ENDED && !autoPlay && gameState == CHILI_STATE_RESULT) {
                finish();
            }
        });
    }
    Widget* board = winshow::seek(_page02, "board");
    // Gathers each character's widgets under one index, which the touch handler, race and award
    // share. A widget that is absent stays null and is skipped where it is used.
    for (int c = 0; c < kCharacters; ++c) {
        _boards[c] = winshow::seek(_page01, kBoards[c]);
        if (_boards[c] != nullptr) {
            _boards[c]->setTouchEnabled(true);
            _boards[c]->addTouchEventListener(
                [this, c](Ref*, Widget::TouchEventType type) { onTouchBoard(c, static_cast<int>(type)); });
            const std::string file = kChoosingSkeletons[c];
            _choosing[c] =
                spine::SkeletonAnimation::createWithJsonFile(file + ".json", file + ".atlas", 1.0f);
            if (_choosing[c] != nullptr) {
                _boards[c]->addChild(_choosing[c]);
            }
        }
        _arrows[c] = winshow::seek(_page02, "img_arrow0" + std::to_string(c + 1));
        _badges[c] = winshow::seek(_page02, kBadges[c]);
        // Badges would give the finishing order away, so they stay hidden until the award.
        show(_badges[c], false);
        Widget* chilis = winshow::seek(_page02, kChiliPanels[c]);
        for (int k = 0; k < kSteps; ++k) {
            _chilis[c][k] = winshow::seek(chilis, "img_chili0" + std::to_string(k + 1));
        }
        // Filled by place, not by character: index 0 is the label for the first prize.
        _prizes[c] = dynamic_cast<ui::TextBMFont*>(winshow::seek(board, kPrizeLabels[c]));
    }
    for (const char* name :
         {"ChangeToGame", "ArrowAnimation", "GodChili", "LizardChili", "DonckeyChili", "AwardAnimation"}) {
        // Puts the animated widgets at their starting positions before any of these timelines has
        // played.
        if (ActionObject* action = timeline(name)) {
            action->updateToFrameByTime(0.0f);
        }
    }
    UICommon::fixUIPosition(_page02, 1);
    for (int c = 0; c < kCharacters; ++c) {
        for (auto [anims, files, panels] : {std::make_tuple(_raceBack, kBackSkeletons, kBackPanels),
                                            std::make_tuple(_raceFront, kFrontSkeletons, kFrontPanels)}) {
            anims[c] = CustomSpAnim::createWithFile(files[c], "");
            Widget* panel = winshow::seek(_page02, panels[c]);
            if (anims[c] == nullptr || panel == nullptr) {
                // An animation without a panel is dropped to null. raceStep then skips it, and
                // without the back one it times the step on the root.
                anims[c] = nullptr;
                continue;
            }
            anims[c]->setToSetupPose();
            anims[c]->setAnimation(0, "idle", true);
            panel->addChild(anims[c]);
        }
    }
    // Cascading passes colour and opacity set on the main node down to its children, so the window
    // can fade as a whole.
    _mainNode->setCascadeColorEnabled(true);
    _mainNode->setCascadeOpacityEnabled(true);
    return true;
}

ActionObject* UISlotChiliBonusGame::timeline(const char* name) const {
    return ActionManagerEx::getInstance()->getActionByName(kLayout, name);
}

CustomSpAnim* UISlotChiliBonusGame::getRaceAnim(int character, bool front) const {
    if (character < 0 || character >= kCharacters) {
        return nullptr;
    }
    return front ? _raceFront[character] : _raceBack[character];
}

spine::SkeletonAnimation* UISlotChiliBonusGame::getChoosingAnim(int character) const {
    return character >= 0 && character < kCharacters ? _choosing[character] : nullptr;
}

// ---------------------------------------------------------------- open and close

void UISlotChiliBonusGame::setGameInfo(int gameId, int bet, bool play) {
    // These values have to be in place before the window opens, because the start page already
    // reads autoPlay to decide whether to move on by itself.
    bonusGameId = gameId;
    bonusBet = bet;
    autoPlay = play;
    setState(CHILI_STATE_FILLED);
}

// The state set here replaces CHILI_STATE_FILLED.
void UISlotChiliBonusGame::notifyOpenUI() {
    playMusic(true);
    setState(CHILI_STATE_START_PAGE);
}

void UISlotChiliBonusGame::notifyCloseUI() {
    // Nothing of this game may reach the next one.
    if (_root != nullptr) {
        _root->stopAllActionsByTag(kStepActionTag);
        _root->stopAllActionsByTag(kRaceActionTag);
    }
    for (int c = 0; c < kCharacters; ++c) {
        // The race timers run on these animations as well as on the root, so the tag has to be
        // stopped on both.
        for (CustomSpAnim* anim : {_raceBack[c], _raceFront[c]}) {
            if (anim != nullptr) {
                anim->stopAllActionsByTag(kRaceActionTag);
            }
        }
    }
    if (ActionObject* arrows = timeline("ArrowAnimation")) {
        arrows->stop();
    }
    // With the state at none, onDispatchResponse ignores a reply that arrives after closing.
    gameState = CHILI_STATE_NONE;
    playMusic(false);
}

// Switches between the machine's feature music and its normal music. A missing row or a music id
// of 0 leaves the current music playing.
void UISlotChiliBonusGame::playMusic(bool bonus) const {
    if (const SlotMachineData* row = ExternalTable<SlotMachineData>::getRecordByID(machineRowId)) {
        const int music = bonus ? row->FeatureMusicID : row->MusicID;
        if (music != 0) {
            AudioManager::getInstance()->playBGMusic(music, true);
        }
    }
}

void UISlotChiliBonusGame::finish() {
    // A reply handled since the pick (a purchase) holds a newer balance.
    Player::getInstance()->setEarlierCoin(playerCoin, playerCoinBalances);
    closeUI();
}

// ---------------------------------------------------------------- states

void UISlotChiliBonusGame::after(float seconds, std::function<void()> then) {
    // The root runs the timer, so without a root the callback never fires.
    if (_root == nullptr) {
        return;
    }
    Action* step = Sequence::create(DelayTime::create(seconds), CallFunc::create(std::move(then)));
    // The shared tag lets the start page and notifyCloseUI cancel a pending step without knowing
    // which one it is.
    step->setTag(kStepActionTag);
    _root->runAction(step);
}

void UISlotChiliBonusGame::showOnly(Widget* page) {
    for (Widget* each : {_pageStart, _page01, _page02, _pageResult}) {
        show(each, each == page);
    }
    // The board comes back with each page shown this way, because the move to the race hides it.
    show(_panelBoard, true);
}

// CHARACTER_NONE matches no index, so this hides all the arrows.
void UISlotChiliBonusGame::reset() { showSelectArrow(CHARACTER_NONE); }

// Does the entry work of a state and then records it at the end. Choosing and race record it
// themselves, before starting their work, and return early. A refused change also returns early
// and leaves gameState as it was.
void UISlotChiliBonusGame::setState(int state) {
    const int previous = gameState;
    switch (state) {
        case CHILI_STATE_FILLED:
            break;
        case CHILI_STATE_START_PAGE: {
            if (_root == nullptr) {
                return;
            }
            // Timers left from an earlier run would otherwise push the new game forward.
            _root->stopAllActionsByTag(kStepActionTag);
            _root->stopAllActionsByTag(kRaceActionTag);
            if (ActionObject* change = timeline("ChangeToGame")) {
                change->stop();
                change->updateToFrameByTime(0.0f);
            }
            for (Widget* badge : _badges) {
                show(badge, false);
            }
            reset();
            showOnly(_pageStart);
            for (int c = 0; c < kCharacters; ++c) {
                // A step of -1 selects the reset row, which shows all the chilis again.
                setChiliRound(c, -1);
                if (ActionObject* first = timeline(kStepTimelines[c][0])) {
                    first->updateToFrameByTime(0.0f);
                }
                if (_choosing[c] != nullptr) {
                    _choosing[c]->setToSetupPose();
                    _choosing[c]->setAnimation(0, "idle", true);
                }
                for (CustomSpAnim* anim : {_raceBack[c], _raceFront[c]}) {
                    if (anim != nullptr) {
                        anim->stopAllActionsByTag(kRaceActionTag);
                        anim->addAnimation(0, "idle", true);
                    }
                }
            }
            // onTouchBoard accepts a pick only while no character is selected, so this is what
            // allows choosing in a new game.
            selectedCharacter = CHARACTER_NONE;
            totalGift = 0;
            playerCoin = 0;
            if (autoPlay) {
                after(kAutoDelay, [this] { setState(CHILI_STATE_CHOOSING); });
            }
            break;
        }
        case CHILI_STATE_CHOOSING:
            highlightCharacter(CHARACTER_NONE);
            for (spine::SkeletonAnimation* anim : _choosing) {
                if (anim != nullptr) {
                    anim->setAnimation(0, "idle", true);
                }
            }
            showOnly(_page01);
            // Set before the automatic pick, because the request that follows from it is refused
            // in any other state.
            gameState = state;
            if (autoPlay) {
                // The draw is never negative, so the remainder is a valid character: a draw of 7
                // gives 7 % 3 = 1, the lizard.
                const int character =
                    engine::random::randomInt(0, std::numeric_limits<int>::max() - 1) % kCharacters;
                highlightCharacter(character);
                pickCharacter(character);
            }
            return;
        case CHILI_STATE_REQUEST:
            // Only one request can leave per pick, since the state is no longer choosing once it
            // has gone out.
            if (previous != CHILI_STATE_CHOOSING) {
                return;
            }
            RequestPokeResult(1, bonusGameId);
            break;
        case CHILI_STATE_REPLY: {
            if (ActionObject* change = timeline("ChangeToGame")) {
                change->play();
            }
            // Page_02 appears while Page_01 is still visible, so ChangeToGame can play across
            // both. Page_01 is hidden when the timeline ends, or after no delay if there is none.
            show(_page02, true);
            const ActionObject* change = timeline("ChangeToGame");
            after(change != nullptr ? change->getTotalTime() : 0.0f, [this] {
                show(_page01, false);
                if (ActionObject* arrows = timeline("ArrowAnimation")) {
                    arrows->play();
                }
                showSelectArrow(selectedCharacter);
                show(_panelBoard, false);
                // The race is scheduled from inside this callback, so its 3 s count from the end
                // of the page change.
                after(kArrowToRace, [this] { setState(CHILI_STATE_RACE); });
            });
            for (int c = 0; c < kCharacters; ++c) {
                for (CustomSpAnim* anim : {_raceBack[c], _raceFront[c]}) {
                    if (anim != nullptr) {
                        // Made invisible at once, so the racers do not show before their delayed
                        // fade.
                        anim->setOpacity(0);
                        Action* fade = Sequence::create(DelayTime::create(kRaceFadeDelay),
                                                        FadeIn::create(kRaceFadeTime));
                        fade->setTag(kRaceActionTag);
                        anim->runAction(fade);
                    }
                }
            }
            break;
        }
        case CHILI_STATE_RACE:
            // Recorded before the first steps start, because spineAnimCompleteCB drops a finished
            // step in any other state.
            gameState = state;
            for (int c = 0; c < kCharacters; ++c) {
                // All three start step 0 together. From there each runs on its own timers.
                raceStep(c, 0);
            }
            return;
        case CHILI_STATE_FIRST_FINISHED:
            // kAutoDelay also paces games played by hand, here and after a pick.
            after(kAutoDelay, [this] { setState(CHILI_STATE_AWARD); });
            break;
        case CHILI_STATE_AWARD: {
            showSelectArrow(CHARACTER_NONE);
            if (ActionObject* award = timeline("AwardAnimation")) {
                award->play();
            }
            for (Widget* badge : _badges) {
                show(badge, true);
            }
            for (int c = 0; c < kCharacters; ++c) {
                // Place 0 is the winner, the only one to get the win animation and its sound.
                if (characterPlace[c] != 0) {
                    continue;
                }
                for (CustomSpAnim* anim : {_raceBack[c], _raceFront[c]}) {
                    if (anim != nullptr) {
                        anim->setAnimation(0, "win", true);
                    }
                }
                effect(kPickEffects[c]);
            }
            after(kAwardTime, [this] { setState(CHILI_STATE_RESULT); });
            break;
        }
        case CHILI_STATE_RESULT: {
            // Rewinds the page change so that its end position does not carry over to the result
            // page.
            if (ActionObject* change = timeline("ChangeToGame")) {
                change->stop();
                change->updateToFrameByTime(0.0f);
            }
            showOnly(_pageResult);
            // A negative bet counts as 0, and the product is formed in 64 bits. With a bet of 1000
            // and a total gift of 50, the win shows 50000 and the line below shows its two
            // factors.
            const uint64_t bet = static_cast<uint64_t>(std::max(bonusBet, 0));
            if (_win != nullptr) {
                _win->setString(GetMoneyFormat(bet * totalGift));
            }
            if (_sum != nullptr) {
                _sum->setString(GetMoneyFormat(bet) + " * " + GetMoneyFormat(totalGift));
            }
            if (autoPlay) {
                after(kAutoDelay, [this] { finish(); });
            }
            break;
        }
        default:
            return;
    }
    gameState = state;
}

// ---------------------------------------------------------------- choosing

void UISlotChiliBonusGame::highlightCharacter(int character) {
    for (int c = 0; c < kCharacters; ++c) {
        // CHARACTER_NONE gives all three full colour, while a character greys the other two.
        const Color3B color =
            character == CHARACTER_NONE || c == character ? Color3B::white() : Color3B::gray();
        if (_boards[c] != nullptr) {
            _boards[c]->setColor(color);
        }
        if (_choosing[c] != nullptr) {
            _choosing[c]->setColor(color);
        }
    }
}

void UISlotChiliBonusGame::onTouchBoard(int character, int touchType) {
    // The state stays at choosing for kAutoDelay after a pick, so the selected character has to be
    // checked too, or a second touch could change the choice.
    if (autoPlay || gameState != CHILI_STATE_CHOOSING || selectedCharacter != CHARACTER_NONE) {
        return;
    }
    switch (static_cast<Widget::TouchEventType>(touchType)) {
        case Widget::TouchEventType::BEGAN:
            highlightCharacter(character);
            break;
        case Widget::TouchEventType::CANCELED:
            // Dragging off a board restores all the colours, and no pick is made.
            highlightCharacter(CHARACTER_NONE);
            break;
        case Widget::TouchEventType::ENDED:
            pickCharacter(character);
            break;
        default:
            break;
    }
}

// The index must be 0 to kCharacters - 1, as it is used unchecked. Touches and auto-play both come
// through here.
void UISlotChiliBonusGame::pickCharacter(int character) {
    selectedCharacter = character;
    if (_choosing[character] != nullptr) {
        _choosing[character]->setAnimation(0, "win", true);
    }
    effect(kPickEffects[character]);
    // The delay lets the win animation be seen before the request goes out.
    after(kAutoDelay, [this] { setState(CHILI_STATE_REQUEST); });
}

void UISlotChiliBonusGame::showSelectArrow(int character) {
    for (int c = 0; c < kCharacters; ++c) {
        show(_arrows[c], c == character);
    }
}

void UISlotChiliBonusGame::setChiliRound(int character, int step) {
    // Any step outside the valid range falls to the last row, the reset. At step 0 the fourth
    // chili disappears, at step 1 the first, then the second and the third.
    const bool* round = kChiliRounds[step >= 0 && step < kSteps ? step : kSteps];
    for (int k = 0; k < kSteps; ++k) {
        show(_chilis[character][k], round[k]);
    }
}

void UISlotChiliBonusGame::setAward(const std::array<int, kCharacters>& places) {
    for (int c = 0; c < kCharacters; ++c) {
        auto* badge = dynamic_cast<ui::ImageView*>(_badges[c]);
        // Places outside 0 to 2 keep the current picture. For places {1, 0, 2} the dog's badge
        // gets the second-place frame and the lizard's the first-place one.
        if (badge != nullptr && places[c] >= 0 && places[c] < kCharacters) {
            badge->loadTexture(kBadgeFrames[places[c]], ui::TextureResType::PLIST);
        }
    }
}

// ---------------------------------------------------------------- the reply

int UISlotChiliBonusGame::placeOfGift(const std::array<int, kCharacters>& prizes, int gift) {
    // Finds the prize nearest to the gift, so a gift that equals no prize still gets a place. With
    // prizes 100, 50 and 20, a gift of 50 has distances 50, 0 and 30 and gives place 1.
    int place = 0;
    long long nearest = std::numeric_limits<long long>::max();
    for (int p = 0; p < kCharacters; ++p) {
        // Subtracting in long long keeps distant int values from overflowing.
        const long long distance = std::llabs(static_cast<long long>(prizes[p]) - gift);
        // Using <= lets the later place win a tie: prizes 100, 50 and 50 with a gift of 50 give
        // place 2.
        if (distance <= nearest) {
            nearest = distance;
            place = p;
        }
    }
    return place;
}

// Gives the picked character its place and hands the other places to the rest in character order.
// The result has each place once, provided both arguments are 0 to 2.
std::array<int, UISlotChiliBonusGame::kCharacters> UISlotChiliBonusGame::arrangePlaces(int picked,
                                                                                       int pickedPlace) {
    std::array<int, kCharacters> places{};
    places[picked] = pickedPlace;
    int next = 0;
    for (int c = 0; c < kCharacters; ++c) {
        if (c == picked) {
            continue;
        }
        // Steps over the place already taken. If the donkey is picked and comes second, the dog
        // gets 0, next becomes 1 and is raised to 2 for the lizard, giving {0, 2, 1}.
        next += next == pickedPlace ? 1 : 0;
        places[c] = next++;
    }
    return places;
}

void UISlotChiliBonusGame::onDispatchResponse(const std::string& /*command*/, const std::string& body) {
    // Only the pick's reply is awaited; one arriving in any other state is stale.
    if (gameState != CHILI_STATE_REQUEST || !isOpen()) {
        return;
    }
    int code = 0, action = 0, gift = 0, bet = 0;
    uint64_t total = 0, coin = 0;
    if (!UISlotUtils::parsePokeResultResponse(body, code, action, gift, bet, total, coin)) {
        // Refused or unreadable: the server kept the game, which the next visit restores.
        closeUI();
        return;
    }
    // Without a prize row the picked character is shown as the winner and the prize labels are
    // emptied. The amount won still comes from the reply.
    int pickedPlace = 0;
    const PokeGameData* row = ExternalTable<PokeGameData>::getRecordByID(bonusGameId);
    if (row != nullptr) {
        const std::array<int, kCharacters> prizes{{row->Prize1, row->Prize2, row->Prize3}};
        for (int p = 0; p < kCharacters; ++p) {
            if (_prizes[p] != nullptr) {
                // Labels show negative prizes as 0, while placeOfGift compares the values from the
                // row.
                _prizes[p]->setString(
                    GetMoneyFormat(static_cast<unsigned long long>(std::max(prizes[p], 0))));
            }
        }
        pickedPlace = placeOfGift(prizes, gift);
    } else {
        engine::log("chili bonus game: no PokeGame row %d", bonusGameId);
        for (ui::TextBMFont* label : _prizes) {
            if (label != nullptr) {
                label->setString("");
            }
        }
    }
    raceScript = engine::random::randomInt(0, std::numeric_limits<int>::max() - 1) % kScripts;
    // The fallback keeps the index valid for arrangePlaces, which writes to it without a check.
    const int picked = selectedCharacter != CHARACTER_NONE ? selectedCharacter : CHARACTER_DOG;
    characterPlace = arrangePlaces(picked, pickedPlace);
    setAward(characterPlace);
    // The result page multiplies this total by the bet. The single gift serves only to find the
    // place.
    totalGift = total;
    playerCoin = coin;
    // Noted together with the coin total, so finish can hand over both as a pair.
    playerCoinBalances = Player::getInstance()->getCoinBalanceCount();
    // Comes last because the states that follow read the script, places and totals set above.
    setState(CHILI_STATE_REPLY);
}

// ---------------------------------------------------------------- the race

void UISlotChiliBonusGame::raceStep(int character, int step) {
    // The script is looked up by finishing place, not by character, so the same script suits any
    // pick.
    const bool hot = kRaceScripts[raceScript][characterPlace[character]][step];
    for (CustomSpAnim* anim : {_raceBack[character], _raceFront[character]}) {
        if (anim == nullptr) {
            continue;
        }
        // Both halves get the same queue: eat_in and two eat_loops, then either hot_in, six
        // hot_loops and hot_out, or nine more eat_loops. The looping idle at the end fills
        // whatever time is left in the step.
        anim->setToSetupPose();
        anim->setAnimation(0, "eat_in", false);
        anim->addAnimation(0, "eat_loop", false);
        anim->addAnimation(0, "eat_loop", false);
        if (hot) {
            anim->addAnimation(0, "hot_in", false);
            for (int i = 0; i < 6; ++i) {
                anim->addAnimation(0, "hot_loop", false);
            }
            anim->addAnimation(0, "hot_out", false);
        } else {
            for (int i = 0; i < 9; ++i) {
                anim->addAnimation(0, "eat_loop", false);
            }
        }
        anim->addAnimation(0, "idle", true);
    }
    // The timing runs on the back animation, or on the root without one.
    Node* clock = _raceBack[character] != nullptr ? static_cast<Node*>(_raceBack[character]) : _root;
    // With neither a back animation nor a root nothing can time the step, so this character stops
    // here.
    if (clock == nullptr) {
        return;
    }
    // Two moments of one step: at 0.25 s the chili pictures change and the character's timeline
    // plays, and at 0.65 s the eating sound and the step's own timeline follow.
    Action* eat = Sequence::create(DelayTime::create(kRoundDelay), CallFunc::create([this, character, step] {
                                       setChiliRound(character, step);
                                       if (ActionObject* shake = timeline(kCharacterTimelines[character])) {
                                           shake->play();
                                       }
                                   }),
                                   DelayTime::create(kEatDelay), CallFunc::create([this, character, step] {
                                       effect(kEatEffect);
                                       if (ActionObject* chili = timeline(kStepTimelines[character][step])) {
                                           chili->play();
                                       }
                                   }));
    eat->setTag(kRaceActionTag);
    clock->runAction(eat);
    // A separate action, so the sound at 2 s does not shift the eating sequence.
    if (hot) {
        Action* sound =
            Sequence::create(DelayTime::create(kHotSoundDelay), CallFunc::create([] { effect(kHotEffect); }));
        sound->setTag(kRaceActionTag);
        clock->runAction(sound);
    }
    // The step ends after a fixed time, not when the queued animations do. Hot and normal steps
    // have their own lengths, which is how racers drift apart.
    Action* done =
        Sequence::create(DelayTime::create(hot ? kHotStepTime : kNormalStepTime),
                         CallFunc::create([this, character, step] { spineAnimCompleteCB(character, step); }));
    done->setTag(kRaceActionTag);
    clock->runAction(done);
}

// Called by the timer in raceStep, once for each finished step of a character.
void UISlotChiliBonusGame::spineAnimCompleteCB(int character, int step) {
    // The first racer to finish its last step ends the race for all. If the dog ends step 3 while
    // the lizard is on step 2, the lizard's callback stops here and it starts no further step.
    if (gameState != CHILI_STATE_RACE) {
        return;
    }
    if (step >= kSteps - 1) {
        setState(CHILI_STATE_FIRST_FINISHED);
        return;
    }
    raceStep(character, step + 1);
}
