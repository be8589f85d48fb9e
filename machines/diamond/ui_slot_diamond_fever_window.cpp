/*
 * Plays the Diamond machine's result pop-up as a chain of timed segments. setUIKind turns a kind
 * into four retained steps, and updateUI clones the stored steps into one action sequence on the
 * root widget, ending with closeUI. While a segment runs, setUIVisble swaps the panels and fills
 * in the picture, title or number from the settings fields. The durations must be written before
 * setUIKind, which copies them into its delays; the ids and the spin number are read when their
 * segment starts. notifyCloseUI hands control back through the callback.
 */
#include <cstring>

#include "core/audio/audio_manager.h"
#include "core/tables/external_table.h"
#include "core/tables/slot_records.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/timeline.h"
#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"
#include "machines/diamond/ui_slot_diamond_windows.h"
#include "ui/framework/widget_helpers.h"

using engine::CallFunc;
using engine::ui::Helper;
using engine::ui::Widget;

namespace {

struct OverallPictures {
    int id;
    const char* title;
    const char* symbol;
};
constexpr OverallPictures kOverall[] = {
    {134, "UISlot_Diamond_artfont01.png", "diamond_sym_st_p1.png"},
    {135, "UISlot_Diamond_artfont02.png", "diamond_sym_st_p2.png"},
    {136, "UISlot_Diamond_artfont03.png", "diamond_sym_st_any7.png"},
    {137, "UISlot_Diamond_artfont04.png", "diamond_sym_st_p3.png"},
    {138, "UISlot_Diamond_artfont05.png", "diamond_sym_st_p4.png"},
    {139, "UISlot_Diamond_artfont06.png", "diamond_sym_st_a.png"},
    {140, "UISlot_Diamond_artfont07.png", "diamond_sym_st_anybar.png"},
    {141, "UISlot_Diamond_artfont08.png", "diamond_sym_st_k.png"},
    {142, "UISlot_Diamond_artfont09.png", "diamond_sym_st_q.png"},
    {143, "UISlot_Diamond_artfont10.png", "diamond_sym_st_j.png"},
    {144, "UISlot_Diamond_artfont11.png", "diamond_sym_st_ten.png"},
    {145, "UISlot_Diamond_artfont12.png", "diamond_sym_st_nine.png"},
    {146, "UISlot_Diamond_artfont13.png", "UISlot_Diamond_icon001.png"},
};

// A plain scan of thirteen rows. Ids outside the table give null, which overallTitle and
// overallSymbol pass on and setUIVisble takes as no picture.
const OverallPictures* overallRow(int id) {
    for (const OverallPictures& row : kOverall) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

Widget* seek(engine::Node* root, const char* name) {
    return root != nullptr ? Helper::seekWidgetByName(root, name) : nullptr;
}

engine::ui::ActionObject* timeline(const char* name) {
    return engine::ui::ActionManagerEx::getInstance()->getActionByName(UISlotDiamondFeverGameStart::kLayout, name);
}

void playTimeline(const char* name, bool play) {
    if (engine::ui::ActionObject* line = timeline(name)) {
        if (play) {
            line->play();
        } else {
            line->stop();
        }
    }
}

// A picture centred in the emptied holder; an empty frame name leaves it blank.
void centreImage(Widget* holder, const char* frame) {
    if (holder == nullptr) {
        return;
    }
    // Emptying first keeps a single picture in the holder when the same kind of segment is shown
    // again.
    holder->removeAllChildren();
    engine::ui::ImageView* image = engine::ui::ImageView::create();
    if (frame != nullptr) {
        image->loadTexture(frame, engine::ui::TextureResType::PLIST);
    }
    image->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const engine::Size size = holder->getContentSize();
    image->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    holder->addChild(image);
}

}  // namespace

const char* UISlotDiamondFeverGameStart::feverGamePicture(int gameId) {
    switch (gameId) {
        case 3:
            return "diamond_sym_st_p5.png";
        case 4:
            return "diamond_sym_st_k.png";
        case 5:
            return "diamond_sym_st_nine.png";
        default:
            return nullptr;
    }
}

const char* UISlotDiamondFeverGameStart::overallTitle(int overallId) {
    const OverallPictures* row = overallRow(overallId);
    return row != nullptr ? row->title : nullptr;
}

const char* UISlotDiamondFeverGameStart::overallSymbol(int overallId) {
    const OverallPictures* row = overallRow(overallId);
    return row != nullptr ? row->symbol : nullptr;
}

UISlotDiamondFeverGameStart::UISlotDiamondFeverGameStart() {
    _layerKind = UILAYER_POPUP;
    _enterActionType = UIENTER_FADE;
}

UISlotDiamondFeverGameStart::~UISlotDiamondFeverGameStart() { clearSettings(); }

bool UISlotDiamondFeverGameStart::createUI() {
    _root = loadLayoutUnderMainNode(kLayout);
    if (_root == nullptr) {
        return false;
    }
    _root->setTouchEnabled(true);
    _root->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED) {
            onTouchCloseUIListener();
        }
    });
    // Lets the fade chosen in the constructor reach the child widgets; the opacity would otherwise
    // stop at the main node.
    _mainNode->setCascadeOpacityEnabled(true);
    _feverPanel = seek(_root, "fever game");
    Widget* axis = seek(_feverPanel, "fever game_axis");
    // The inner widget bears the same name as the outer panel, so the search starts from the axis
    // beneath it rather than from the root.
    Widget* inner = seek(axis, "fever game");
    _countText = dynamic_cast<engine::ui::TextBMFont*>(seek(inner, "fever game_count"));
    widgets::show(_countText, false);
    _feverHolder = seek(inner, "dummy_Symbol");
    Widget* pictures = seek(inner, "pic");
    for (const char* name : {"fever_pic", "game_pic"}) {
        if (auto* image = dynamic_cast<engine::ui::ImageView*>(seek(pictures, name))) {
            image->loadTexture("UISlot_type_fever_game.png", engine::ui::TextureResType::PLIST);
        }
    }
    _allPanel = seek(_root, "all");
    widgets::show(seek(_allPanel, "bmf_money_0"), false);
    _allHolder = seek(_allPanel, "dummy_symbol");
    for (const char* name : {"fever game", "fever game_count", "all"}) {
        if (engine::ui::ActionObject* line = timeline(name)) {
            // Stopped and rewound to time zero, so the window opens on the start of each timeline
            // and nothing moves until a segment plays it.
            line->stop();
            line->updateToFrameByTime(0.0f);
        }
    }
    return true;
}

// The child pointers belong to the removed tree and must be cleared with it. The segments stay;
// clearSettings or the destructor releases them.
void UISlotDiamondFeverGameStart::destroyUI() {
    if (_root != nullptr) {
        _root->removeFromParent();
        _root = nullptr;
    }
    _feverPanel = _allPanel = _feverHolder = _allHolder = nullptr;
    _countText = nullptr;
}

// Undoes the retain of setUIKind, one release for each stored step. A sequence already running
// keeps its steps, since updateUI gave it clones.
void UISlotDiamondFeverGameStart::clearSettings() {
    _kindTime[0] = _kindTime[1] = _kindTime[2] = 0.0f;
    _feverSpinNumber = 0;
    _unused1 = _unused2 = 0;
    _overallId = 0;
    _hasSegments = false;
    for (engine::FiniteTimeAction* step : _segments) {
        step->release();
    }
    _segments.clear();
}

// Each call adds four steps: stop the other two timelines, show and play this one, wait, stop it.
// A fever start followed by a count therefore stores eight steps. The wait is fixed here from
// _kindTime, so a time written later has no effect on this segment.
void UISlotDiamondFeverGameStart::setUIKind(EDiamondWinningType kind) {
    _hasSegments = true;
    _curKind = kind;
    static const char* const kTimelines[3] = {"fever game", "fever game_count", "all"};
    const int mine = static_cast<int>(kind);
    std::vector<engine::FiniteTimeAction*> steps = {
        CallFunc::create([mine] {
            for (int other = 0; other < 3; ++other) {
                if (other != mine) {
                    playTimeline(kTimelines[other], false);
                }
            }
        }),
        CallFunc::create([this, mine] {
            // Set again at play time, because after several setUIKind calls _curKind holds the
            // last kind appended, not the one now starting.
            _curKind = mine;
            setUIVisble();
            playTimeline(kTimelines[mine], true);
        }),
        engine::DelayTime::create(_kindTime[mine]),
        CallFunc::create([mine] { playTimeline(kTimelines[mine], false); }),
    };
    for (engine::FiniteTimeAction* step : steps) {
        step->retain();
        _segments.push_back(step);
    }
}

void UISlotDiamondFeverGameStart::setUIVisble() {
    switch (_curKind) {
        case DIAMOND_FEVER_START:
            widgets::show(_feverPanel, true);
            widgets::show(_allPanel, false);
            widgets::show(_feverHolder, true);
            widgets::show(_countText, false);
            centreImage(_feverHolder, feverGamePicture(_feverGameId));
            break;
        case DIAMOND_FEVER_COUNT:
            widgets::show(_feverPanel, true);
            widgets::show(_allPanel, false);
            widgets::show(_feverHolder, false);
            widgets::show(_countText, true);
            if (_countText != nullptr) {
                _countText->setString(std::to_string(_feverSpinNumber));
            }
            break;
        case DIAMOND_OVERALL: {
            widgets::show(_allPanel, true);
            widgets::show(_feverPanel, false);
            auto* title = dynamic_cast<engine::ui::ImageView*>(seek(_allPanel, "img_title"));
            if (title == nullptr) {
                break;
            }
            const char* symbol = overallSymbol(_overallId);
            // An id outside the table gives a null symbol: the holder gets a blank image and the
            // title keeps its former picture.
            centreImage(_allHolder, symbol);
            if (symbol != nullptr) {
                title->loadTexture(overallTitle(_overallId), engine::ui::TextureResType::PLIST);
            }
            break;
        }
        default:
            break;
    }
}

void UISlotDiamondFeverGameStart::notifyOpenUI() {
    AudioManager* audio = AudioManager::getInstance();
    audio->playEffectWithFileID(kOpenEffect);
    // A start time above zero marks a window with a fever start; without one the music is left
    // alone.
    if (_kindTime[0] > 0.0f) {
        // The room variants play the machine's own fever music too.
        if (const SlotMachineData* row = ExternalTable<SlotMachineData>::getRecordByID(kMachineId)) {
            audio->playBGMusic(row->FeatureMusicID, true);
        }
    }
}

void UISlotDiamondFeverGameStart::updateUI() {
    // One positive time is enough to start the sequence: 0, 2 and 0 add up to 2. With no root
    // there is nothing to run it on.
    if (_root == nullptr || _kindTime[0] + _kindTime[1] + _kindTime[2] <= 0.0f) {
        return;  // stays until tapped
    }
    std::vector<engine::FiniteTimeAction*> steps;
    for (engine::FiniteTimeAction* step : _segments) {
        // Clones go into the sequence, so the stored steps stay unused and a later updateUI can
        // build a fresh run from them.
        steps.push_back(step->clone());
    }
    steps.push_back(CallFunc::create([this] { closeUI(); }));
    engine::Action* run = engine::Sequence::create(steps);
    run->setTag(kCloseTag);
    // A second call replaces the run in progress; otherwise two sequences would drive the panels
    // and both would call closeUI.
    _root->stopActionByTag(kCloseTag);
    _root->runAction(run);
}

void UISlotDiamondFeverGameStart::onTouchCloseUIListener() {
    if (_root != nullptr) {
        // Stops the timed run first, or its last step could call closeUI again on a window already
        // closing.
        _root->stopActionByTag(kCloseTag);
    }
    closeUI();
}

void UISlotDiamondFeverGameStart::notifyCloseUI() {
    if (_root != nullptr) {
        _root->stopAllActions();
    }
    if (_closeCallback) {
        // Moved to a local and cleared before the call, so it runs once and a new callback set
        // from inside it is not wiped here.
        std::function<void()> callback = std::move(_closeCallback);
        _closeCallback = nullptr;
        callback();
    }
}
