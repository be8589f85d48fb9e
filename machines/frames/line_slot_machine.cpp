/*
 * Runs a line slot machine's screen, from building its widgets and reels to showing each win. A
 * spin goes from requestSpin to performSpin, waits for onDispatchResponse, gets its symbols and
 * first stop in performStopSpinWithResult, and is presented by performSpinResult once onStopCB
 * sees the last reel rest. Three status values (spin button, auto spin, free spins) and tagged
 * actions on the main node record what is in progress. The tick methods poll them through
 * checkResultAndAutoSpin to free the button and start the next auto spin, and
 * stopPerformSpinResult must clear the old show before a new one.
 */
#include "machines/frames/line_slot_machine.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "core/audio/audio_manager.h"
#include "core/net/error_codes.h"
#include "core/net/request_builders.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/other_records.h"
#include "core/tables/string_table.h"
#include "core/util/money.h"
#include "engine/actions/actions_ease.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/base/log.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/timeline.h"
#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"
#include "slot/ui_pay_table.h"
#include "slot/ui_reel.h"
#include "slot/ui_slot_utils.h"
#include "slot/win_presentations.h"
#include "slot/win_show.h"
#include "ui/framework/ui_common.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_short_message.h"
#include "ui/framework/widget_helpers.h"
#include "ui/fx/custom_actions.h"
#include "ui/fx/custom_particle_system.h"
#include "ui/fx/custom_sp_anim.h"
#include "ui/fx/procedure_fx.h"
#include "ui/game/game_logic.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::FadeIn;
using engine::FadeOut;
using engine::FiniteTimeAction;
using engine::Sequence;
using engine::ui::Helper;
using engine::ui::TextBMFont;
using engine::ui::Widget;
using Touch = Widget::TouchEventType;

// Spin counts behind the first three entries of the auto list. onTouchAutoValue reads entry tag -
// 1, so tag 2 starts 50 spins; its check for tags 1 to 3 has to change together with this array.
const int UILineSlotMachine::s_autoCountValue[3] = {10, 50, 100};

namespace {

const engine::Color4B kWhite(255, 255, 255, 255);

// Gives null for a null root or an empty name instead of searching. Lookups can therefore be
// chained, and a name left empty in the settings simply means that the machine lacks that widget.
// Callers have to accept null as a normal answer.
Widget* seek(engine::Node* root, const char* name) {
    return root != nullptr && name[0] != '\0' ? Helper::seekWidgetByName(root, name) : nullptr;
}

// Also null when the named widget exists but is not a bitmap-font label.
TextBMFont* seekLabel(engine::Node* root, const char* name) {
    return dynamic_cast<TextBMFont*>(seek(root, name));
}

void setLabel(TextBMFont* label, const std::string& text) {
    if (label != nullptr) {
        label->setString(text);
    }
}

// Releases of a touch: the control bar acts on the end of a touch.
void onRelease(Widget* widget, std::function<void()> action) {
    if (widget == nullptr) {
        return;
    }
    widget->addTouchEventListener([action](engine::Ref*, Touch type) {
        if (type == Touch::ENDED) {
            action();
        }
    });
}

// The pattern is used as a printf format and often comes from the settings, so it may hold one int
// conversion and no other kind. "layout_line%02d" with order 3 gives "layout_line03". Names are
// cut at 31 characters.
std::string lineName(const char* pattern, int order) {
    char name[32];
    std::snprintf(name, sizeof(name), pattern, order);
    return name;
}

}  // namespace

UILineSlotMachine::UILineSlotMachine(LineMachineSettings settings) : _settings(std::move(settings)) {}

UILineSlotMachine::~UILineSlotMachine() = default;

// Searches the whole layout, not just the controls. After destroyUI the layout pointer is null,
// and so is the answer.
Widget* UILineSlotMachine::findWidget(const std::string& name) const { return seek(_layout, name.c_str()); }

Widget* UILineSlotMachine::layoutWidget(const char* name) const { return seek(_layout, name); }

// ---------------------------------------------------------------- building

bool UILineSlotMachine::createUI() {
    // Comes before any building, because the later steps depend on the machine's row:
    // buildSymbolSpecs, for one, walks its symbol id range and takes its folder.
    readMachineRow();
    _layout = loadLayoutUnderMainNode(_settings.mainLayout.c_str());
    if (_layout == nullptr) {
        return false;
    }
    if (_settings.fixPosition) {
        UICommon::fixUIPosition(_layout, 1);
    }
    // The widget members are filled first; the steps after this one read them and treat a null
    // member as a part this layout does not have.
    findWidgets();
    bindControls();
    iniPayLineComponent();
    buildScene();
    closeDropDownList(false);
    widgets::show(_autoBox, false);
    // The status setters push their look to the spin control and the buttons, so they can only run
    // once bindControls has made and bound those.
    setSlotButtonStatus(SLOTBTN_IDLE);
    setAutoSpinStatus(AUTOSPIN_OFF);
    setFreeSpinStatus(FREESPIN_OFF);
    // Needed before buildReels, which hands this list to each reel. The call also stores the
    // wild's spec in _wildSpec, from which the sticky spec below is copied.
    _symbolSpecs = buildSymbolSpecs();
    _stickySpec = _wildSpec;
    // A sticky wild keeps the wild's other data, its sound included, and only swaps the skeleton.
    // Folder and file name are joined as they are, so the separator must already be in one of
    // them.
    if (!_settings.stickySkeleton.empty() && _wildId > 0) {
        _stickySpec.skeletonFile = _row.Folder + _settings.stickySkeleton;
    }
    buildReels();
    buildBetList();
    setMaxLineAndBet();
    setAutoCount(0);
    setFreeSpinCount(0);
    setWin(0);
    setJackpot(0);
    // Without this setting the pointer stays null; performWinMoney, which restarts the shower, and
    // notifyCloseUI, which stops it, both check for that.
    if (_settings.coinBurst) {
        _coinParticles = makeCoinShower(_winParticleHolder);
    }
    return true;
}

// Narrows the search step by step: the slot area first, then the reel frame, foreground and
// controls inside it, then the single widgets inside those. An area that is missing makes the
// lookups below it null as well, without an error.
void UILineSlotMachine::findWidgets() {
    const LineMachineWidgetNames& n = _settings.names;
    _slotArea = seek(_layout, n.slotArea.c_str());
    _reelFrame = seek(_slotArea, n.reelFrame.c_str());
    _foreground = seek(_slotArea, n.foreground.c_str());
    _controls = seek(_slotArea, n.controls.c_str());
    Widget* reels = seek(_reelFrame, "layout_reels");
    if (auto* clip = dynamic_cast<engine::ui::Layout*>(reels)) {
        // Symbols scroll in from beyond the visible rows; the scissor rectangle keeps them from
        // being drawn above and below the window.
        clip->setClippingEnabled(true);
        clip->setClippingType(engine::ui::Layout::ClippingType::SCISSOR);
    }
    _reelsHolder = reels;
    _symbolAnimLayer = seek(_foreground, "layout_dummy_symbolanim");
    if (!_settings.stickyLayer.empty()) {
        _stickyLayer = seek(_foreground, _settings.stickyLayer.c_str());
    }
    if (!_settings.expectHolders.empty()) {
        Widget* holders = seek(_slotArea, _settings.expectHolders.c_str());
        // A holder is pushed even when it is null, so that reel r stays at index r - 1.
        // getExpectHolder and _rebuildExpect, which has the same length, both count on that.
        for (int reel = 1; reel <= _reelCount; ++reel) {
            _expectHolders.push_back(
                seek(holders, lineName(_settings.expectHolderName.c_str(), reel).c_str()));
        }
        _rebuildExpect.assign(_expectHolders.size(), false);
    }
    findExpectBackgrounds(seek(_reelFrame, "layout_expect"));

    _freeSpinBox = seek(_controls, "layout_freespin");
    if (_freeSpinBox != nullptr) {
        // The box stays visible all the time and is shown or hidden by opacity alone, which
        // showFreeSpinCount reads to decide whether a fade is needed. Cascading makes the number
        // inside fade with the box.
        _freeSpinBox->setCascadeOpacityEnabled(true);
        _freeSpinBox->setVisible(true);
        _freeSpinBox->setOpacity(0);
    }
    _freeSpinLabel = seekLabel(_freeSpinBox, "bmf_value_freespin");
    setLabel(_freeSpinLabel, "");
    _winAnim = seekLabel(_controls, "bmf_winmoney_anim");
    if (_winAnim != nullptr) {
        _winAnim->setOpacity(0);
    }
    // An empty label area means that the win, total-bet and jackpot labels sit among the controls.
    // A named one is looked up from the root of the layout, since it may lie outside the slot
    // area.
    engine::Node* labels = n.labelArea.empty() ? _controls : seek(_layout, n.labelArea.c_str());
    _winParticleHolder = seek(_controls, "layout_dummy_winmoney_particle");
    _autoBox = seek(_controls, n.autoBox.c_str());
    _autoCountLabel = seekLabel(_autoBox, n.autoCount.c_str());
    _autoButton = seek(_controls, n.autoButton.c_str());
    _maxBetButton = seek(_controls, n.maxBetButton.c_str());
    _betButton = seek(_controls, _settings.betListOpener.c_str());
    _linesButton = seek(_controls, n.linesButton.c_str());
    _payTableButton = seek(_controls, n.payTableButton.c_str());
    _closeListener = seek(_controls, n.closeListener.c_str());
    _autoList = seek(_controls, "layout_dropdown_auto");
    _betDropDown = seek(_controls, "layout_dropdown_bet");
    _linesList = seek(_controls, "layout_dropdown_lines");
    _lineNumEdit = seekLabel(_linesList, "bmf_linenum_edit");
    _winLabel = seekLabel(labels, n.win.c_str());
    for (const std::string& name : n.totalBet) {
        // A total bet outside the label area is on its button in the controls.
        TextBMFont* label = seekLabel(labels, name.c_str());
        if (label == nullptr) {
            label = seekLabel(_controls, name.c_str());
        }
        // Only labels that were found are kept. A machine may show its total bet in several
        // places, and updateTotalBet writes the same text to each of them.
        if (label != nullptr) {
            _totalBetLabels.push_back(label);
        }
    }
    _curBetLabel = seekLabel(_controls, n.curBet.c_str());
    _curLinesLabel = seekLabel(_controls, n.curLines.c_str());
    _jpBanner = seek(labels, n.jpBanner.c_str());
    _jpLabel = seekLabel(_jpBanner, n.jpLabel.c_str());
    _jpCheck = seek(_jpBanner, n.jpCheck.c_str());
    _jpUncheck = seek(_jpBanner, n.jpUncheck.c_str());
    // The lists are faded through their own node. Without cascading, the entries would stay at
    // full opacity during the fade and vanish in one jump when the list is hidden.
    for (Widget* list : {_autoList, _linesList, _betDropDown}) {
        if (list != nullptr) {
            list->setCascadeOpacityEnabled(true);
        }
    }
}

// The default spin control. A machine that supplies another may also return null: the code that
// binds and updates the control checks for it first.
std::unique_ptr<SpinControl> UILineSlotMachine::makeSpinControl() {
    return std::make_unique<CaptionedSpinButton>();
}

void UILineSlotMachine::bindControls() {
    _spinControl = makeSpinControl();
    // With stopOnSpinHandler set, the stop callback is left empty and the spin handler does both
    // jobs, which works because onTouchSpin itself stops turning reels. A failed bind is only
    // logged; the machine still opens.
    if (_spinControl != nullptr &&
        !_spinControl->bind(_controls, {[this] { onTouchSpin(); },
                                        _settings.stopOnSpinHandler ? std::function<void()>()
                                                                    : std::function<void()>([this] { onTouchStop(); })})) {
        engine::log("Slot machine %d: its spin control is not in the layout", _machineId);
    }
    bindControl(_autoButton, "layout_auto_listener", [this] { onTouchAuto(); });
    // Entries 1 to 3 start a counted auto spin, 4 an unlimited one and 5 opens the settings
    // window. The number in the widget name is shifted by firstAutoEntry: with 0 the names run
    // from 0 to 4, with 1 from 1 to 5. Entries that the layout lacks are skipped.
    for (int i = 1; i <= 5; ++i) {
        Widget* entry = seek(
            _autoList,
            lineName(_settings.names.autoEntry.c_str(), i - 1 + _settings.names.firstAutoEntry).c_str());
        if (entry == nullptr) {
            continue;
        }
        if (auto* button = dynamic_cast<engine::ui::Button*>(entry)) {
            button->setTitleText(safeGetStringData(kAutoEntryStrings[i - 1]));
        }
        // The first four entries start a spin, and their handlers play the machine's spin sound
        // themselves, so the entry's own click sound is set to 0. The fifth keeps its click.
        if (i <= 4) {
            entry->setClickSoundID(0);
        }
        if (i <= 3) {
            // The tag is read when the touch ends and comes from the layout, not from i. It must
            // be 1, 2 or 3, or onTouchAutoValue starts nothing.
            onRelease(entry, [this, entry] { onTouchAutoValue(entry->getTag()); });
        } else if (i == 4) {
            onRelease(entry, [this] { onAutoUnlimitedClick(); });
        } else {
            onRelease(entry, [this] { onAutoSpinSetting(); });
        }
    }
    // bindControl returns the widget that really takes the touches, the button or the area over
    // it, so the click sound is changed on the right one.
    if (Widget* maxBet = bindControl(_maxBetButton, "layout_maxbet_listener", [this] { onTouchMaxBet(); })) {
        maxBet->setClickSoundID(0);
    }
    if (_betButton != nullptr && !_settings.listenerAreas) {
        _betButton->setTouchEnabled(true);  // the opener may be a picture
    }
    bindControl(_betButton, "layout_bet_listener", [this] { onTouchBet(); });
    // A machine with listener areas may still have none for the lines button. bindControl would
    // then bind nothing, so in that case the button keeps its own touches.
    if (_settings.listenerAreas && seek(_controls, "layout_line_listener") != nullptr) {
        bindControl(_linesButton, "layout_line_listener", [this] { onTouchLines(); });
    } else {
        onRelease(_linesButton, [this] { onTouchLines(); });
    }
    bindControl(_payTableButton, "layout_paytable_listener", [this] { onTouchPayTable(); });
    // This widget is shown only while a list is open: openDropDown shows it and closeDropDownList
    // hides it. Touching it closes the list.
    onRelease(_closeListener, [this] { closeDropDownList(true); });
    // These two need every touch event rather than just the release, because holding one down
    // jumps to the most or the fewest lines.
    for (bool add : {true, false}) {
        Widget* button = seek(_linesList, add ? "btn_addline" : "btn_minusline");
        if (button != nullptr) {
            button->addTouchEventListener(
                [this, add](engine::Ref*, Touch type) { onTouchLineButton(add, static_cast<int>(type)); });
        }
    }
}

// Binds a control in one of two ways: to the button itself, or to a separate touch area lying over
// it. Returns the widget that receives the touches. The result is null, with nothing bound, when
// areas are in use and this one is missing; without areas it is the button as given, which may be
// null too.
Widget* UILineSlotMachine::bindControl(Widget* button, const char* areaName, std::function<void()> action) {
    if (!_settings.listenerAreas) {
        onRelease(button, std::move(action));
        return button;
    }
    Widget* area = seek(_controls, areaName);
    if (area == nullptr) {
        return nullptr;
    }
    // Remembers which area covers which button, so that setControlActive can switch both together.
    _controlAreas.emplace_back(button, area);
    // The text's resting position is stored once, at binding. Each press and release is then
    // placed from that position, and repeated touches cannot make the text drift.
    for (const PressedTextDrop& drop : _settings.pressedTextDrops) {
        Widget* text = drop.area == areaName ? seek(_controls, drop.text.c_str()) : nullptr;
        if (text != nullptr) {
            _droppedTexts.push_back({area, text, text->getPosition(), drop.drop});
        }
    }
    if (button != nullptr) {
        button->setTouchEnabled(false);  // the area over it takes the touches
    }
    area->setTouchEnabled(true);
    // A touch that slides off the area stops counting as pressed although it has not ended: only a
    // began event, or a move while the area is still highlighted, keeps the button and its texts
    // down.
    area->addTouchEventListener([this, area, button, action](engine::Ref*, Touch type) {
        if (button != nullptr) {
            // The button under the area shows the area's press.
            button->setHighlighted(type == Touch::BEGAN || (type == Touch::MOVED && area->isHighlighted()));
        }
        // The pressed look is updated before the action below runs. On release the button and
        // texts are thus back in place even if the action closes the list or starts a spin.
        dropPressedTexts(area, type == Touch::BEGAN || (type == Touch::MOVED && area->isHighlighted()));
        onControlTouch(area, static_cast<int>(type));
        if (type == Touch::ENDED) {
            action();
        }
    });
    return area;
}

// Moves the texts of one area, or of all areas when it is null, as on closing the machine. The
// target is always measured from the stored home: with home y 40 and a drop of 4, the text stands
// at 36 however many move events arrive.
void UILineSlotMachine::dropPressedTexts(Widget* area, bool down) {
    for (const DroppedText& dropped : _droppedTexts) {
        if (area == nullptr || dropped.area == area) {
            dropped.text->setPosition(down ? dropped.home - engine::Vec2(0, dropped.drop) : dropped.home);
        }
    }
}

// The area has to follow its button, or touches on a disabled control would still run its action.
// Without listener areas the pair list is empty and only the button changes.
void UILineSlotMachine::setControlActive(Widget* button, bool active) {
    widgets::setActive(button, active);
    for (const auto& [shown, area] : _controlAreas) {
        if (shown == button) {
            widgets::setActive(area, active);
        }
    }
}

// Makes one spec per symbol record in the row's inclusive id range. The reels and the replies name
// a symbol by its index in this list, which equals id - SymbolIDStart as long as the range has no
// gap: with a start of 101, id 104 is index 3. The wild's spec is stored on the way.
std::vector<SymbolSpec> UILineSlotMachine::buildSymbolSpecs() {
    std::vector<SymbolSpec> specs;
    for (int id = _row.SymbolIDStart; id <= _row.SymbolIDEnd; ++id) {
        const SymbolInfoData* symbol = ExternalTable<SymbolInfoData>::getRecordByID(id);
        if (symbol == nullptr) {
            continue;
        }
        specs.push_back(makeSymbolSpec(*symbol, SymbolFile_SpriteFrame, _row.Folder));
        if (id == _wildId) {
            _wildSpec = specs.back();
        }
    }
    return specs;
}

void UILineSlotMachine::buildReels() {
    Widget* reelsLayout = seek(_reelFrame, "layout_reels");
    std::vector<int> excluded = _settings.excludedSymbols;
    // Adds every symbol from this id to the end of the list to the exclusions, as indexes. With a
    // first id of 101, a limit of 110 and a last id of 112, the indexes 9, 10 and 11 are added.
    // Starting no lower than SymbolIDStart keeps the indexes from going negative.
    if (_settings.excludedFromSymbolId > 0) {
        // Machines may list symbols past their range (server-only ones): those are excluded too.
        const int last = std::max(_row.SymbolIDEnd, _row.SymbolIDStart + static_cast<int>(_symbolSpecs.size()) - 1);
        for (int id = std::max(_settings.excludedFromSymbolId, _row.SymbolIDStart); id <= last; ++id) {
            excluded.push_back(id - _row.SymbolIDStart);
        }
    }
    for (int reel = 1; reel <= _reelCount; ++reel) {
        UIReel* made =
            UIReel::createWithReelView(_settings.reelView, _settings.rows, _symbolSpecs, _settings.cellSize);
        if (made == nullptr) {
            continue;
        }
        // Reel numbers start at 1 while _reels is indexed from 0; the callbacks and the pay-line
        // cells use the numbers from 1.
        made->reelId = reel;
        made->excludedSpecs = excluded;
        made->setOwner(this);
        Widget* dummy = seek(reelsLayout, lineName(_settings.names.reelHolder.c_str(), reel).c_str());
        made->setRandomSymbol();
        // A reel either sits at the origin of its own clipping holder, or shares one clipped
        // layout and takes the holder's position. getSymbolOnPayLine converts cell positions
        // differently for the two cases, so a change here has to be matched there.
        if (_settings.reelsInHolders && dummy != nullptr) {
            if (auto* clip = dynamic_cast<engine::ui::Layout*>(dummy)) {
                clip->setClippingEnabled(true);
            }
            dummy->addChild(made);
        } else {
            if (dummy != nullptr) {
                made->setPosition(dummy->getPosition());
            }
            if (_reelsHolder != nullptr) {
                _reelsHolder->addChild(made);
            }
        }
        _reels.push_back(made);
        addReel(made);
    }
    // Made after the loop because it receives the complete reel list. Once it exists,
    // onEnterEndCB, onStopCB and performStopSpinWithResult leave the usual left-to-right stopping
    // and go through it.
    if (_settings.columnStops) {
        _columns = std::make_unique<ColumnReels>();
        _columns->setReels(_mainNode.get(), _reels);
        _columns->bind(_controls, [this](int column) { stopColumnReelByOrder(column); });
    }
}

// Like stopAllReel below, does nothing on a machine without column stops.
void UILineSlotMachine::stopColumnReelByOrder(int column) {
    if (_columns != nullptr) {
        _columns->stopColumnReelByOrder(column);
    }
}

void UILineSlotMachine::stopAllReel() {
    if (_columns != nullptr) {
        _columns->stopAllReel();
    }
}

// Ties widget level j + 1 to _betList[j], so "layout_betlevel_1" is the first bet. Bets without a
// widget are skipped. The jackpot and lock marks start hidden; onTouchBet sets them each time the
// list is opened.
void UILineSlotMachine::buildBetList() {
    for (std::size_t j = 0; j < _betList.size(); ++j) {
        Widget* level = seek(_betDropDown, lineName("layout_betlevel_%d", static_cast<int>(j) + 1).c_str());
        if (level == nullptr) {
            continue;
        }
        level->setTag(static_cast<int>(j));
        if (auto* button = dynamic_cast<engine::ui::Button*>(seek(level, "btn_betlevel"))) {
            button->setTag(static_cast<int>(j));
            button->setTitleText(betText(_betList[j]));
            // Captured by value: the handler runs long after the loop, when j is gone.
            const int index = static_cast<int>(j);
            onRelease(button, [this, index] { onTouchBetValue(index); });
        }
        widgets::show(seek(level, "img_jpmark"), false);
        widgets::show(seek(level, "img_lock"), false);
    }
}

// Loads the drawn pay lines into the reel frame. Without a holder or a layout file _payLineLayout
// stays null, and the methods that draw lines then skip them. The particle holder is looked up
// first, so it is set even then.
void UILineSlotMachine::iniPayLineComponent() {
    Widget* dummy = seek(_reelFrame, "layout_dummy_payline");
    _payLineParticles = seek(_reelFrame, "layout_dummy_payline_particle");
    if (dummy == nullptr || _settings.payLineLayout.empty()) {
        return;
    }
    _payLineLayout = engine::ui::GUIReader::getInstance()->widgetFromJsonFile(_settings.payLineLayout);
    if (_payLineLayout == nullptr) {
        return;
    }
    // Each line node is made visible and its segments transparent. From here on a line is shown
    // and hidden only through the opacity of its segments, by its timeline or by a fade.
    for (engine::Node* line : _payLineLayout->getChildren()) {
        line->setVisible(true);
        for (engine::Node* segment : line->getChildren()) {
            segment->setOpacity(0);
        }
    }
    dummy->addChild(_payLineLayout);
}

// Negative values are raised to 0 first, because the cast to unsigned would turn -1 into an
// enormous amount.
std::string UILineSlotMachine::betText(int64_t value) const {
    if (value < 0) {
        value = 0;
    }
    return _settings.groupedBetTexts ? GetMoneyFormat(static_cast<unsigned long long>(value))
                                     : std::to_string(value);
}

// ---------------------------------------------------------------- opening and closing

void UILineSlotMachine::destroyUI() {
    // Auto spin is stopped while the controls still exist, since that call updates their look. The
    // reel lists, touch areas and texts hold plain pointers to widgets inside the layout, so they
    // are emptied before the layout is removed.
    stopAutoSpin();
    _reels.clear();
    clearReels();
    _spinControl.reset();
    _controlAreas.clear();
    _droppedTexts.clear();
    if (_layout != nullptr) {
        _layout->removeFromParent();
        _layout = nullptr;
    }
}

void UILineSlotMachine::notifyOpenUI() {
    // A music id of 0 leaves whatever is playing untouched.
    if (_row.MusicID != 0) {
        AudioManager::getInstance()->playBGMusic(_row.MusicID, true);
    }
}

// The machine's own enter animation stands for the base one (the transition covers the opening).
void UILineSlotMachine::playEnterUIAction() { performEnterSceneAnim(true); }

// Brings the screen in line with what the player data holds for this machine: jackpot, bet,
// remaining free spins and an unfinished bonus game. A machine left in the middle of its free
// spins goes on with them from here.
void UILineSlotMachine::updateUI() {
    Player* player = Player::getInstance();
    const SlotMachineInfo info = player->getSlotMachineInfo(_machineId);
    setWin(0);
    setJackpot(info.jackpot);
    setJPEnable(info.jackpotEnable);
    // Follows setJPEnable, which sets the minimum bet that the hint compares with.
    updateJackpotHint();
    // Chooses the highest usable bet as a starting point; the row's default bet below replaces it
    // when there is one. setCurBet ignores an index outside the list, so the highest bet then
    // stays.
    setMaxLineAndBet();
    if (const SlotMachineData* row = machineRow()) {
        _row = *row;
        if (row->DefaultBet > 0) {
            setCurBet(getBetIndexByBetValue(row->DefaultBet));
        }
    }
    // Free spins are played as auto spins: with auto spin on and the count equal to the spins
    // left, checkResultAndAutoSpin starts them without a touch. The free-spin status is set after
    // the auto status so that its look is the one that remains on the spin button.
    if (info.freeSpins != 0) {
        showFreeSpinCount(true);
        setFreeSpinCount(info.freeSpins);
        setAutoCount(info.freeSpins);
        setAutoSpinStatus(AUTOSPIN_ON);
        setFreeSpinStatus(FREESPIN_ON);
        // No spin has been answered since the machine opened, so the cells come from the player
        // data instead of the last reply.
        if (hasStickyWilds()) {
            std::vector<engine::Vec2> cells;
            for (const SlotSelectData& sticky : player->getSlotSelectData()) {
                cells.push_back(sticky.position);
            }
            playStickyWild(cells);
        }
        resumeOwedFreeSpins();
        if (_row.FeatureMusicID != 0) {
            AudioManager::getInstance()->playBGMusic(_row.FeatureMusicID, true);
        }
    } else {
        showFreeSpinCount(false);
        setFreeSpinCount(0);
        setAutoCount(0);
        setAutoSpinStatus(AUTOSPIN_OFF);
        setFreeSpinStatus(FREESPIN_OFF);
    }
    setSlotButtonStatus(SLOTBTN_IDLE);
    // Comes last because resumeLostBonus passes the auto-spin state on to the bonus game, and that
    // state has only just been settled above.
    const LostBonusGame& lost = player->_lostBonus;
    if (lost.slotID == _machineId) {
        resumeLostBonus(lost);
    }
}

// Reopens a bonus game that was left unfinished. It is opened directly instead of being queued,
// since no result show comes before it. The game gets its id, bet and remaining count before it
// opens, and plays by itself only during auto spin and when the player has not chosen to stop at
// bonus games.
void UILineSlotMachine::resumeLostBonus(const LostBonusGame& lost) {
    if (lost.gameID <= 0) {
        return;
    }
    if (auto* bonus = dynamic_cast<BonusGameProtocol*>(windowUnit(_settings.bonusGameTag))) {
        bonus->setGameInfo(lost.gameID, lost.bet, isAutoSpining() && !Player::getInstance()->_stopWinBonusGame);
        bonus->setRemainCount(lost.remainCount);
        windowUnit(_settings.bonusGameTag)->openUI();
    }
}

void UILineSlotMachine::notifyCloseUI() {
    // Auto spin is switched off first so that ending the current spin cannot lead to another one.
    // Then the reels are told to stop and the running show is cleared.
    stopAutoSpin();
    performStopSuddendly();
    stopPerformSpinResult();
    // Reels still settling finish when the machine opens again: they must not present this result
    // a second time there.
    clearLastResult();
    Player* player = Player::getInstance();
    player->setSlotMachineInfo(_machineId, player->getSlotMachineInfo(_machineId));
    // performStopSuddendly left the status at stopping, and no onStopCB will bring it back because
    // that callback ignores a closed machine.
    setSlotButtonStatus(SLOTBTN_IDLE);
    setAutoSpinStatus(AUTOSPIN_OFF);
    setFreeSpinStatus(FREESPIN_OFF);
    performEnterSceneAnim(false);
    if (_coinParticles != nullptr) {
        _coinParticles->stopSystem();
    }
    closeDropDownList(true);
    AudioManager::getInstance()->stopEff(_spinLoopSound);
    _spinLoopSound = 0;
    clearStickySymbol();
    // Closing can cut off a press before its release arrives, so all the texts are lifted here.
    dropPressedTexts(nullptr, false);
    onClosed();
}

// ---------------------------------------------------------------- ticks

void UILineSlotMachine::Update(float) {
    // Cheap enough for each frame: setJackpot returns at once while its count is running or when
    // the value has not changed.
    if (_jackpotEnabled) {
        setJackpot(Player::getInstance()->getSlotMachineInfo(_machineId).jackpot);
    }
    // The check runs either here or in UpdatePerSecond, never in both. Each frame gives the
    // shortest pause between auto spins; once a second can leave up to a second between them.
    if (_settings.resultCheckEveryFrame) {
        checkResultAndAutoSpin();
    }
}

// Moves a finished result back to idle and starts the next auto spin. Neither test waits for the
// actions tagged as single lines: those repeat until something stops them, and repeatAllSymbol
// uses that tag during auto spin too, so waiting for them would hold up the next spin for good.
void UILineSlotMachine::checkResultAndAutoSpin() {
    if (_slotButtonStatus == SLOTBTN_RESULT && !isPerformSpinResult(PERFORM_WINDOWS)) {
        setSlotButtonStatus(SLOTBTN_IDLE);
    }
    if (_autoSpinStatus == AUTOSPIN_ON && _slotButtonStatus == SLOTBTN_IDLE &&
        !isPerformSpinResult(PERFORM_RESULT)) {
        UIBasicUnit* transition = UIController::getInstance()->findUnit(EUITAG_TRANSITION);
        // While the transition or the scene is busy nothing is changed, so the next check simply
        // tries again.
        if ((transition == nullptr || !transition->isOpen()) && !isSceneBusy()) {
            stopPerformSpinResult();
            playEffect(_row.SpinSoundID);
            requestSpin();
        }
    }
}

void UILineSlotMachine::UpdatePerSecond(float) {
    setJackpot(Player::getInstance()->getSlotMachineInfo(_machineId).jackpot);
    tickWaitToast();
    if (!_settings.resultCheckEveryFrame) {
        checkResultAndAutoSpin();
    }
    onSecond();
}

// ---------------------------------------------------------------- the item bag

void UILineSlotMachine::startItemFreeSpin(int itemId) {
    // Sends no request itself. It selects the item's bet and turns auto and free spins on;
    // checkResultAndAutoSpin then sends the first spin as soon as the machine is idle. An unknown
    // item changes nothing.
    const ItemPropsData* item = ExternalTable<ItemPropsData>::getRecordByID(itemId);
    if (item == nullptr) {
        return;
    }
    setCurBet(item->Param1);
    showFreeSpinCount(true);
    setFreeSpinCount(item->Param2);
    setAutoCount(item->Param2);
    setAutoSpinStatus(AUTOSPIN_ON);
    setFreeSpinStatus(FREESPIN_ON);
    if (_row.FeatureMusicID != 0) {
        AudioManager::getInstance()->playBGMusic(_row.FeatureMusicID, true);
    }
}

// ---------------------------------------------------------------- the spin road

void UILineSlotMachine::requestSpin() {
    // Only the open machine of a running machine visit spins: one that is going away sends nothing.
    const E_GameState state = GameLogic::getInstance()->GetState();
    if (isScrolling() || !isOpen() || (state != GAME_STATE_SLOT_MACHINE && state != GAME_STATE_BONUS_GAME)) {
        return;
    }
    stopPerformSpinResult();
    onSpinRequested();
    const int bet = getCurBet();
    // A free spin costs nothing, so coins and the bet limit are checked only outside free spins.
    // When either check refuses, auto spin has to stop as well, or the next tick would ask again
    // and bring up the same refusal.
    if (_freeSpinStatus == FREESPIN_OFF) {
        if (!UISlotUtils::checkCoinAndOpenOutOfCoin(nullptr, bet, coinCheckLines(_curLines), true) ||
            UISlotUtils::isBetLimit(_machineId, bet)) {
            if (_autoSpinStatus == AUTOSPIN_ON) {
                stopAutoSpin();
            }
            return;
        }
    }
    setWin(0);
    // In this state onTouchSpin does nothing: the button works again once the reply has set the
    // status to spinning.
    setSlotButtonStatus(SLOTBTN_WAIT_REPLY);
    performSpin();
    // The delay does nothing when it ends. Its presence and elapsed time tell
    // performStopSpinWithResult how much of the minimum spin time is left. A timer from an earlier
    // spin is removed first, so that only one carries the tag.
    _mainNode->stopActionByTag(TAG_MIN_SPIN);
    engine::Action* timer = DelayTime::create(PERFORMSPIN_MINTIME);
    timer->setTag(TAG_MIN_SPIN);
    _mainNode->runAction(timer);
    // A machine that has sent its own request is finished here; the coins are not charged below
    // and the standard request is not sent.
    if (sendOwnSpin()) {
        return;
    }
    // The bet is taken from the shown balance at once, without waiting for the server. The balance
    // from the reply is applied in onStopCB when the reels rest. The lower bound of 0 keeps a
    // negative total from becoming a huge unsigned amount.
    if (chargesSpin()) {
        Player* player = Player::getInstance();
        player->spendCoin(static_cast<uint64_t>(std::max(0, _totalBet)));
    }
    RequestSlotSpin(bet, _curLines);
}

bool UILineSlotMachine::isSpinReplyTag(int tag) const {
    return std::find(_settings.replyTags.begin(), _settings.replyTags.end(), tag) != _settings.replyTags.end();
}

// With bigWinBesideScatter a scatter does not hold back the big-win window; a jackpot or a bonus
// still does.
bool UILineSlotMachine::isShowBigWin() const {
    if (!_settings.bigWinBesideScatter) {
        return UISlotMachineBase::isShowBigWin();
    }
    return isHitBigWin() && !isHitJackpot() && !isHitBonus();
}

// Chooses when the next reel stops on a machine with column stops. r is the number, from 1, of the
// reel that has just ended, so _reels[r] is already the next one: r = 2 reads index 2, the third
// reel. The last reel has no successor.
void UILineSlotMachine::onEnterEndCB(int r) {
    if (_columns == nullptr) {
        UISlotMachineBase::onEnterEndCB(r);
        return;
    }
    // Column stops weigh the scatter alone; without a chance the next reel stops at once.
    if (r < 1 || r >= static_cast<int>(_reels.size()) || !isOpen()) {
        return;
    }
    UIReel* next = _reels[static_cast<std::size_t>(r)];
    // A reel that is no longer turning freely has been told to stop already, for example by its
    // column's button, and is left alone.
    if (next->spinState != UIReelBase::Endless && next->spinState != UIReelBase::Expect) {
        return;
    }
    int count = 0;
    // One scatter short of a win is enough to build suspense: with a minimum of 3, two scatters so
    // far make the next reel switch to its expectation spin and stop only after the waiting time.
    if (chanceOnReel(r, true, count) && count >= _scatterMinCombo - 1) {
        engine::Action* expect = Sequence::create(DelayTime::create(UIReel::st4_secPerRound),
                                                  CallFunc::create([next] { next->beginInfiniteExpect(); }),
                                                  DelayTime::create(EXPECT_WAIT_TIME),
                                                  CallFunc::create([next] { next->stopInfinite(); }));
        // The action runs on the reel under this tag because performStopSuddendly cancels it
        // there; otherwise a delayed expectation could restart a reel that was being stopped.
        expect->setTag(TAG_REEL_STOP);
        next->runAction(expect);
        return;
    }
    engine::Action* stop = CallFunc::create([next] { next->stopInfinite(); });
    stop->setTag(TAG_REEL_STOP);
    _mainNode->runAction(stop);
}

void UILineSlotMachine::onEnterMiddleExpectCB(int r) {
    // Here the anticipation sound needs a possible bonus on the reels before r. Reel 1 has none
    // before it, so it is never announced.
    if (_settings.anticipationSoundNeedsBonus) {
        int count = 0;
        if (r < 2 || !chanceOnReel(r - 1, false, count)) {
            return;
        }
    }
    UISlotMachineBase::onEnterMiddleExpectCB(r);
}

// Starts every reel without knowing the result; they keep turning until stopInfinite. The guard
// keeps a second call from restarting reels that are still moving.
void UILineSlotMachine::performSpin() {
    if (isScrolling()) {
        return;
    }
    for (UIReel* reel : _reels) {
        reel->spin(_settings.spinSeconds, -1, static_cast<EReelSpinStyle>(_settings.spinStyle));
    }
    // The earlier reel sound is ended first so that two never overlap. The new id is kept so that
    // notifyCloseUI can silence it.
    AudioManager::getInstance()->stopEff(_spinLoopSound);
    _spinLoopSound = 0;
    if (isOpen() && _row.ReelSoundID != 0) {
        _spinLoopSound = AudioManager::getInstance()->playEffectWithFileID(_row.ReelSoundID, false);
    }
    onReelsStarted();
}

// Takes a reply only while the machine is open and only when takeSpinReply accepts it. By the end
// of that call _last holds the result, which everything below reads.
void UILineSlotMachine::onDispatchResponse(const std::string& command, const std::string& body) {
    if (!isOpen()) {
        return;
    }
    if (!takeSpinReply(command, body)) {
        return;
    }
    setJackpot(Player::getInstance()->getSlotMachineInfo(_machineId).jackpot);
    // A bonus bet of 0 or less names no bet.
    if (_last.bonus.bonus_bet > 0 && _last.bonus.bonus_bet != getCurBet()) {
        setCurBet(getBetIndexByBetValue(_last.bonus.bonus_bet));
    }
    performStopSpinWithResult(_last.columns);
    afterSpinReply();
}

#ifdef CASINO_DEVELOPER_TOOLS
void UILineSlotMachine::startAssignedSpin() {
    setWin(0);
    stopPerformSpinResult();
    setSlotButtonStatus(SLOTBTN_WAIT_REPLY);
    performSpin();
    // No request is sent and no minimum time applies: with the timer gone, the reels begin to stop
    // as soon as a result is handed to performStopSpinWithResult.
    _mainNode->stopActionByTag(TAG_MIN_SPIN);
}
#endif

// Gives each reel its symbols, then lets the first one stop, or all of them with column stops.
// Results are set on all reels before any stop begins, because a reel needs its final symbols when
// it starts to slow down. When the lists differ in length, only the shared part is set.
void UILineSlotMachine::performStopSpinWithResult(const std::vector<std::vector<int>>& columns) {
    for (std::size_t i = 0; i < _reels.size() && i < columns.size(); ++i) {
        _reels[i]->setSpinResult(columns[i]);
    }
    beforeReelsStop();
    auto* timer = dynamic_cast<engine::ActionInterval*>(_mainNode->getActionByTag(TAG_MIN_SPIN));
    if (_columns != nullptr) {
        _columns->armStopCount();
    }
    // A timer that still exists means the reply came before the minimum spin time was over. The
    // rest is waited out: with a minimum of 1.0 s and a reply after 0.4 s, the stop comes 0.6 s
    // later. A finished timer is no longer on the node, and the stop comes at once.
    if (timer != nullptr && !_reels.empty()) {
        const float left = timer->getDuration() - timer->getElapsed();
        _mainNode->stopActionByTag(TAG_MIN_SPIN);
        UIReel* first = _reels.front();
        engine::Action* stop = Sequence::create(DelayTime::create(std::max(0.0f, left)), CallFunc::create([this, first] {
                                                    if (_columns != nullptr) {
                                                        _columns->stopAllReel();
                                                    } else {
                                                        first->stopInfinite();
                                                    }
                                                }));
        // Lets performStopSuddendly cancel this delayed stop when the player does not want to
        // wait.
        stop->setTag(TAG_FIRST_REEL_STOP);
        _mainNode->runAction(stop);
    } else if (_columns != nullptr) {
        _columns->stopAllReel();
    } else if (!_reels.empty()) {
        _reels.front()->stopInfinite();
    }
    Player* player = Player::getInstance();
    if (winStopsAuto(totalBet64(_totalBet, 1))) {
        _unlimitedAuto = false;
        _autoCount = 0;
    }
    // Comes last, when the reels have their results and the delayed stop exists: the sudden stop
    // cancels that delay and ends the reels on the symbols just set.
    if (isAutoSpining() && player->_stopSuddenly) {
        performStopSuddendly();
    } else {
        setSlotButtonStatus(SLOTBTN_SPINNING);
    }
}

// The status changes before the reels are touched, because the stop callbacks read it to choose
// their sounds and highlights. All pending delayed stops are cancelled too; otherwise they would
// later give a second stop order to reels that are already ending.
void UILineSlotMachine::performStopSuddendly() {
    setSlotButtonStatus(SLOTBTN_STOPPING);
    AudioManager::getInstance()->stopEff(_anticipationSound);
    _anticipationSound = 0;
    _mainNode->stopActionByTag(TAG_FIRST_REEL_STOP);
    _mainNode->stopActionByTag(TAG_MIN_SPIN);
    for (UIReel* reel : _reels) {
        reel->stopActionByTag(TAG_REEL_STOP);
        reel->stopInfiniteSuddenly();
    }
}

// ---------------------------------------------------------------- reel callbacks

void UILineSlotMachine::onPendingStopCB(int r) {
    if (!isOpen()) {
        return;
    }
    refineAllReelExpectBGByChance(r);
    // In a sudden stop the highlights are settled when the last reel begins to stop, without
    // waiting for it to rest. Where the anticipation sound is reserved for bonuses, a scatter is
    // left out at this point and counted only in onStopCB.
    if (r == _reelCount && _slotButtonStatus == SLOTBTN_STOPPING) {
        refineGivenReelExpectBGByHit(!_settings.anticipationSoundNeedsBonus && isHitScatter(), isHitBonus(),
                                     _reelCount, false);
    }
}

void UILineSlotMachine::onTriggerStopSoundCB(int r) {
    if (!isOpen()) {
        return;
    }
    // In a sudden stop the reels land nearly together, so only the last one is heard. In a normal
    // stop each reel has its own sound.
    if (_slotButtonStatus != SLOTBTN_STOPPING || r == static_cast<int>(_reels.size())) {
        AudioManager::getInstance()->playEffectWithFileID(kReelStopEffect);
    }
}

void UILineSlotMachine::onStopCB(int r) {
    if (!isOpen()) {
        return;
    }
    if (_columns != nullptr) {
        // Column stops end in any reel order: the last reel to stop presents the result.
        if (!_columns->onReelStopped(r)) {
            return;
        }
    } else if (r != static_cast<int>(_reels.size())) {
        return;
    }
    if (_last.columns.empty()) {
        // A spin the server refused: nothing to show.
        setSlotButtonStatus(SLOTBTN_IDLE);
        return;
    }
    if (_columns == nullptr && r > static_cast<int>(_last.columns.size())) {
        return;
    }
    performSpinResult();
    // The unset value means that the reply carried no balance, and the shown coins stay as they
    // are.
    if (_last.profile.coin != kSpinUnset64) {
        // A reply handled since (a purchase during the spin) holds a newer balance.
        Player::getInstance()->setEarlierCoin(_last.profile.coin, _replyBalances);
    }
    refineGivenReelExpectBGByHit(isHitScatter(), isHitBonus(), _reelCount, true);
    // A miss leaves no symbols to highlight, so any tint given during the spin is taken off.
    if (!isHit()) {
        colorAllSymbol(kWhite);
    }
}

// ---------------------------------------------------------------- the result

bool UILineSlotMachine::queueResultWindows() {
    // Fills the window queue and opens nothing; performSpinResult decides when the queue is
    // played. The order here is the order in which the player sees them: jackpot, five of a kind,
    // big win, the machine's own windows, then level-up. The result says whether anything was
    // added, found by comparing the queue's length before and after.
    const UIController* ui = UIController::getInstance();
    const std::size_t before = ui->getStoredQueue().size();
    const bool autoSpin = isAutoSpining();
    if (isHitJackpot()) {
        queueJackpot(_last.jp.winnings);
    }
    // Five of a kind gives way to the larger events: a jackpot, bonus or scatter in the same
    // result suppresses its window.
    if (!isHitJackpot() && !isHitBonus() && !isHitScatter() && isHitFiveOfAKind()) {
        const engine::Size size =
            _settings.fiveOfAKindSize.width > 0 ? _settings.fiveOfAKindSize : _settings.cellSize;
        queueFiveOfAKind(_settings.resourceFolder, _last.win.fiveOfAKindSymbol, size, autoSpin);
    }
    if (isShowBigWin()) {
        queueBigWin(winCoin(), _last.win.win_level, _winLabel, autoSpin);
    }
    bool queued = ui->getStoredQueue().size() > before;
    // The call stands on the left of the || on purpose: the other way round, an earlier window
    // would skip it, and with it the free-spin counting that it does.
    queued = queueOwnWindows() || queued;
    const std::size_t beforeLevelUp = ui->getStoredQueue().size();
    if (isLevelUp()) {
        // Read again: a free-spin start of this very reply has just turned auto-spin on.
        queueLevelUp(_last.levelUp.award_money, _last.levelUp.award_fbmoney, _last.levelUp.award_vip_point,
                     isAutoSpining(), _replyBalances);
    }
    return queued || ui->getStoredQueue().size() > beforeLevelUp;
}

// Queues the bonus and free-spin windows and at the same time updates the free-spin and auto-spin
// state. The state changes now, while the windows open later, so the next spin already runs under
// the right mode when they close.
bool UILineSlotMachine::queueOwnWindows() {
    bool queued = false;
    Player* player = Player::getInstance();
    const bool autoSpin = isAutoSpining();
    if (isHitBonus()) {
        UIBasicUnit* unit = windowUnit(_settings.bonusGameTag);
        if (auto* bonus = dynamic_cast<BonusGameProtocol*>(unit)) {
            bonus->setGameInfo(_last.bonus.bonus_gameID, _last.bonus.bonus_bet,
                               autoSpin && !player->_stopWinBonusGame);
            unit->openUILater();
            queued = true;
        }
    }
    // A missing window is skipped and its callback runs now, so nothing it would end outlives it.
    auto freeSpinWindow = [&queued](EUITAG tag, const std::function<void(FreeSpinWindowProtocol&)>& fill,
                                    float autoClose, std::function<void()> closed) {
        UIBasicUnit* unit = windowUnit(tag);
        auto* window = dynamic_cast<FreeSpinWindowProtocol*>(unit);
        if (window == nullptr) {
            if (closed) {
                closed();
            }
            return;
        }
        // The numbers are filled in before the window is queued, so that it opens with its text
        // ready.
        fill(*window);
        window->setAutoCloseDelay(autoClose);
        window->setCloseCallback(std::move(closed));
        unit->openUILater();
        queued = true;
    };
    const SpinResponse_FreeSpin& free = _last.freeSpin;
    if (isStartFreeSpin()) {
        const int count = free.remain_count;
        freeSpinWindow(
            _settings.freeSpinStartTag, [count](FreeSpinWindowProtocol& w) { w.setFreeSpinCount(count); },
            5.0f, [this] { onFreeSpinStartClosed(); });
        showFreeSpinCount(true);
        setFreeSpinCount(free.remain_count);
        // Free spins are added to the auto spins still to come, so those continue afterwards: 7
        // left plus 10 free spins gives 17. The spin just played was already taken off in
        // performSpinResult.
        setAutoCount(_autoCount + free.remain_count);
        setAutoSpinStatus(AUTOSPIN_ON);
        setFreeSpinStatus(FREESPIN_ON);
    }
    if (isEndFreeSpin()) {
        // An unset sum is the largest-looking kind of value, not an amount, so it is shown as 0.
        const uint64_t sum = free.coin_sum == kSpinUnset64 ? 0 : free.coin_sum;
        const int total = free.total_count;
        freeSpinWindow(
            _settings.freeSpinResultTag,
            [sum, total](FreeSpinWindowProtocol& w) { w.setFreeSpinResult(sum, total); },
            autoSpin && !player->_stopWinBonusGame ? 5.0f : 0.0f,
            [this] {
                clearStickySymbol();
                onFreeSpinResultClosed();
            });
        showFreeSpinCount(false);
        setFreeSpinCount(std::max(0, free.remain_count));
        setFreeSpinStatus(FREESPIN_OFF);
        // The wilds are written into the reels themselves now, so they remain visible once the
        // sticky layer is cleared.
        if (hasStickyWilds()) {
            stickyWildEndFreeSpin();
        }
        onFreeSpinsEnded();
    }
    // remain_count already includes the new spins, so the auto count grows by add_count only. With
    // 13 remaining and 5 added, the label is set to 13 and then counts from 8 up to 13.
    if (isAddFreeSpin()) {
        const int added = free.add_count;
        freeSpinWindow(
            _settings.freeSpinStartTag, [added](FreeSpinWindowProtocol& w) { w.setFreeSpinCount(added); },
            5.0f, nullptr);
        showFreeSpinCount(true);
        setFreeSpinCount(free.remain_count);
        setAutoCount(_autoCount + std::max(0, free.add_count));
        performAddFreeSpinCount(free.remain_count - free.add_count, free.remain_count);
    }
    if (isDoingFreeSpin()) {
        showFreeSpinCount(true);
        setFreeSpinCount(free.remain_count);
    }
    return queued;
}

// Replaces a count that is still running, so that two actions do not write the label in turn.
void UILineSlotMachine::performAddFreeSpinCount(int from, int to) {
    if (_freeSpinLabel == nullptr) {
        return;
    }
    _freeSpinLabel->stopAllActions();
    _freeSpinLabel->runAction(
        CountTextBMFontToNum::create(0.5f, static_cast<float>(from), static_cast<float>(to)));
}

// Presents a finished spin: it updates the auto count, clears the old show, queues the windows and
// then chooses one of three shows: the whole screen, the pay lines, or the windows alone. With a
// win, queued windows open only after the first show of all symbols or lines.
void UILineSlotMachine::performSpinResult() {
    // Done before the windows are queued, because a free-spin start in there adds its spins to the
    // count left after this one. Unlimited auto spin is not affected: setAutoCount leaves the
    // number alone in that mode.
    if (isAutoSpining()) {
        setAutoCount(_autoCount - 1);
    }
    stopPerformSpinResult();
    const bool queued = queueResultWindows();
    // Asked only after queueing, since a free-spin start may have just turned auto spin on. When
    // no auto spins are left, this call gives the buttons back to the player.
    if (!isAutoSpining()) {
        stopAutoSpin();
    }
    // The result state holds back the next auto spin until checkResultAndAutoSpin finds the
    // windows closed.
    setSlotButtonStatus(queued ? SLOTBTN_RESULT : SLOTBTN_IDLE);
    // The spin that starts free spins draws its sticky wilds too.
    if (hasStickyWilds() && _freeSpinCount > 0) {
        playStickyWild(stickyCells());
    }
    afterSpinResult();
    if (_settings.showsOverall && _last.overall.overall > 0) {
        // The whole screen is the win: no lines, no count-up and no win effect.
        const SpinResponse_Overall overall = _last.overall;
        std::vector<FiniteTimeAction*> steps = {
            CallFunc::create([this, overall] {
                onceOverAll(overall);
                repeatAllSymbol();
            }),
            DelayTime::create(_settings.overallFillSeconds),
        };
        if (queued) {
            steps.push_back(CallFunc::create([] { UIController::getInstance()->openStoredUI(); }));
        }
        engine::Action* sequence = Sequence::create(steps);
        sequence->setTag(TAG_RESULT);
        _mainNode->runAction(sequence);
    } else if (isHit()) {
        // The steps hold their own copy of the lines, because _last can be cleared or replaced
        // while the sequence is still waiting.
        std::vector<SpinResponse_PayLine> lines = _last.payLines;
        std::vector<FiniteTimeAction*> steps = {
            CallFunc::create([this, lines] {
                if (_settings.drawsPayLines) {
                    setPayLineBG(true);
                }
                onceAllPayLines(lines);
            }),
            DelayTime::create(_settings.allLinesTime),
        };
        // The windows open after all lines have been shown together once. The single-line loop
        // starts right after that and continues behind them.
        if (queued) {
            steps.push_back(CallFunc::create([] { UIController::getInstance()->openStoredUI(); }));
        }
        steps.push_back(CallFunc::create([this, lines] { repeatSinglePayLines(lines); }));
        engine::Action* sequence = Sequence::create(steps);
        sequence->setTag(TAG_RESULT);
        _mainNode->runAction(sequence);
    } else if (queued) {
        UIController::getInstance()->openStoredUI();
    }
}

// Clears everything a result may have left on screen. It is called before each new spin, from most
// control handlers and on closing, and is harmless when nothing is showing.
void UILineSlotMachine::stopPerformSpinResult() {
    if (!_mainNode) {
        return;
    }
    // The actions go first: their callbacks draw lines and symbols, and one that fired after the
    // clearing below would put them back.
    _mainNode->stopActionByTag(TAG_ALL_LINES);
    _mainNode->stopActionByTag(TAG_SINGLE_LINES);
    _mainNode->stopActionByTag(TAG_RESULT);
    setPayLineBG(false);
    stopPlayAllPayLine();
    clearPayLineSymbol();
    stopPerformExpectBG();
    // Sticky wilds have to survive from one free spin to the next, so they are cleared only when
    // no free spins are left.
    if (_freeSpinCount <= 0) {
        clearStickySymbol();
    }
    if (_settings.showsOverall) {
        setOverAllVisible(false);
    }
    resetScene();
}

// Tells whether a result is still being shown; the type sets how much counts. PERFORM_WINDOWS_ONLY
// looks at windows and the bonus-game state alone, PERFORM_ANY also counts the repeating single
// lines, and the other types count the first show of all lines but not that loop.
bool UILineSlotMachine::isPerformSpinResult(int type) const {
    if (type != PERFORM_WINDOWS_ONLY && isOwnResultShowing()) {
        return true;
    }
    if (type != PERFORM_WINDOWS_ONLY && _mainNode) {
        if (_mainNode->getActionByTag(TAG_ALL_LINES) != nullptr ||
            _mainNode->getActionByTag(TAG_RESULT) != nullptr) {
            return true;
        }
        if (type == PERFORM_ANY && _mainNode->getActionByTag(TAG_SINGLE_LINES) != nullptr) {
            return true;
        }
    }
    const UIController* ui = UIController::getInstance();
    if (_resultWindows.empty()) {
        // The settings are the machine's own from its creation: the list is made once.
        _resultWindows = {EUITAG_JACKPOT,         EUITAG_BIGWIN,
                          EUITAG_FIVE_OF_A_KIND,  EUITAG_LEVEL_UP,
                          _settings.freeSpinStartTag, _settings.freeSpinResultTag};
        _resultWindows.insert(_resultWindows.end(), _settings.busyWindows.begin(), _settings.busyWindows.end());
    }
    for (EUITAG tag : _resultWindows) {
        // A dummy tag in the list stands for a window this machine does not use, and the
        // controller's placeholder is not a real window; neither may keep the machine waiting.
        UIBasicUnit* unit = tag != EUITAG_DUMMY ? ui->findUnit(tag) : nullptr;
        if (unit != nullptr && unit != ui->getPlaceholder() && unit->isOpen()) {
            return true;
        }
    }
    return GameLogic::getInstance()->GetState() == GAME_STATE_BONUS_GAME;
}

// ---------------------------------------------------------------- the pay-line show

int UILineSlotMachine::getPayLineOrder(int lineId) const {
    if (lineId >= _firstPayLineId && lineId <= _lastPayLineId && lineId > 0) {
        return lineId - _firstPayLineId + 1;
    }
    return 0;
}

// Starts or stops a line's timeline together with its number picture. A line without a timeline
// still gets its number.
void UILineSlotMachine::playPayLine(int lineId, bool play, bool loop) {
    const int order = getPayLineOrder(lineId);
    if (order == 0 || !_settings.drawsPayLines) {
        return;
    }
    showLineNumber(order, play);
    engine::ui::ActionObject* timeline = engine::ui::ActionManagerEx::getInstance()->getActionByName(
        _settings.payLineLayout, lineName(_settings.payLineTimeline.c_str(), order));
    if (timeline == nullptr) {
        return;
    }
    // Set on each call because the same timeline is used both ways: looping during auto spin and
    // once in the single-line show.
    timeline->setLoop(loop);
    if (play) {
        timeline->play();
    } else {
        timeline->stop();
    }
}

// Stopping a timeline leaves its segments at whatever opacity they had reached, so they are made
// transparent by hand afterwards. Fades left over from the line chooser are ended in the same
// pass.
void UILineSlotMachine::stopPlayAllPayLine() {
    for (int id = _firstPayLineId; id <= _lastPayLineId; ++id) {
        playPayLine(id, false, false);
    }
    if (_payLineLayout != nullptr) {
        for (engine::Node* line : _payLineLayout->getChildren()) {
            for (engine::Node* segment : line->getChildren()) {
                segment->stopAllActions();
                segment->setOpacity(0);
            }
        }
    }
}

void UILineSlotMachine::showPaylineLessThanPayLineOrder(int lines, bool show) {
    if (lines < _minLines || lines > _maxLines || _payLineLayout == nullptr) {
        return;
    }
    for (int order = _maxLines; order >= _minLines; --order) {
        Widget* line = seek(_payLineLayout, lineName("layout_line%02d", order).c_str());
        if (line == nullptr) {
            continue;
        }
        const bool on = show && order <= lines;
        showLineNumber(order, on);
        for (engine::Node* segment : line->getChildren()) {
            segment->stopAllActions();
            // The cast gives both branches the common type that the conditional operator needs.
            segment->runAction(on ? static_cast<engine::Action*>(FadeIn::create(0.2f))
                                  : FadeOut::create(0.2f));
        }
    }
}

void UILineSlotMachine::showLineNumber(int order, bool show) {
    if (!_settings.lineNumberImage.empty()) {
        widgets::show(seek(_layout, lineName(_settings.lineNumberImage.c_str(), order).c_str()), show);
    }
}

void UILineSlotMachine::hideAllPayline() { showPaylineLessThanPayLineOrder(_maxLines, false); }

// Shows all winning lines at once, with the sound and the count-up. During auto spin the lines
// loop, because no single-line show follows.
void UILineSlotMachine::onceAllPayLines(const std::vector<SpinResponse_PayLine>& lines) {
    if (lines.empty()) {
        return;
    }
    const bool autoSpin = isAutoSpining();
    for (const SpinResponse_PayLine& line : lines) {
        playPayLine(line.lineId, true, autoSpin);
    }
    std::vector<FiniteTimeAction*> steps = {
        CallFunc::create([this, lines] { playAllPayLineSymbol(lines, _settings.symbolWinAllLines); }),
        DelayTime::create(_settings.allLinesTime),
    };
    // In auto spin the symbols are left playing; the next spin's stopPerformSpinResult removes
    // them.
    if (!autoSpin) {
        steps.push_back(CallFunc::create([this] { clearPayLineSymbol(); }));
    }
    engine::Action* show = Sequence::create(steps);
    show->setTag(TAG_ALL_LINES);
    _mainNode->runAction(show);
    // The big-win window was given the win label when it was queued, so the amount is not counted
    // up here as well.
    if (!isShowBigWin()) {
        performWinMoney(winCoin());
    }
    onWinShown(winCoin());
    const bool big = isHitJackpot() || (isHitScatter() && !_settings.bigWinBesideScatter) || isHitBonus() ||
                     isHitFiveOfAKind() || isHitBigWin();
    playEffect(big ? _row.BigWinSoundID : _row.WinSoundID);
}

// Cycles through the lines one at a time until the tag is stopped: three lines at 2 s each make a
// 6 s round. It is skipped during auto spin, where the next spin is about to begin.
void UILineSlotMachine::repeatSinglePayLines(const std::vector<SpinResponse_PayLine>& lines) {
    if (lines.empty() || isAutoSpining()) {
        return;
    }
    std::vector<FiniteTimeAction*> steps;
    for (const SpinResponse_PayLine& line : lines) {
        steps.push_back(CallFunc::create([this, line] {
            playPayLine(line.lineId, true, false);
            playSinglePayLineSymbol(line);
        }));
        steps.push_back(DelayTime::create(_settings.singleLineTime));
        steps.push_back(CallFunc::create([this] { clearPayLineSymbol(); }));
    }
    engine::Action* loop = engine::RepeatForever::create(Sequence::create(steps));
    loop->setTag(TAG_SINGLE_LINES);
    _mainNode->runAction(loop);
}

// Finds the symbol node and the show position of a cell, with reel and row counted from 1. The
// first and last nodes of a reel lie outside the visible rows and are refused: of 5 nodes, only
// indexes 1 to 3 are accepted. On false the output values are left as they were.
bool UILineSlotMachine::getSymbolOnPayLine(int reel, int row, engine::Vec2& position,
                                           UISymbolBase*& symbol) const {
    if (reel < 1 || reel > static_cast<int>(_reels.size())) {
        return false;
    }
    UIReel* column = _reels[static_cast<std::size_t>(reel - 1)];
    const int index = column->nodeIndexOfRow(row);
    const int nodes = static_cast<int>(column->symbolNodes.size());
    if (index <= 0 || index >= nodes - 1) {
        return false;
    }
    symbol = column->symbolNodes[static_cast<std::size_t>(index)];
    if (_settings.reelsInHolders && _symbolAnimLayer != nullptr) {
        // Each reel stands in its own holder: its cell is placed through the scene.
        position = _symbolAnimLayer->convertToNodeSpace(column->convertToWorldSpace(symbol->getPosition())) +
                   cellOffset();
        return true;
    }
    // Here the reels share one parent, so reel and symbol positions can simply be added. This
    // holds while that parent and the animation layer have the same origin.
    position = column->getPosition() + symbol->getPosition() + cellOffset();
    return true;
}

void UILineSlotMachine::playAllPayLineSymbol(const std::vector<SpinResponse_PayLine>& lines,
                                             float winSeconds) {
    if (_symbolAnimLayer == nullptr && !_settings.symbolsInReelContainers) {
        return;
    }
    // A set, because lines cross: a cell that lies on two winning lines must get one animated
    // copy, not two on top of each other. Cells at 0, 0 are unused places in a line and are
    // skipped.
    std::set<std::pair<int, int>> cells;
    for (const SpinResponse_PayLine& line : lines) {
        if (line.lineId > _lastPayLineId) {
            continue;
        }
        for (const engine::Vec2& cell : line.cells) {
            const int reel = static_cast<int>(cell.x);
            const int row = static_cast<int>(cell.y);
            if (reel == 0 && row == 0) {
                continue;
            }
            cells.insert({reel, row});
        }
    }
    for (const auto& [reel, row] : cells) {
        playWinningCell(reel, row, winSeconds);
    }
}

// Replaces one resting symbol with an animated copy and sends a spark round its cell. The position
// comes from the reel, but the symbol comes from the server's result, where row 1 is index 0.
// clearPayLineSymbol removes the copies and shows the resting symbols again.
void UILineSlotMachine::playWinningCell(int reel, int row, float winSeconds) {
    engine::Vec2 position;
    UISymbolBase* symbol = nullptr;
    if (!getSymbolOnPayLine(reel, row, position, symbol) ||
        static_cast<std::size_t>(reel) > _last.columns.size()) {
        return;
    }
    UIReel* column = _reels[static_cast<std::size_t>(reel - 1)];
    const std::vector<int>& result = _last.columns[static_cast<std::size_t>(reel - 1)];
    const int resultIndex =
        row >= 1 && row <= static_cast<int>(result.size()) ? result[static_cast<std::size_t>(row - 1)] : -1;
    if (!column->isValidSpecIndex(resultIndex)) {
        return;
    }
    const SymbolSpec& spec = column->symbolSpecs[static_cast<std::size_t>(resultIndex)];
    // Hidden only after the checks above have passed, so that an invalid cell keeps its ordinary
    // symbol.
    symbol->setVisible(false);
    engine::Rect around(position.x, position.y, _settings.cellSize.width, _settings.cellSize.height);
    placeWinningSymbol(spec, row, position, around);
    // The reel's container holds the reel too: what the show adds there carries a tag of its own.
    engine::Node* layer = _settings.symbolsInReelContainers ? column->getParent() : _symbolAnimLayer;
    if (layer == nullptr) {
        return;
    }
    engine::Node* copy = makeSymbolCopy(spec, winSeconds);
    if (copy != nullptr) {
        copy->setPosition(position);
        layer->addChild(copy);
        if (_settings.symbolsInReelContainers) {
            copy->setTag(kWinSymbolTag);
        }
    }
    engine::Node* spark = ProcedureFx::moveParticleAlongRect(around, layer, 1, 0.2f);
    if (spark != nullptr && _settings.symbolsInReelContainers) {
        spark->setTag(kWinSymbolTag);
    }
}

void UILineSlotMachine::playAllSymbol() {
    if (_symbolAnimLayer == nullptr || _reels.empty()) {
        return;
    }
    // An overallRows of 0 means that all the rows of the reel are part of the show.
    const int rows = _settings.overallRows > 0 ? _settings.overallRows : _reels.front()->rowCount;
    for (int reel = 1; reel <= static_cast<int>(_reels.size()); ++reel) {
        for (int row = 1; row <= rows; ++row) {
            playWinningCell(reel, row, _settings.overallFillSeconds);
        }
    }
}

// Repeats the full-screen show. It shares the single-line tag, so stopPerformSpinResult ends it
// and auto spin does not wait for it. The two loops cannot meet, since performSpinResult starts
// only one of them.
void UILineSlotMachine::repeatAllSymbol() {
    engine::Action* loop = engine::RepeatForever::create(Sequence::create(
        {CallFunc::create([this] { playAllSymbol(); }), DelayTime::create(_settings.overallFillSeconds),
         CallFunc::create([this] { clearPayLineSymbol(); })}));
    loop->setTag(TAG_SINGLE_LINES);
    _mainNode->runAction(loop);
}

void UILineSlotMachine::playSinglePayLineSymbol(const SpinResponse_PayLine& line) {
    playAllPayLineSymbol({line}, _settings.symbolWinSingleLine);
    // The loop keeps running behind open windows and needs to stay silent there; only the sound is
    // skipped, not the animation.
    if (isPerformSpinResult(PERFORM_WINDOWS_ONLY) || !isOpen()) {
        return;
    }
    if (const SymbolInfoData* symbol = ExternalTable<SymbolInfoData>::getRecordByID(line.symbolID)) {
        playEffect(symbol->SoundID);
    }
}

void UILineSlotMachine::clearPayLineSymbol() {
    if (_symbolAnimLayer != nullptr) {
        _symbolAnimLayer->removeAllChildren();
    }
    if (_settings.symbolsInReelContainers) {
        for (UIReel* reel : _reels) {
            if (engine::Node* container = reel->getParent()) {
                // The container also holds the reel itself, so its children cannot all be removed.
                // removeChildByTag takes away one child at a time, hence the loop until no tagged
                // one is left.
                while (container->getChildByTag(kWinSymbolTag) != nullptr) {
                    container->removeChildByTag(kWinSymbolTag);
                }
            }
        }
    }
    // Undoes the hiding done in playWinningCell. All nodes are shown, with no need to remember
    // which ones were hidden.
    for (UIReel* reel : _reels) {
        for (UISymbolBase* node : reel->symbolNodes) {
            node->setVisible(true);
        }
    }
}

// Counts the win up in the large label and the win field together. The large label also pulses
// five times for 0.2 s, holds for 1 s and fades for 0.5 s, 2.5 s in all.
void UILineSlotMachine::performWinMoney(uint64_t amount) {
    if (amount == 0 || _winAnim == nullptr) {
        return;
    }
    _winAnim->stopAllActions();
    _winAnim->runAction(CountTextBMFontToUint64Num::create(_settings.winCountSeconds, 0, amount)
                            ->setFormat(CountTextBMFontToUint64Num::FORMAT_DOLLAR));
    if (_winLabel != nullptr) {
        _winLabel->stopAllActions();
        _winLabel->runAction(CountTextBMFontToUint64Num::create(1.0f, 0, amount)
                                 ->setFormat(CountTextBMFontToUint64Num::FORMAT_GROUPED));
    }
    // Assigned directly: setWin would stop the count that has just been started on the label.
    _win = amount;
    auto pulse = [](float scale) {
        return engine::EaseSineInOut::create(engine::ScaleTo::create(0.2f, scale));
    };
    _winAnim->setOpacity(255);
    _winAnim->setScale(0.55f);
    _winAnim->runAction(Sequence::create(pulse(0.84f), pulse(0.55f), pulse(0.84f), pulse(0.55f), pulse(1.0f),
                                         DelayTime::create(1.0f), FadeOut::create(0.5f)));
    if (_coinParticles != nullptr) {
        _coinParticles->resetSystem();
    }
}

// Collects the middle of both ends of each segment, in the particle holder's coordinates, and
// sorts them from left to right. The spark can then follow the line whatever order the segments
// have in the layout. Two segments give four points; a missing line gives none.
std::vector<engine::Vec2> UILineSlotMachine::getPaylinePtList(int order) const {
    std::vector<engine::Vec2> points;
    Widget* line = seek(_payLineLayout, lineName("layout_line%02d", order).c_str());
    if (line == nullptr || _payLineParticles == nullptr) {
        return points;
    }
    for (engine::Node* segment : line->getChildren()) {
        const engine::Size size = segment->getContentSize();
        for (float x : {0.0f, size.width}) {
            points.push_back(_payLineParticles->convertToNodeSpace(
                segment->convertToWorldSpace(engine::Vec2(x, size.height / 2))));
        }
    }
    std::sort(points.begin(), points.end(), [](const engine::Vec2& a, const engine::Vec2& b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    return points;
}

// ---------------------------------------------------------------- expectation backgrounds

// ---------------------------------------------------------------- sticky wilds and expectation particles

engine::Node* UILineSlotMachine::addPlacedParticle(engine::Node* parent, const PlacedParticle& placed,
                                                   const engine::Vec2& origin, bool autoRemove) const {
    // Adds a particle effect at an offset from the given origin. The parent keeps it; the returned
    // pointer is null when the file or the parent is missing.
    engine::ParticleSystemQuad* particle =
        engine::ParticleSystemQuad::create(_settings.particleFolder + placed.file);
    if (particle == nullptr || parent == nullptr) {
        return nullptr;
    }
    particle->setPosition(origin + placed.at);
    particle->setAutoRemoveOnFinish(autoRemove);
    parent->addChild(particle);
    return particle;
}

std::vector<engine::Vec2> UILineSlotMachine::stickyCells() const {
    std::vector<engine::Vec2> cells;
    UISlotUtils::getStickyCoordByStickyID(_wildId, _last.stickyColumns, cells);
    return cells;
}

void UILineSlotMachine::clearStickySymbol() {
    if (_stickyLayer != nullptr) {
        _stickyLayer->removeAllChildren();
    }
}

// Redraws the whole layer from the given cells, where x is the reel and y the row, both from 1.
// The old copies go first, so calling it again after each free spin does not stack them.
void UILineSlotMachine::playStickyWild(const std::vector<engine::Vec2>& cells) {
    clearStickySymbol();
    if (cells.empty() || _wildId <= 0 || _stickyLayer == nullptr) {
        return;
    }
    for (const engine::Vec2& cell : cells) {
        engine::Vec2 corner;
        UISymbolBase* node = nullptr;
        if (!getSymbolOnPayLine(static_cast<int>(cell.x), static_cast<int>(cell.y), corner, node)) {
            return;
        }
        if (engine::Node* copy = makeSymbolCopy(_stickySpec, 0.0f)) {
            copy->setPosition(corner);
            _stickyLayer->addChild(copy);
        }
        for (const PlacedParticle& fire : _settings.stickyFire) {
            addPlacedParticle(_stickyLayer, fire, corner, false);
        }
    }
    playEffect(_stickySpec.soundId);
}

// Changes the reels' own symbols to the sticky wild at the end of the free spins. The copies on
// the layer above can then disappear without the wilds seeming to vanish from the result.
void UILineSlotMachine::stickyWildEndFreeSpin() {
    for (const engine::Vec2& cell : stickyCells()) {
        const int reel = static_cast<int>(cell.x);
        if (reel < 1 || reel > static_cast<int>(_reels.size())) {
            continue;
        }
        UIReel* column = _reels[static_cast<std::size_t>(reel - 1)];
        const int index = column->nodeIndexOfRow(static_cast<int>(cell.y));
        if (index <= 0 || index >= static_cast<int>(column->symbolNodes.size()) - 1) {
            return;
        }
        column->symbolNodes[static_cast<std::size_t>(index)]->changeSymbol(_stickySpec, column->motionBlur);
    }
}

engine::Node* UILineSlotMachine::getExpectHolder(int reel) const {
    return reel >= 1 && reel <= static_cast<int>(_expectHolders.size())
               ? _expectHolders[static_cast<std::size_t>(reel - 1)]
               : nullptr;
}

void UILineSlotMachine::performExpectParticles(int reel, int) {
    engine::Node* holder = getExpectHolder(reel);
    if (holder == nullptr) {
        return;
    }
    const std::size_t index = static_cast<std::size_t>(reel - 1);
    // Particles still running (fading ones included) are kept until the reel has stopped once.
    if (!holder->getChildren().empty() && !_rebuildExpect[index]) {
        return;
    }
    // The rebuild flag is used up here, so further calls during the same expectation keep the
    // particles that are running.
    _rebuildExpect[index] = false;
    holder->removeAllChildren();
    for (const PlacedParticle& spark : _settings.expectSparks) {
        addPlacedParticle(holder, spark, engine::Vec2(0, 0), false);
    }
    if (!_settings.expectRunner.empty()) {
        const engine::Size size = holder->getContentSize();
        ProcedureFx::moveParticleAlongRectByName(engine::Rect(0, 0, size.width, size.height), holder, 10,
                                                 _settings.particleFolder + _settings.expectRunner, true,
                                                 _settings.expectRunnerSeconds);
    }
}

// Removes the particles at once, or lets them fade: the emitter stops, and each system removes
// itself when its last particle has died. The flag set at the end lets the next expectation build
// new ones even if old ones are still fading.
void UILineSlotMachine::stopExpectParticles(int reel) {
    engine::Node* holder = getExpectHolder(reel);
    if (holder == nullptr) {
        return;
    }
    if (!_settings.expectFades) {
        holder->removeAllChildren();
        return;
    }
    for (engine::Node* child : holder->getChildren()) {
        if (auto* particle = dynamic_cast<engine::ParticleSystem*>(child)) {
            particle->setAutoRemoveOnFinish(true);
            particle->stopSystem();
        }
    }
    _rebuildExpect[static_cast<std::size_t>(reel - 1)] = true;
}

// ---------------------------------------------------------------- controls

void UILineSlotMachine::setSlotButtonStatus(int status) {
    // The status is stored before any early return, because the other methods act on it even when
    // the look of the button does not change.
    _slotButtonStatus = status;
    if (_columns != nullptr) {
        _columns->updateButtons(_freeSpinStatus, _autoSpinStatus, status);
    }
    // In plain auto spin the look set by setAutoSpinStatus has to stay through all the phases of a
    // spin, so that the button keeps offering to stop it. Values above the result state have no
    // look of their own.
    if ((_freeSpinStatus == FREESPIN_OFF && _autoSpinStatus == AUTOSPIN_ON) || status > SLOTBTN_RESULT) {
        return;
    }
    const SpinControlLook look =
        spinControlLookFor(_freeSpinStatus, _autoSpinStatus, status, _settings.freeSpinIdleCaption);
    if (_spinControl != nullptr) {
        _spinControl->show(look);
    }
    setControlActive(_autoButton, look.controlsEnabled);
    setControlActive(_maxBetButton, look.controlsEnabled);
    if (_settings.betAndLinesFollowSpin) {
        setControlActive(_betButton, look.controlsEnabled);
        setControlActive(_linesButton, look.controlsEnabled);
    }
}

// Turning auto spin on locks the controls; turning it off restores the look that fits the current
// button status and drops the unlimited mode. During free spins the spin button is left alone,
// since they have their own look.
void UILineSlotMachine::setAutoSpinStatus(int status) {
    _autoSpinStatus = status;
    if (status == AUTOSPIN_ON) {
        const SpinControlLook look = spinControlLookFor(FREESPIN_OFF, AUTOSPIN_ON, _slotButtonStatus);
        if (_spinControl != nullptr && _freeSpinStatus == FREESPIN_OFF) {
            _spinControl->show(look);
        }
        setControlActive(_autoButton, false);
        setControlActive(_maxBetButton, false);
        if (_settings.betAndLinesFollowSpin) {
            setControlActive(_betButton, false);
            setControlActive(_linesButton, false);
        }
        return;
    }
    setSlotButtonStatus(_slotButtonStatus);
    _unlimitedAuto = false;
}

void UILineSlotMachine::setFreeSpinStatus(int status) {
    _freeSpinStatus = status;
    setSlotButtonStatus(_slotButtonStatus);
    // With auto spin still on, setSlotButtonStatus now returns early and would leave the free-spin
    // look in place. This call puts the auto-spin look back.
    if (status == FREESPIN_OFF) {
        setAutoSpinStatus(_autoSpinStatus);
    }
}

// The order matters: switching the status off clears the unlimited flag, and only then does
// setAutoCount(0) reset the number and hide the box instead of showing "~".
void UILineSlotMachine::stopAutoSpin() {
    setAutoSpinStatus(AUTOSPIN_OFF);
    setAutoCount(0);
}

void UILineSlotMachine::setAutoCount(int count) {
    if (_autoBox == nullptr) {
        return;
    }
    // Unlimited mode shows a sign in place of a number and leaves _autoCount unchanged.
    if (_unlimitedAuto) {
        setLabel(_autoCountLabel, "~");
        _autoBox->setVisible(true);
    } else {
        _autoCount = std::max(0, count);
        setLabel(_autoCountLabel, std::to_string(_autoCount));
        _autoBox->setVisible(_autoCount > 0);
    }
    if (_settings.hideAutoButtonWhileCounting) {
        widgets::show(_autoButton, !_autoBox->isVisible());
    }
    onAutoCountShown();
}

// Ignores an index outside the list, so the current bet stays. The hint and the total bet are
// updated before the hook runs, so a machine reading them there sees the new values.
void UILineSlotMachine::setCurBet(int index) {
    if (index < 0 || index >= static_cast<int>(_betList.size())) {
        return;
    }
    _curBetIndex = index;
    setLabel(_curBetLabel, betText(getCurBet()));
    updateJackpotHint();
    updateTotalBet();
    onCurBetChanged();
}

// Does not check the range itself; callers have to stay between _minLines and _maxLines.
void UILineSlotMachine::setCurLines(int lines) {
    _curLines = lines;
    setLabel(_curLinesLabel, std::to_string(lines));
    setLabel(_lineNumEdit, std::to_string(lines));
    updateTotalBet();
}

void UILineSlotMachine::updateTotalBet() {
    // No bet is selected yet while the index is -1, so there is no total to show.
    if (_curBetIndex < 0 || _curBetIndex >= static_cast<int>(_betList.size())) {
        return;
    }
    _totalBet = computeTotalBet(getCurBet(), _curLines);
    for (TextBMFont* label : _totalBetLabels) {
        setLabel(label, betText(_totalBet));
    }
}

void UILineSlotMachine::setMaxLineAndBet() {
    setCurLines(_maxLines);
    const int index = maxUsableBetIndex();
    // Cleared first: if no bet is usable and setCurBet refuses the index, no bet is selected,
    // rather than the old one staying.
    _curBetIndex = -1;
    setCurBet(index);
}

// A count-up still running would overwrite the new text on its next step, so it is stopped first.
// A win of 0 shows as an empty field.
void UILineSlotMachine::setWin(uint64_t win) {
    _win = win;
    if (_winLabel != nullptr) {
        _winLabel->stopAllActions();
        _winLabel->setString(win == 0 ? "" : GetMoneyFormat(win));
    }
}

// Counts from the last shown value to the new one. While a count is running, new values are passed
// over; the ticks call this again, so the latest one is picked up when it ends.
void UILineSlotMachine::setJackpot(uint64_t value) {
    if (_jpLabel == nullptr || _jpLabel->getActionByTag(1) != nullptr) {
        return;
    }
    // An unchanged value needs no count, except when the label is still empty and has to show its
    // first number.
    if (value == _lastJackpot && !_jpLabel->getString().empty()) {
        return;
    }
    engine::Action* count =
        CountTextBMFontToUint64Num::create(_settings.jackpotCountTime, _lastJackpot, value)
            ->setFormat(CountTextBMFontToUint64Num::FORMAT_DOLLAR);
    count->setTag(1);
    _jpLabel->runAction(count);
    _lastJackpot = value;
}

void UILineSlotMachine::setJPEnable(bool enabled) {
    _jackpotEnabled = enabled;
    widgets::show(_jpBanner, enabled);
    for (UIReel* reel : _reels) {
        reel->allowSpecialFill = enabled;
    }
    // With the jackpot off the minimum is 0, so every bet of 0 or more meets it. The reels learn
    // about the change above before they are redrawn below, so the new symbols already follow it.
    _jackpotMinBet = enabled ? _row.JackpotMinBet : 0;
    if (_settings.jackpotRedrawsReels) {
        for (UIReel* reel : _reels) {
            reel->setRandomSymbol();
        }
    }
}

void UILineSlotMachine::updateJackpotHint() {
    const bool on = getCurBet() >= _jackpotMinBet;
    widgets::show(_jpCheck, on);
    widgets::show(_jpUncheck, !on);
}

void UILineSlotMachine::setFreeSpinCount(int count) {
    _freeSpinCount = count;
    setLabel(_freeSpinLabel, std::to_string(count));
}

// Compares the opacity first, so that repeated calls after each free spin do not restart a fade
// that is complete.
void UILineSlotMachine::showFreeSpinCount(bool show) {
    if (_freeSpinBox == nullptr) {
        return;
    }
    if (show && _freeSpinBox->getOpacity() != 255) {
        _freeSpinBox->runAction(FadeIn::create(0.2f));
    } else if (!show && _freeSpinBox->getOpacity() != 0) {
        _freeSpinBox->runAction(FadeOut::create(0.2f));
    }
}

// Closes all three lists and fades out the line preview. In the animated case a list is hidden
// only when its fade ends; in the immediate case the opacity is set to 0 too, so the next opening
// still fades in from nothing.
void UILineSlotMachine::closeDropDownList(bool animated) {
    for (Widget* list : {_autoList, _betDropDown, _linesList}) {
        if (list == nullptr) {
            continue;
        }
        list->stopAllActions();
        if (animated) {
            list->runAction(Sequence::create(FadeOut::create(DROPDOWNLIST_FADETIME), engine::Hide::create()));
        } else {
            list->setVisible(false);
            list->setOpacity(0);
        }
    }
    widgets::show(_closeListener, false);
    hideAllPayline();
}

// wasVisible has to be read before closeDropDownList is called. If the list was open, the press on
// its button was meant to close it, and it is not opened again.
void UILineSlotMachine::openDropDown(Widget* list, bool wasVisible) {
    if (list == nullptr || wasVisible) {
        return;
    }
    // closeDropDownList has just started a fade on this same list that ends by hiding it; without
    // this it would run against the opening.
    list->stopAllActions();
    list->runAction(Sequence::create(engine::Show::create(), FadeIn::create(DROPDOWNLIST_FADETIME)));
    widgets::show(_closeListener, true);
}

// A list counts as open while it shows, closing fade included.
static bool listShown(Widget* list) { return list != nullptr && list->isVisible(); }

// One button with three uses. It ends plain auto spin, stops turning reels at once, or starts a
// new spin when idle or showing a result. While waiting for a reply or already stopping it does
// nothing. In free spins the first case is left out, so a touch stops the reels.
void UILineSlotMachine::onTouchSpin() {
    if (_freeSpinStatus == FREESPIN_OFF && _autoSpinStatus == AUTOSPIN_ON) {
        stopAutoSpin();
    } else if (_slotButtonStatus == SLOTBTN_SPINNING) {
        performStopSuddendly();
    } else if (_slotButtonStatus == SLOTBTN_IDLE || _slotButtonStatus == SLOTBTN_RESULT) {
        stopPerformSpinResult();
        closeDropDownList(true);
        playEffect(_row.SpinSoundID);
        requestSpin();
    }
}

// Ends auto spin or the turning reels just as onTouchSpin does, but never starts a spin; otherwise
// it only clears the show and the lists.
void UILineSlotMachine::onTouchStop() {
    if (_freeSpinStatus == FREESPIN_OFF && _autoSpinStatus == AUTOSPIN_ON) {
        stopAutoSpin();
    } else if (_slotButtonStatus == SLOTBTN_SPINNING) {
        performStopSuddendly();
    } else {
        stopPerformSpinResult();
        closeDropDownList(true);
    }
}

void UILineSlotMachine::onTouchAuto() {
    if (isScrolling() || isAutoSpining()) {
        return;
    }
    stopPerformSpinResult();
    const bool wasVisible = listShown(_autoList);
    closeDropDownList(true);
    openDropDown(_autoList, wasVisible);
}

void UILineSlotMachine::onTouchAutoValue(int tag) {
    if (isAutoSpining()) {
        return;
    }
    stopPerformSpinResult();
    if (tag < 1 || tag > 3) {
        return;
    }
    // Tags 1, 2 and 3 give 10, 50 and 100 spins; the first is requested right away below.
    setAutoCount(s_autoCountValue[tag - 1]);
    setAutoSpinStatus(AUTOSPIN_ON);
    closeDropDownList(true);
    playEffect(_row.SpinSoundID);
    requestSpin();
}

void UILineSlotMachine::onAutoUnlimitedClick() {
    if (isAutoSpining()) {
        return;
    }
    // Set before setAutoCount, which then shows the unlimited sign instead of hiding the box for a
    // count of 0.
    _unlimitedAuto = true;
    stopPerformSpinResult();
    setAutoCount(0);
    setAutoSpinStatus(AUTOSPIN_ON);
    closeDropDownList(true);
    playEffect(_row.SpinSoundID);
    requestSpin();
}

void UILineSlotMachine::onAutoSpinSetting() {
    closeDropDownList(true);
    if (UIBasicUnit* settings = windowUnit(EUITAG_AUTO_SPIN_SETTING)) {
        settings->openUI();
    }
}

void UILineSlotMachine::onTouchMaxBet() {
    if (isAutoSpining() || isScrolling()) {
        return;
    }
    stopPerformSpinResult();
    closeDropDownList(true);
    // Has to come before requestSpin, which reads the current bet and lines as it sends.
    setMaxLineAndBet();
    playEffect(_row.SpinSoundID);
    requestSpin();
}

void UILineSlotMachine::onTouchBet() {
    if (isAutoSpining()) {
        return;
    }
    stopPerformSpinResult();
    const bool wasVisible = listShown(_betDropDown);
    closeDropDownList(true);
    // The marks are worked out anew at each opening, because the jackpot's minimum and the usable
    // bets may have changed since. The jackpot mark also needs the banner to be visible.
    for (std::size_t j = 0; j < _betList.size(); ++j) {
        Widget* level = seek(_betDropDown, lineName("layout_betlevel_%d", static_cast<int>(j) + 1).c_str());
        widgets::show(seek(level, "img_jpmark"),
                      _betList[j] >= _jackpotMinBet && _jpBanner != nullptr && _jpBanner->isVisible());
        widgets::show(seek(level, "img_lock"), !isBetUsable(_betList[j]));
    }
    openDropDown(_betDropDown, wasVisible);
    setCurBet(_curBetIndex);
}

void UILineSlotMachine::onTouchBetValue(int index) {
    if (index < 0 || index >= static_cast<int>(_betList.size())) {
        return;
    }
    const int bet = _betList[static_cast<std::size_t>(index)];
    // A locked bet explains itself with a message. The list stays open and the current bet is
    // kept, so the player can choose another.
    if (!isBetUsable(bet)) {
        showLockedBetToast(bet);
        return;
    }
    if (UISlotUtils::isBetLimit(_machineId, bet)) {
        return;
    }
    closeDropDownList(true);
    setCurBet(index);
}

void UILineSlotMachine::onTouchLines() {
    if (isAutoSpining()) {
        return;
    }
    stopPerformSpinResult();
    // The list is offered only when AllLines is 0. On other machines the touch just clears the
    // show and refreshes the labels.
    if (_row.AllLines == 0) {
        const bool wasVisible = listShown(_linesList);
        closeDropDownList(true);
        openDropDown(_linesList, wasVisible);
        // Follows closeDropDownList, which has just begun to fade all the lines out; the preview
        // replaces those fades for the lines in play.
        if (!wasVisible) {
            showPaylineLessThanPayLineOrder(_curLines, true);
        }
    }
    setCurLines(_curLines);
}

// A short touch changes the count by one, a long one jumps to the limit. The press starts a
// delayed jump under a tag of its own for each button. At release, a missing action means that the
// jump has already happened, so no further step is added.
void UILineSlotMachine::onTouchLineButton(bool add, int touchType) {
    const int tag = add ? TAG_HOLD_ADD_LINE : TAG_HOLD_MINUS_LINE;
    const Touch type = static_cast<Touch>(touchType);
    if (type == Touch::BEGAN) {
        _mainNode->stopActionByTag(tag);
        engine::Action* hold =
            Sequence::create(DelayTime::create(EDIDLINEBTN_HOLDTIME), CallFunc::create([this, add] {
                                 setCurLines(add ? _maxLines : _minLines);
                                 showPaylineLessThanPayLineOrder(_curLines, true);
                             }));
        hold->setTag(tag);
        _mainNode->runAction(hold);
        return;
    }
    if (type == Touch::CANCELED) {
        _mainNode->stopActionByTag(tag);
        return;
    }
    if (type != Touch::ENDED) {
        return;
    }
    // A hold that already jumped leaves the count where it jumped to.
    const bool held = _mainNode->getActionByTag(tag) == nullptr;
    _mainNode->stopActionByTag(tag);
    if (held) {
        return;
    }
    if (add && _curLines < _maxLines) {
        setCurLines(_curLines + 1);
        showPaylineLessThanPayLineOrder(_curLines, true);
        // Only an added line gets a spark running along it. It needs at least two points, and a
        // layout without that line gives none.
        const std::vector<engine::Vec2> points = getPaylinePtList(_curLines);
        if (points.size() >= 2 && _payLineParticles != nullptr) {
            ProcedureFx::moveParticleAlongSegment(points, _payLineParticles, 1, 1.0f);
        }
    } else if (!add && _curLines > _minLines) {
        setCurLines(_curLines - 1);
        showPaylineLessThanPayLineOrder(_curLines, true);
    }
}

void UILineSlotMachine::onTouchPayTable() {
    closeDropDownList(true);
    openPayTable();
}

void UILineSlotMachine::openPayTable() {
    auto* payTable = dynamic_cast<UIPayTable*>(windowUnit(_settings.payTableTag));
    if (payTable == nullptr) {
        return;
    }
    std::vector<int> texts[3];
    // The settings may list fewer than three text groups; the remaining ones are passed as empty
    // lists. The page data is set before the window opens.
    for (std::size_t i = 0; i < 3 && i < _settings.page1Texts.size(); ++i) {
        texts[i] = _settings.page1Texts[i];
    }
    payTable->setPage1Data(_settings.page1Types, texts[0], texts[1], texts[2]);
    payTable->openUI(_machineId, _settings.payTableLayout);
}
