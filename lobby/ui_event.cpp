/*
 * Builds a tabbed screen from the event table and turns touches on its pictures and buttons into
 * banner actions. isOpenUIEnable refuses to open without a showable row, notifyOpenUI arms a
 * rebuild, and the next updateUI empties the pages and refills them through initPages. Each
 * touchable widget carries its row's ID as its tag, which onTouchBannerButton uses to find the row
 * again and pass it to the BannerOwner base. The base calls back into doAction, enterMachine and
 * playCoinBurst, overridden here. Tabs and pages share one zero-based index, while the table
 * counts pages from 1.
 */
#include "lobby/ui_event.h"

#include <cstdlib>

#include "core/net/message_tag.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/string_table.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "lobby/lobby_common.h"
#include "lobby/ui_lobby.h"
#include "ui/framework/ui_coin_explode.h"
#include "ui/framework/ui_common.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_typesetting.h"
#include "ui/framework/widget_helpers.h"

using namespace engine;
using widgets::onRelease;
using widgets::seek;
using widgets::show;

namespace {

constexpr int kCloseSound = 5;
constexpr int kListLayout = 1;
constexpr int kGuests = 1;
constexpr int kFacebookPlayers = 2;
constexpr int kEveryone = 3;

// Entry k of both arrays belongs together: text08 is the label of the value in text07, text06 of
// text05, and so on. stackTexts walks k upwards, so this order is also the order from top to
// bottom.
const char* const kLabelNames[4] = {"text08", "text06", "text04", "text02"};
const char* const kValueNames[4] = {"text07", "text05", "text03", "text01"};

// Pads the picture number to two digits: 3 gives UIEvent_ad03.png and 12 gives UIEvent_ad12.png.
// Callers load the name as a sprite-sheet frame, not as a loose image.
std::string bannerFrame(int picture) { return lobby::formatId("UIEvent_ad%.2d.png", picture); }

// The flow-layout list in the place of the page's plain scroll view.
UITypesettingScrollView* replaceWithList(ui::Widget* model) {
    // A detached model has no parent to take the new list, so nothing is created and the caller
    // leaves the page without banners.
    if (model == nullptr || model->getParent() == nullptr) {
        return nullptr;
    }
    auto* view = UITypesettingScrollView::create();
    const auto* scroll = dynamic_cast<ui::ScrollView*>(model);
    // A model that is not a scroll view has no direction to copy, so the list scrolls vertically.
    view->setDirection(scroll != nullptr ? scroll->getDirection() : ui::ScrollView::Direction::VERTICAL);
    view->setName(model->getName());
    view->setContentSize(model->getContentSize());
    view->setAnchorPoint(model->getAnchorPoint());
    view->setPosition(model->getPosition());
    view->setTouchEnabled(true);
    view->setInertiaScrollEnabled(true);
    view->setBounceEnabled(true);
    view->setScrollBarEnabled(true);
    view->getInnerContainer()->ignoreContentAdaptWithSize(true);
    view->getInnerContainer()->setCascadeOpacityEnabled(true);
    model->getParent()->addChild(view, model->getLocalZOrder());
    // This comes last because removal may free the model, and its name, geometry, parent and
    // z-order are all read above.
    model->removeFromParent();
    return view;
}

}  // namespace

UIEvent* UIEvent::create() { return createWith<UIEvent>(); }

UIEvent::UIEvent() {
    _layerKind = UILAYER_FULL_SCREEN_TOP;
    _enterActionType = UIENTER_FADE;
    _exitActionType = UIEXIT_HIDE;
}

bool UIEvent::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    ui::Widget* windows = seek(_root, "windows");
    onRelease(seek(windows, "window02"), kCloseSound, [this] { onTouchExitButton(); });
    _tabs.clear();
    _pages.clear();
    // Missing widgets are stored as null rather than skipped, so index n in both vectors still
    // means page n + 1.
    for (int i = 1; i <= kPages; ++i) {
        auto* tab = seek<ui::Button>(windows, lobby::formatId("Button_0%d", i));
        auto* page = seek<ui::Layout>(_root, lobby::formatId("Page_%d", i));
        show(page, false);
        _tabs.push_back(tab);
        _pages.push_back(page);
    }
    show(_pages[0], true);
    if (_tabs[0] != nullptr) {
        _tabs[0]->setBright(true);
    }
    std::vector<ui::Button*> tabs;
    for (ui::Button* tab : _tabs) {
        if (tab != nullptr) {
            tabs.push_back(tab);
        }
    }
    // Tabs are styled and wired only when all four exist, since the handler and the styling work
    // on the whole set. The click handler treats the tab's tag as the page index.
    if (tabs.size() == _tabs.size()) {
        UICommon::initTabStyle(_tabs);
        for (ui::Button* tab : _tabs) {
            onRelease(tab, tab->getClickSoundID(), [this, tab] { onTouchPageButton(tab->getTag()); });
        }
    }
    return true;
}

void UIEvent::destroyUI() {
    if (_root != nullptr) {
        _root->removeFromParent();
        _root = nullptr;
    }
    // The vectors hold plain pointers to widgets under the root, so they are dropped together with
    // it.
    _tabs.clear();
    _pages.clear();
}

// All three tests must pass: the reward, the audience, then the dates against the player's game
// time. For example, a row with ClickEventID 7 and KeepAfterClick 0 disappears once event 7 is no
// longer enabled, while KeepAfterClick 1 leaves it to the other two tests.
bool UIEvent::isEventOpening(const EventData& row) {
    Player* player = Player::getInstance();
    if (row.ClickEventID != 0 && row.KeepAfterClick == 0 && !player->isClickEventEnable(row.ClickEventID)) {
        return false;
    }
    // Login type 1 goes with guest rows and 2 with Facebook rows; any other login type sees only
    // the rows for everyone. An unknown audience value hides the row.
    switch (row.Audience) {
        case kGuests:
            if (player->_loginType != 1) {
                return false;
            }
            break;
        case kFacebookPlayers:
            if (player->_loginType != 2) {
                return false;
            }
            break;
        case kEveryone:
            break;
        default:
            return false;
    }
    return isInDateWindow(bannerOf(row), player->_gameTime);
}

BannerRow UIEvent::bannerOf(const EventData& row) {
    BannerRow banner;
    banner.id = row.ID;
    // Both arrays run year, month, day, hour, minute, the field order that BannerRow's dates are
    // filled in.
    const int start[5] = {row.StartYear, row.StartMonth, row.StartDay, row.StartHour, row.StartMinute};
    const int end[5] = {row.EndYear, row.EndMonth, row.EndDay, row.EndHour, row.EndMinute};
    for (int i = 0; i < 5; ++i) {
        banner.start[i] = start[i];
        banner.end[i] = end[i];
    }
    banner.action = row.Action;
    banner.parameter = row.ActionParam;
    banner.picture = row.BannerNumber;
    banner.url = row.URL;
    banner.always = row.KeepAfterClick;
    banner.clickEvent = row.ClickEventID;
    return banner;
}

// Besides answering, this shows a toast when nothing is open, so calling it merely as a query has
// a visible effect.
bool UIEvent::isOpenUIEnable() {
    // A row outside the four pages would open an empty screen.
    for (const auto& entry : ExternalTable<EventData>::getInstance()->_records) {
        const EventData& row = entry.second;
        if (row.Page >= 1 && row.Page <= kPages && isEventOpening(row)) {
            return true;
        }
    }
    lobby::toast(kNoEventText);
    return false;
}

void UIEvent::updateUI() {
    if (_root == nullptr || !_opening) {
        return;
    }
    // Cleared before the rebuild, so later refreshes leave the pages and their scroll positions
    // alone until notifyOpenUI sets it again.
    _opening = false;
    for (ui::Layout* page : _pages) {
        if (page != nullptr) {
            // The fill methods add a fresh layout to the page each time; without this, every
            // opening would pile another one on top.
            page->removeAllChildren();
        }
    }
    initPages();
}

// Works in two passes: the first finds one open row per page, the second shows the tabs and fills
// the pages. If only pages 2 and 4 have open rows, used is {false, true, false, true}, tabs 0 and
// 2 are hidden, and focus becomes 1.
void UIEvent::initPages() {
    int layouts[kPages] = {0, 0, 0, 0};
    bool used[kPages] = {false, false, false, false};
    const EventData* firstRow[kPages] = {nullptr, nullptr, nullptr, nullptr};
    int pagesFound = 0;
    for (const auto& entry : ExternalTable<EventData>::getInstance()->_records) {
        const EventData& row = entry.second;
        if (row.Page < 1 || row.Page > kPages || !isEventOpening(row)) {
            continue;
        }
        const int n = row.Page - 1;
        // The first open row met in the table decides the page's layout, its tab title and its
        // single event. Further rows of that page matter only to fillListPage, which scans the
        // table again.
        if (used[n]) {
            continue;
        }
        used[n] = true;
        layouts[n] = row.Col2;
        // Points into the table itself, which works because both loop variables are references; a
        // copied entry would leave this dangling after the iteration.
        firstRow[n] = &row;
        if (ui::Button* tab = _tabs[static_cast<std::size_t>(n)]) {
            tab->setTitleText(safeGetStringData(row.TitleStringID));
        }
        if (++pagesFound == kPages) {
            break;
        }
    }
    int focus = -1;
    for (int n = 0; n < kPages; ++n) {
        show(_tabs[static_cast<std::size_t>(n)], used[n]);
        if (used[n] && focus < 0) {
            focus = n;
        }
        ui::Layout* page = _pages[static_cast<std::size_t>(n)];
        if (page == nullptr) {
            continue;
        }
        // A page without an open row still has layout 0 and a null row, so it takes the event
        // branch, which hides its picture, texts and button.
        if (layouts[n] == kListLayout) {
            fillListPage(page, n + 1);
        } else {
            fillEventPage(page, firstRow[n]);
        }
    }
    // The first page that has events; page 1 when none has (the screen does not open then).
    onTouchPageButton(focus < 0 ? 0 : focus);
}

void UIEvent::fillListPage(ui::Layout* page, int pageNumber) {
    ui::Widget* layout = ui::GUIReader::getInstance()->widgetFromJsonFile(kListPageFile);
    if (layout == nullptr) {
        return;
    }
    page->addChild(layout);
    UITypesettingScrollView* list = replaceWithList(seek(layout, "ScrollView"));
    if (list == nullptr) {
        return;
    }
    for (const auto& entry : ExternalTable<EventData>::getInstance()->_records) {
        const EventData& row = entry.second;
        if (row.Page != pageNumber || !isEventOpening(row)) {
            continue;
        }
        auto* banner = ui::ImageView::create(bannerFrame(row.BannerNumber), ui::TextureResType::PLIST);
        banner->setAnchorPoint(Vec2(0, 0));
        // The tag is the only link from the touched banner back to its table row.
        banner->setTag(row.ID);
        banner->setName(lobby::formatId("Event_%d", row.ID));  // for the scripted plays
        banner->setTouchEnabled(true);
        banner->addClickEventListener([this, banner](Ref*) { onTouchBannerButton(banner); });
        list->addChild(banner);
    }
    // Positions are computed once all banners are in, and only then is there a final content
    // height to jump to the top of.
    list->typesetChildren();
    list->jumpToTop();
}

void UIEvent::fillEventPage(ui::Layout* page, const EventData* row) {
    ui::Widget* layout = ui::GUIReader::getInstance()->widgetFromJsonFile(kEventPageFile);
    if (layout == nullptr) {
        return;
    }
    page->addChild(layout);
    auto* picture = seek<ui::ImageView>(layout, "Image_21");
    auto* texts = seek<ui::ScrollView>(layout, "ScrollView");
    ui::Widget* button = seek(layout, "Button");
    // The layout is already attached at this point, so an empty page keeps its background and
    // loses only the event's parts.
    if (row == nullptr) {
        show(picture, false);
        show(texts, false);
        show(button, false);
        return;
    }
    if (picture != nullptr) {
        picture->loadTexture(bannerFrame(row->BannerNumber), ui::TextureResType::PLIST);
        picture->setTag(row->ID);
        picture->setTouchEnabled(true);
        picture->addClickEventListener([this, picture](Ref*) { onTouchBannerButton(picture); });
    }
    if (texts != nullptr) {
        texts->setBounceEnabled(true);
        stackTexts(texts, *row);
    }
    if (button != nullptr) {
        button->setTag(row->ID);
        // Action 0 has nothing for the button to start. The picture stays touchable, so a touch
        // there still reaches onBannerTouched.
        button->setVisible(row->Action != 0);
        button->setTouchEnabled(true);
        button->addClickEventListener([this, button](Ref*) { onTouchBannerButton(button); });
    }
}

// Lays the texts out downwards from y = 0, then lifts them all into the scroll area. With two
// shown pairs, labels 30 high and values 50 high, the y values are 0, -60, -100 and -160. depth is
// then 160, everything moves up by 170 to 170, 110, 70 and 10, and the inner height becomes 220.
void UIEvent::stackTexts(ui::Widget* view, const EventData& row) {
    auto* scroll = static_cast<ui::ScrollView*>(view);
    const int values[4] = {row.Value1, row.Value2, row.Value3, row.Value4};
    float x = 0.0f;
    float y = 0.0f;
    const auto stack = [&x, &y](ui::Widget* text) {
        // Moves down by the text's own height plus a gap of 10, so y is always the position of the
        // last placed text.
        y -= text->getContentSize().height + 10.0f;
        text->setPosition(Vec2(x, y));
    };
    for (int k = 0; k < 4; ++k) {
        auto* label = seek<ui::Text>(scroll, kLabelNames[k]);
        auto* value = seek<ui::Text>(scroll, kValueNames[k]);
        // A zero string id hides the value together with its label, and the pair takes no space in
        // the stack.
        const bool shown = values[k] != 0;
        show(label, shown);
        show(value, shown);
        if (!shown) {
            continue;
        }
        if (label != nullptr) {
            label->setString(safeGetStringData(kLabelTexts[k]));
            // The first label is the anchor: its x becomes the column for the texts below it, and
            // its y is the zero they are measured from.
            if (k == 0) {
                x = label->getPositionX();
                label->setPosition(Vec2(x, 0.0f));
            } else {
                stack(label);
            }
        }
        if (value != nullptr) {
            value->setString(safeGetStringData(values[k]));
            stack(value);
        }
    }
    const float depth = -y;
    for (Node* child : scroll->getChildren()) {
        child->setPosition(child->getPosition() + Vec2(0.0f, 10.0f + depth));
    }
    scroll->setInnerContainerSize(Size(scroll->getContentSize().width, 60.0f + depth));
    scroll->setClippingEnabled(true);
}

// Does nothing if a tab is missing. If only a page is missing, the tabs still change focus but no
// page is switched.
void UIEvent::onTouchPageButton(int page) {
    for (ui::Button* tab : _tabs) {
        if (tab == nullptr) {
            return;
        }
    }
    for (ui::Layout* p : _pages) {
        if (p == nullptr) {
            UICommon::setFocusPage(page, _tabs);
            return;
        }
    }
    UICommon::setFocusPage(page, _tabs, _pages);
}

void UIEvent::onTouchBannerButton(ui::Widget* banner) {
    if (banner == nullptr) {
        return;
    }
    const EventData* row = ExternalTable<EventData>::getRecordByID(banner->getTag());
    if (row == nullptr) {
        return;
    }
    // The point where the touch ended goes along with the row's data, so the base class knows
    // where on the screen it happened.
    onBannerTouched(bannerOf(*row), banner->getTouchEndPosition());
}

// Filters the actions that need a target: a screen or offer with parameter 0 does nothing, and so
// does a machine number below 1. Other actions go to the base unchanged.
void UIEvent::doAction(const BannerRow& row) {
    switch (row.action) {
        case BANNER_OPEN_SCREEN:
        case BANNER_OPEN_OFFER:
            if (row.parameter > 0) {
                BannerOwner::doAction(row);
            }
            break;
        case BANNER_ENTER_MACHINE:
            if (row.parameter >= 1) {
                enterMachine(row.parameter);
            }
            break;
        default:
            BannerOwner::doAction(row);
            break;
    }
}

void UIEvent::enterMachine(int machineId) {
    // This screen closes first, so that whatever the lobby opens next does not end up beneath it.
    closeUI();
    // The lobby's poster decides: closed, to be downloaded, or entered through the selection.
    if (auto* lobby = dynamic_cast<UILobby*>(UIController::getInstance()->findUnit(EUITAG_LOBBY))) {
        lobby->enterMachineByBanner(machineId);
    } else {
        BannerOwner::enterMachine(machineId);
    }
}

void UIEvent::playCoinBurst(const Vec2& worldPoint) {
    // The burst's coin count stays from its last caller (the bonus windows burst 10).
    if (auto* burst = dynamic_cast<UICoinExplode*>(UIController::getInstance()->getController(EUITAG_COIN_EXPLODE))) {
        burst->openUI(worldPoint, UICoinExplode::kDefaultCoinCount);
    }
}

void UIEvent::onDispatchResponse(const std::string& command, const std::string& body) {
    if (std::atoi(command.c_str()) == EMSGTAG_CLICK_EVENT) {
        onClickEventReply(body);
    }
}

ui::Button* UIEvent::getTab(int page) const {
    // An index out of range gives null, as does every index before createUI or after destroyUI,
    // when the vectors are empty. A valid index can also give null if the layout lacked that
    // widget.
    return page >= 0 && page < static_cast<int>(_tabs.size()) ? _tabs[static_cast<std::size_t>(page)] : nullptr;
}

ui::Layout* UIEvent::getPage(int page) const {
    return page >= 0 && page < static_cast<int>(_pages.size()) ? _pages[static_cast<std::size_t>(page)] : nullptr;
}
