/*
 * Runs the login screen as a chain of steps: setStep() stores a step, checkStep() starts its work,
 * and a server reply or the end of the download calls back in to set the next one. Choosing how to
 * log in is a second, smaller chain, run by setLoginStepType() and checkLogingType(). A Facebook
 * login is polled from the platform by a timer. Widgets are found by name in loaded layout files
 * and may be missing, in which case the steps go on without them. The guest token is held in
 * _guestToken and in the player's stored account data.
 */
#include "ui/scenes/login_scene.h"

#include <cstdio>

#include "casino/new_guest_settings.h"
#include "core/audio/audio_manager.h"
#include "core/download/download_manager.h"
#include "core/net/request_builders.h"
#include "core/platform/platform_proxy.h"
#include "core/player/player.h"
#include "core/tables/string_table.h"
#include "core/util/game_utils.h"
#include "core/util/global_time.h"
#include "core/util/md5.h"
#include "core/util/money.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/base/log.h"
#include "engine/events/event_dispatcher.h"
#include "engine/events/event_listener.h"
#include "engine/renderer/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/timeline.h"
#include "engine/ui/ui_helper.h"
#include "ui/framework/ui_common.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/widget_helpers.h"
#include "ui/fx/custom_particle_system.h"
#include "ui/fx/procedure_fx.h"
#include "ui/game/game_logic.h"

using namespace engine;

namespace {

// The two UILogin paths and the toast's path serve twice: to load the widgets and as the key under
// which timeline() finds the animations of that file.
constexpr const char* kLayoutFile = "GUI/UILogin/UILogin.ExportJson";
constexpr const char* kBackgroundFile = "GUI/UILogin/UILoginBackground.ExportJson";
constexpr const char* kMessageWindowFile = "GUI/SharedUI/Message2.ExportJson";
constexpr const char* kToastFile = "GUI/SharedUI/Message.ExportJson";

constexpr int kLoadingString = 4;
constexpr int kSyncString = 5;
constexpr int kFacebookFailedString = 11;
constexpr int kRetryTitleString = 1;
constexpr int kRetryContentString = 2;
constexpr int kLanguageNameString = 600;  // + 1 Chinese, + 2 English
// Two ids each, because the terms link and the long terms text are both split over two text
// widgets.
constexpr int kTermsStrings[] = {674, 675};
constexpr int kTermsContentStrings[] = {97, 98};
// Keeps the message window and the toast above siblings with a smaller z-order.
constexpr int kTopLayerZ = 100;
// Marks the running show on its node, so that startFireworkShow() can tell it is already there.
constexpr int kFireworkActionTag = 0x10f1;
// The timeline names carry two digits, so 99 is the last number they can hold. The loop normally
// ends earlier, at the first missing name.
constexpr int kMaxSeriesNumber = 99;
// Both the number of coin images to load, coin01.png to coin12.png, and the frame variance given
// to the particle groups.
constexpr int kTextureCount = 12;
constexpr unsigned kSystemsPerGroup = 3;

constexpr const char* kLoopingTimelines[] = {"Lightbulb", "CoinKira_1", "CoinKira_2", "Coinlight",
                                             "TapToPlay"};

const Color4B kOutline(0, 0, 0, 255);

// Returned as the interface, so this scene can use nothing of GameLogic but the flow steps.
GameStateProtocol* flow() { return GameLogic::getInstance(); }

// The result may be null, for example when the file has no timeline of that name; callers test it
// before use.
ui::ActionObject* timeline(const char* file, const std::string& name) {
    return ui::ActionManagerEx::getInstance()->getActionByName(file, name);
}

void outline(ui::Text* text, int width) {
    if (text != nullptr) {
        text->enableOutline(kOutline, width);
    }
}

using widgets::show;

// The static inside the function is built on first use, so a source can be set before any login
// scene exists. It is returned by reference so that the setter and the reader share one object.
std::function<float()>& percentSource() {
    static std::function<float()> source;
    return source;
}

}  // namespace

using widgets::onRelease;
using widgets::seek;

// The source is kept for later scenes too, so whatever it captures must outlive them. Passing an
// empty function makes downloadPercent() ask the download manager again.
void LoginScene::setDownloadPercentSource(std::function<float()> source) {
    percentSource() = std::move(source);
}

Scene* LoginScene::createScene() {
    Scene* scene = Scene::create();
    LoginScene* layer = LoginScene::create();
    if (scene != nullptr && layer != nullptr) {
        // find() looks for this tag among the direct children of the running scene. Without it the
        // reply handlers would not find the layer and the login would stop at the first reply.
        scene->addChild(layer, 0, kTag);
    }
    return scene;
}

LoginScene* LoginScene::create() { return createWith<LoginScene>(); }

LoginScene* LoginScene::find() {
    Scene* scene = Director::getInstance()->getRunningScene();
    // The tag alone proves little, as another scene may use the same number for a different child;
    // the cast turns that case into null.
    return scene == nullptr ? nullptr : dynamic_cast<LoginScene*>(scene->getChildByTag(kTag));
}

// Builds the screen with its changing parts hidden and starts no step; that waits for onEnter().
// The layout comes first, because later lookups start from _root and the timelines belong to the
// loaded file.
bool LoginScene::init() {
    if (!Layer::init()) {
        return false;
    }
    AudioManager::getInstance()->playBGMusic(1, true, false);

    _root = ui::GUIReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    if (_root == nullptr) {
        // The steps still run: the game can log in without its title.
        log("Fail to load %s", kLayoutFile);
    } else {
        addChild(_root);
    }
    for (const char* name : kLoopingTimelines) {
        if (ui::ActionObject* action = timeline(kLayoutFile, name)) {
            action->setLoop(true);
            action->play();
        }
    }
    if (ui::ActionObject* action = timeline(kLayoutFile, "Casino_in")) {
        action->setLoop(false);
        action->play();
    }
    // Only prepared here; onSuccess() plays it once the download is over.
    _casinoLoop = timeline(kLayoutFile, "Casino_loop");
    if (_casinoLoop != nullptr) {
        _casinoLoop->setLoop(true);
    }

    _loadingLayout = seek<ui::Layout>(_root, "layout_loading");
    _loadingBar = seek<ui::LoadingBar>(_loadingLayout, "bar_loading");
    _loadingText = seek<ui::Text>(_loadingLayout, "txt_info");
    show(_loadingLayout, false);
    if (_loadingBar != nullptr) {
        _loadingBar->setPercent(_shownPercent);
    }
    outline(_loadingText, 3);

    _startLayout = seek<ui::Layout>(_root, "layout_start");
    // A tap here and the step LOGIN_STEP_ENTER_GAME both lead to touchStart(), which acts only the
    // first time.
    onRelease(_startLayout, 6, [this] { touchStart(); });
    _buttonLayout = seek<ui::Layout>(_root, "layout_button");
    onRelease(seek<ui::Widget>(_buttonLayout, "btn_guest"), 0,
              [this] { setLoginStepType(LOGIN_TYPE_GUEST_CHECK); });
    onRelease(seek<ui::Widget>(_buttonLayout, "btn_facebook"), 0, [this] {
        loginFacebook();
        setLoginButtonsVisible(false);
    });
    _mailLayout = seek<ui::Layout>(_buttonLayout, "layout_mail");
    _mailCheckBox = seek<ui::CheckBox>(_mailLayout, "checkbox_mail");
    if (_mailCheckBox != nullptr) {
        // The box toggles by itself; its state is read when the game starts.
        _mailCheckBox->addEventListener([](Ref*, ui::CheckBox::EventType) {});
    }
    _mailText = seek<ui::Text>(_mailLayout, "txt_mail");
    outline(_mailText, 3);

    _syncLayout = seek<ui::Layout>(_root, "layout_sync");
    if (auto* syncText = seek<ui::Text>(_syncLayout, "txt_info")) {
        syncText->setString(safeGetStringData(kSyncString));
        outline(syncText, 4);
    }
    if (ui::ActionObject* waiting = timeline(kLayoutFile, "Waiting")) {
        waiting->play();
    }
    show(_syncLayout, false);

    _background = ui::GUIReader::getInstance()->widgetFromJsonFile(kBackgroundFile);
    if (_background != nullptr) {
        // Inside its holder the background takes that widget's place in the layout. Without a
        // holder it goes to z-order -1, so that it does not cover the login widgets.
        if (Node* holder = seek<ui::Widget>(_root, "layout_bg")) {
            holder->addChild(_background, 1);
        } else {
            addChild(_background, -1);
        }
        // Stays null when there is no background, and startFireworkShow() then does nothing.
        _fireworkLayer = ui::Helper::seekNodeByName(_background, "Parallel03");
    }
    // Both calls need the background loaded above: one looks up its timelines, the other the nodes
    // that hold the particles.
    playBackgroundTimelines();
    buildParticles();

    setLoginButtonsVisible(false);
    show(_startLayout, false);
    // The result of a Facebook login is asked for by this timer and not delivered by a callback.
    // It keeps running and returns at once while no login is under way.
    schedule(&LoginScene::updateCheckPerSecond, kFacebookPollInterval);

    initLanguage();
    initTerms();
    // Must follow initLanguage(), which fills the buttons whose brightness is set here.
    initSelectLanguage();
    initMessageWindow();

    auto* keys = EventListenerKeyboard::create();
    // The handler captures nothing of the scene; it only passes the back key on to the platform.
    keys->onKeyReleased = [](EventKeyboard::KeyCode code, Event*) {
        if (code == EventKeyboard::KeyCode::KEY_BACK) {
            PlatformProxy::getInstance()->openExitGame();
        }
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void LoginScene::onEnter() {
    Layer::onEnter();
    // A node can enter more than once, for example when its scene comes back to the front. The
    // flag keeps a later entry from running the current step's work, and its requests, again.
    if (!_entered) {
        _entered = true;
        checkStep();
    }
}

// Plays Parallel01, Parallel02 and so on, then Animation01 onwards. A series ends at its first
// missing number: with 01, 02 and 04 present, 04 is not played, so the names in the file must be
// numbered without gaps.
void LoginScene::playBackgroundTimelines() {
    for (const char* series : {"Parallel%.2d", "Animation%.2d"}) {
        for (int n = 1; n <= kMaxSeriesNumber; ++n) {
            // Large enough for the longest name: "Animation99" takes 11 characters and the closing
            // zero.
            char name[32];
            std::snprintf(name, sizeof(name), series, n);
            ui::ActionObject* action = timeline(kBackgroundFile, name);
            if (action == nullptr) {
                break;
            }
            action->play();
        }
    }
}

void LoginScene::buildParticles() {
    std::vector<Texture2D*> textures;
    for (int i = 1; i <= kTextureCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "coin%02d.png", i);
        // An image that fails to load is left out, and the groups are built from the others.
        if (Texture2D* texture = TextureCache::getInstance()->addImage(name)) {
            textures.push_back(texture);
        }
    }
    const std::pair<const char*, const char*> groups[] = {{"fx002.plist", "PT_fx002"},
                                                          {"fx005.plist", "PT_fx005"}};
    for (const auto& [file, holderName] : groups) {
        Node* holder = ui::Helper::seekNodeByName(_background, holderName);
        // The holder is looked up before the group is made, so no group is created without a
        // parent. The other file still gets its turn.
        if (holder == nullptr) {
            continue;
        }
        CustomParticleSystemGroup* group =
            CustomParticleSystemGroup::create(file, textures, kSystemsPerGroup);
        if (group == nullptr) {
            continue;
        }
        group->setSpeed(5, 2);
        group->setFrameVariance(kTextureCount);
        // This group is raised above siblings of a lower z-order in its holder; the other keeps
        // the default order.
        if (holder->getName() == "PT_fx002") {
            holder->addChild(group, 10);
        } else {
            holder->addChild(group);
        }
    }
}

void LoginScene::initLanguage() {
    Node* global = seek<ui::Widget>(_root, "layout_global");
    UICommon::fixUIPosition(global, FIXUI_TOP);
    UICommon::fixUIPosition(seek<ui::Widget>(_root, "layout_version"), FIXUI_TOP);
    _globalButton = seek<ui::Widget>(global, "btn_global");
    onRelease(_globalButton, 0, [this] { show(_languageLayout, true); });
    // Hidden until onSuccess(), so the language, and with it a restart, cannot be chosen while the
    // download is running.
    show(_globalButton, false);
    _languageLayout = seek<ui::Layout>(_root, "layout_language");
    show(_languageLayout, false);
    Node* choices = seek<ui::Widget>(_languageLayout, "i18N");
    // Widget names count from 1 and the array from 0. For i = 1 the button is btn_language_1, its
    // slot is 0 and its text is string 601; for i = 2 they are btn_language_2, slot 1 and string
    // 602.
    for (int i = 1; i <= 2; ++i) {
        const std::string number = std::to_string(i);
        _languageButtons[i - 1] = seek<ui::Widget>(choices, "btn_language_" + number);
        if (auto* name = seek<ui::Text>(choices, "txt_language_" + number)) {
            name->setString(safeGetStringData(kLanguageNameString + i));
            outline(name, 4);
        }
        // A touch only marks a choice; nothing is saved before btn_ok is released. The number is
        // captured by value because the loop variable is gone when the touch comes.
        onRelease(seek<ui::Widget>(choices, "layout_touch_" + number), 4, [this, i] {
            _selectedLanguage = i - 1;
            setLanguageBtnBright(i - 1);
        });
    }
    onRelease(seek<ui::Widget>(choices, "btn_ok"), 0, [this] { onLanguageConfirmed(); });
    if (auto* version = seek<ui::Text>(_root, "txt_version")) {
        version->setString(PlatformProxy::getInstance()->getVersionName());
        outline(version, 3);
    }
}

void LoginScene::initTerms() {
    ui::Widget* terms = seek<ui::Widget>(_root, "Terms_of_Service");
    _termsPanel = seek<ui::Layout>(_root, "layout_Terms_of_Service");
    onRelease(terms, 4, [this] { show(_termsPanel, true); });
    auto* first = seek<ui::Text>(terms, "txt_01");
    auto* second = seek<ui::Text>(terms, "txt_02");
    if (first != nullptr) {
        first->setString(safeGetStringData(kTermsStrings[0]));
    }
    if (second != nullptr) {
        second->setString(safeGetStringData(kTermsStrings[1]));
    }
    if (auto* underline = seek<ui::Text>(terms, "underline")) {
        underline->setString("__________________");
        const float width = underline->getContentSize().width;
        // Stretches the row of underscores to the width of the second text: with 200 for the row
        // and 150 for the text the scale is 0.75. The test on the width avoids a division by zero.
        if (second != nullptr && width > 0.0f) {
            underline->setScaleX(second->getContentSize().width / width);
        }
    }
    show(_termsPanel, false);
    onRelease(seek<ui::Widget>(_termsPanel, "Button_X"), 5, [this] { show(_termsPanel, false); });

    auto* scroll = seek<ui::ScrollView>(_termsPanel, "content_ScrollView");
    auto* content = seek<ui::Text>(scroll, "content");
    if (scroll == nullptr || content == nullptr) {
        return;
    }
    // Fixes the width and leaves the height to the text, so that long text wraps and the sizes
    // read below give its full height. Done before the clone, so the copy wraps in the same way.
    content->setTextAreaSize(Size(content->getContentSize().width, 0.0f));
    content->setString(safeGetStringData(kTermsContentStrings[0]));
    auto* copy = dynamic_cast<ui::Text*>(content->clone());
    if (copy == nullptr) {
        return;
    }
    copy->setString(safeGetStringData(kTermsContentStrings[1]));
    // Read only after both strings are set, because the heights depend on the text.
    const Size firstSize = content->getContentSize();
    const Size copySize = copy->getContentSize();
    // Top-anchored, the second text below the first.
    content->setAnchorPoint(Vec2(0.0f, 1.0f));
    copy->setAnchorPoint(Vec2(0.0f, 1.0f));
    scroll->addChild(copy);
    // With the anchor at the top left, these positions are the tops of the texts, measured from
    // the bottom of the container. For heights 800 and 500 the copy's top is at 505 and the first
    // text's at 1300, in a container 1310 high.
    copy->setPosition(Vec2(2.0f, copySize.height + 5.0f));
    content->setPosition(Vec2(2.0f, firstSize.height + copySize.height));
    scroll->setInnerContainerSize(
        Size(firstSize.width + copySize.width, firstSize.height + copySize.height + 10.0f));
}

void LoginScene::initSelectLanguage() {
    // The list shows Chinese first; the stored setting counts English as 0.
    _selectedLanguage = Player::getInstance()->_language == 1 ? 0 : 1;
    setLanguageBtnBright(_selectedLanguage);
}

void LoginScene::initMessageWindow() {
    _messageWindow = ui::GUIReader::getInstance()->widgetFromJsonFile(kMessageWindowFile);
    if (_messageWindow != nullptr) {
        // Falls back to the layer itself when the login layout failed to load, so that a retry can
        // still be offered.
        Node* parent = _root != nullptr ? static_cast<Node*>(_root) : this;
        parent->addChild(_messageWindow, kTopLayerZ);
        _messageWindow->setVisible(false);
        _messageContent = seek<ui::Text>(_messageWindow, "text01");
        if (_messageContent != nullptr) {
            _messageContent->setTextAreaSize(Size(600.0f, 0.0f));
        }
        _messageTitle = seek<ui::Text>(_messageWindow, "title");
        onRelease(seek<ui::Widget>(_messageWindow, "Button_1"), 0, [this] {
            // The action is taken out and the member set to null before the call, so it runs once
            // and is not replaced while it is running. The explicit null is needed because a
            // moved-from function has no guaranteed content.
            std::function<void()> callback = std::move(_messageCallback);
            _messageCallback = nullptr;
            if (callback) {
                callback();
            }
            show(_messageWindow, false);
        });
    }
    _toast = ui::GUIReader::getInstance()->widgetFromJsonFile(kToastFile);
    if (_toast != nullptr) {
        Node* parent = _root != nullptr ? static_cast<Node*>(_root) : this;
        parent->addChild(_toast, kTopLayerZ);
        _toast->setVisible(false);
        // The toast lies over the login widgets and must not take touches meant for them.
        _toast->setTouchEnabled(false);
        // Lets the children fade together with the panel when its opacity changes.
        _toast->setCascadeOpacityEnabled(true);
        _toastText = seek<ui::Text>(_toast, "Label_6");
        // Now: the next read of the file binds its timelines to that instance.
        _toastTimeline = timeline(kToastFile, "Animation01");
    }
}

void LoginScene::setLoginButtonsVisible(bool visible) { show(_buttonLayout, visible); }

// A guest account is known by its stored token alone; this asks only whether one is there, not
// whether the server still accepts it.
bool LoginScene::isGuestLogin() { return Player::getInstance()->checkHasData(AccountKey::GuestAuth); }

// ---- steps ----

void LoginScene::setStep(ELoginStep step) {
    // Stored before checkStep(), which switches on it. Setting the step that is already current
    // runs its work again.
    _step = step;
    checkStep();
}

// Each case starts work and returns without waiting. The move to the next step comes later, for
// example from recvCheckGoogleMailBind(), getServerTimeDone() or one of the login responses.
void LoginScene::checkStep() {
    switch (_step) {
        case LOGIN_STEP_CHECK_VERSION:
            flow()->CheckVersion();
            break;
        case LOGIN_STEP_DOWNLOAD:
            // The step's work may run more than once, but the download must be started only once;
            // the display below is simply set again.
            if (!_downloadStarted) {
                flow()->StartDownloadResource();
                _downloadStarted = true;
            }
            setLoginButtonsVisible(false);
            show(_loadingLayout, true);
            if (!isScheduled(&LoginScene::updateLoadingBar)) {
                schedule(&LoginScene::updateLoadingBar, kLoadingBarInterval);
            }
            break;
        case LOGIN_STEP_CHECK_MAIL:
            sendCheckGoogleMailBind();
            break;
        case LOGIN_STEP_SERVER_TIME:
            flow()->StartLogin();
            break;
        case LOGIN_STEP_CHOOSE_LOGIN: {
            // A stored Facebook login comes before a guest token. With both, Facebook is tried;
            // with only a token, the guest is logged in without seeing the buttons; with neither,
            // the buttons appear.
            bool facebook = false;
            Player::getInstance()->loadAccountData(AccountKey::FacekbookLogin, facebook);
            setLoginStepType(facebook         ? LOGIN_TYPE_FACEBOOK
                             : isGuestLogin() ? LOGIN_TYPE_GUEST
                                              : LOGIN_TYPE_SHOW_BUTTONS);
            break;
        }
        case LOGIN_STEP_LOGIN_END:
            flow()->LoginEnd();
            // Stays up while the player data is fetched; LOGIN_STEP_ENTER_GAME takes it down.
            show(_syncLayout, true);
            break;
        case LOGIN_STEP_ENTER_GAME:
            show(_syncLayout, false);
            setLoginButtonsVisible(false);
            show(_startLayout, true);
            // The game is entered at once, without waiting for a tap on the start layout.
            touchStart();
            break;
    }
}

float LoginScene::downloadPercent() const {
    if (percentSource()) {
        return percentSource()();
    }
    return DownloadManager::getInstance()->getDownloadPercent();
}

// Lets the bar follow the real progress by one step per tick instead of jumping. With 40 reported
// and 10 shown, ticks add kLoadingBarStep until the bar has reached 40. A report that falls back
// does not lower the bar, and nothing is drawn while the report is zero or less.
void LoginScene::updateLoadingBar(float) {
    const float percent = downloadPercent();
    if (percent <= 0.0f) {
        return;
    }
    if (percent > _shownPercent) {
        _shownPercent += kLoadingBarStep;
    }
    // The last step may pass 100, so the value is cut back before it is shown.
    if (_shownPercent >= 100.0f) {
        _shownPercent = 100.0f;
    }
    onProgress(static_cast<int>(_shownPercent));
}

// The bar takes the fractional _shownPercent and only the text uses the argument, which the caller
// has cut to a whole number: 57.9 reads as 57%.
void LoginScene::onProgress(int percent) {
    if (_loadingBar != nullptr) {
        _loadingBar->setPercent(_shownPercent);
    }
    if (_loadingText != nullptr) {
        _loadingText->setString(safeGetStringData(kLoadingString) + std::to_string(percent) + "%");
    }
}

// Ends the download step: the timer is stopped and the bar hidden before the first request to the
// server goes out. The title loop and the fireworks start here as well and run on while the login
// continues.
void LoginScene::onSuccess() {
    _downloadEnded = true;
    unschedule(&LoginScene::updateLoadingBar);
    show(_loadingLayout, false);
    show(_globalButton, true);
    setStep(LOGIN_STEP_CHECK_MAIL);
    if (_casinoLoop != nullptr) {
        _casinoLoop->play();
    }
    startFireworkShow();
}

// Reads the account and the token afresh each time the step runs. Both stay in members, because
// updateBindingMailStatus() shows the account and touchStart() sends the two together.
void LoginScene::sendCheckGoogleMailBind() {
    _googleAccount = PlatformProxy::getInstance()->getConnectAccount();
    Player::getInstance()->loadAccountData(AccountKey::GuestAuth, _guestToken);
    RequestCheckGoogleMailBind(_googleAccount, _guestToken);
}

// A bound mail is optional, so the login goes on to the server time whatever the error code is.
// For example, code 1 with a token replaces the stored one, while another code leaves it alone and
// still moves on.
void LoginScene::recvCheckGoogleMailBind(int errorCode, int bound, const std::string& guestToken,
                                         const std::string& boundMail) {
    _mailBound = bound;
    _boundMail = boundMail;
    // Only a token the server gave on success replaces the stored one: an error reply (or one
    // without a binding) carries no token and must not lose the guest account.
    if (errorCode == 1 && !guestToken.empty()) {
        _guestToken = guestToken;
        Player::getInstance()->saveAccountData(AccountKey::GuestAuth, _guestToken);
    }
    // Reads the two members set above, so it has to come after them.
    updateBindingMailStatus();
    setStep(LOGIN_STEP_SERVER_TIME);
}

// Three cases: a mail that is already bound is shown with a fixed tick; without a platform
// account, or with a non-zero bound status, the box is hidden; otherwise the account is offered
// with the tick set.
void LoginScene::updateBindingMailStatus() {
    show(_mailCheckBox, true);
    show(_mailText, true);
    if (!_boundMail.empty()) {
        if (_mailCheckBox != nullptr) {
            // The dimmed box is also a mark: touchStart() sends a binding request only for a
            // bright one, so a bound mail is not bound again.
            _mailCheckBox->setBright(false);
            _mailCheckBox->setTouchEnabled(false);
            _mailCheckBox->setSelected(true);
        }
        if (_mailText != nullptr) {
            _mailText->setString(_boundMail);
        }
    } else if (_googleAccount.empty() || _mailBound != 0) {
        show(_mailCheckBox, false);
        show(_mailText, false);
    } else {
        if (_mailCheckBox != nullptr) {
            // Ticked from the start, so a guest's binding is requested unless the player removes
            // the tick.
            _mailCheckBox->setSelected(true);
        }
        if (_mailText != nullptr) {
            _mailText->setString(_googleAccount);
        }
    }
}

void LoginScene::getServerTimeDone() {
    // A time reply that comes once the game is being entered must not lead back to the choice of
    // login.
    if (_step != LOGIN_STEP_ENTER_GAME) {
        setStep(LOGIN_STEP_CHOOSE_LOGIN);
    }
}

void LoginScene::setLoginStepType(ECheckLoginTType type) {
    _loginType = type;
    checkLogingType();
}

void LoginScene::checkLogingType() {
    switch (_loginType) {
        case LOGIN_TYPE_FACEBOOK:
            loginFacebook();
            break;
        case LOGIN_TYPE_SHOW_BUTTONS:
            setLoginButtonsVisible(true);
            break;
        case LOGIN_TYPE_GUEST_CHECK:
            // With a stored token the guest is logged in directly. Without one a request goes out,
            // and recvNewGuest() continues with LOGIN_TYPE_GUEST when the token arrives.
            if (isGuestLogin()) {
                setLoginStepType(LOGIN_TYPE_GUEST);
            } else {
                sendRequestNewGuest();
            }
            break;
        case LOGIN_TYPE_GUEST:
            log("Guest login");
            // The mail check normally loaded the token already; this covers the case where it is
            // still empty here.
            if (_guestToken.empty()) {
                Player::getInstance()->loadAccountData(AccountKey::GuestAuth, _guestToken);
            }
            RequestGuestLogin(GetPlatform(), _guestToken);
            // Hidden while the answer is awaited, so that no second login can be tapped;
            // loginRefused() shows them again.
            setLoginButtonsVisible(false);
            break;
        default:
            break;
    }
}

void LoginScene::loginFacebook() {
    log("Facebook login");
    // The flags are set before the platform is called, so the polling timer sees a login in
    // progress even if the platform finishes at once.
    _facebookLoginInProgress = true;
    _facebookLoginFinished = false;
    setLoginButtonsVisible(false);
    PlatformProxy::getInstance()->facebookLogin();
}

void LoginScene::updateCheckPerSecond(float) {
    PlatformProxy* platform = PlatformProxy::getInstance();
    // Acts only on a login this scene has started and the platform has finished; on every other
    // tick there is nothing to do.
    if (!_facebookLoginInProgress || !platform->isFacebookLoginFinish()) {
        return;
    }
    log("Facebook Login Finish");
    _facebookLoginFinished = true;
    // Cleared first of all, so that the next tick does not handle the same result again.
    _facebookLoginInProgress = false;
    _facebookLoginSucceeded = platform->isFacebookLoginSuccess();
    Player* player = Player::getInstance();
    if (_facebookLoginSucceeded) {
        log("Facebook login success");
        // Saved before the server has answered, so that the next launch chooses Facebook by
        // itself. loginRefused() sets it back if the server says no.
        player->saveAccountData(AccountKey::FacekbookLogin, true);
        log("facebook login Request");
        RequestFacebookLogin(platform->getFacebookAccessToken(), GetPlatform());
    } else {
        log("Facebook login failed");
        showShortMessage(safeGetStringData(kFacebookFailedString));
        // The flag and the token go together, so the next launch does not try Facebook, and the
        // player gets the buttons back now.
        player->saveAccountData(AccountKey::FacekbookLogin, false);
        player->removeData(AccountKey::FacebookAuth);
        setLoginStepType(LOGIN_TYPE_SHOW_BUTTONS);
    }
}

void LoginScene::sendRequestNewGuest() {
    log("guest sendRequestNewGuest");
    // The same two strings go into the request and into the hash, so the hash always belongs to
    // the values sent with it.
    const std::string rand = getNewGusetRand();
    const std::string time = std::to_string(ConvertGlobalTimeToTimeT(Player::getInstance()->_gameTime));
    RequestNewGuest(rand, time, newGuestHash(rand, time));
}

std::string LoginScene::newGuestHash(const std::string& rand, const std::string& time) {
    // The parts are joined in this order with nothing between them: "ab" and "12" give the digest
    // of "ab12" followed by the key. Another order or a separator would give a different hash.
    return md5(rand + time + casino::build_settings::kNewGuestHashKey);
}

void LoginScene::recvNewGuest(const std::string& token) {
    if (token.empty()) {
        // A refused request: a guest login without a token could only fail too.
        loginRefused(false);
        return;
    }
    _guestToken = token;
    // Stored before the login is tried, so the new account is kept even if that login fails.
    Player::getInstance()->saveAccountData(AccountKey::GuestAuth, _guestToken);
    setLoginStepType(LOGIN_TYPE_GUEST);
}

void LoginScene::guestResponse(const std::string& token) {
    log("guest login Respones");
    Player* player = Player::getInstance();
    // 1 marks a guest and 2 a Facebook login; touchStart() offers the mail binding only for 1.
    player->_loginType = 1;
    // The token of the reply is taken only when none is held; a token already in use is kept.
    if (_guestToken.empty()) {
        _guestToken = token;
        player->saveAccountData(AccountKey::GuestAuth, _guestToken);
    }
    setStep(LOGIN_STEP_LOGIN_END);
}

void LoginScene::facebookLoginResponse(const std::string& token) {
    log("facebook login Respones");
    Player* player = Player::getInstance();
    player->_loginType = 2;
    // Kept under its own key, so a guest token on the device is not overwritten by a Facebook
    // login.
    player->saveAccountData(AccountKey::FacebookAuth, token);
    setStep(LOGIN_STEP_LOGIN_END);
}

void LoginScene::loginRefused(bool facebook) {
    // A refusal that arrives late, once a login has been accepted, must not bring the buttons
    // back. The comparison relies on the order of the enum: the steps after the login must stay
    // behind LOGIN_STEP_LOGIN_END.
    if (_step >= LOGIN_STEP_LOGIN_END) {
        return;
    }
    if (facebook) {
        // The next launch must not try the refused Facebook login again by itself.
        Player::getInstance()->saveAccountData(AccountKey::FacekbookLogin, false);
        showShortMessage(safeGetStringData(kFacebookFailedString));
    }
    setLoginStepType(LOGIN_TYPE_SHOW_BUTTONS);
}

void LoginScene::replyRefused(ELoginStep step) {
    // Ignores a refusal for a step already left, and one that comes while a question is open here
    // or the controller waits for the player. Two refused replies of one step thus open a single
    // window.
    if (step != _step || isMessageWindowShown() || UIController::getInstance()->isWaitingForPlayer()) {
        return;
    }
    openMessageWindow(safeGetStringData(kRetryTitleString), safeGetStringData(kRetryContentString),
                      [this, step] { askAgain(step); });
}

void LoginScene::askAgain(ELoginStep step) {
    // The step may have moved on while the window was open; repeating the old request would then
    // be out of place.
    if (step != _step) {
        return;
    }
    if (step == LOGIN_STEP_LOGIN_END) {
        // The rest of the burst was answered; only the player data that ends it is asked again.
        RequestFirstSyncPlayerData();
    } else {
        // For the other steps the whole work of the step is run again, which sends its request
        // once more.
        checkStep();
    }
}

void LoginScene::touchStart() {
    // Called both by the step and by a tap; without the flag the main scene could be entered and
    // the binding requested twice.
    if (_started) {
        return;
    }
    _started = true;
    // The binding is asked for only when a guest is logged in and the box is ticked and bright. A
    // dimmed box shows a mail that is already bound, and a Facebook login, type 2, skips this.
    if (Player::getInstance()->_loginType == 1 && _mailCheckBox != nullptr && _mailCheckBox->isSelected() &&
        _mailCheckBox->isBright()) {
        RequestGuestBindingGoogleMail(_googleAccount, _guestToken);
    }
    // Entered at once; the answer to the binding request is not waited for.
    flow()->EnterMainScene();
}

// ---- language, message window, toast ----

void LoginScene::setLanguageBtnBright(int index) {
    // The index addresses two buttons; any other value leaves both as they are.
    if (index < 0 || index > 1) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        if (_languageButtons[i] != nullptr) {
            // The chosen button is the one that is not bright: index 0 dims the first and lights
            // the second.
            _languageButtons[i]->setBright(i != index);
        }
    }
}

void LoginScene::onLanguageConfirmed() {
    // The engine's language codes: 1 Chinese (list index 0), 0 English (list index 1).
    const int value = _selectedLanguage == 0 ? 1 : 0;
    Player* player = Player::getInstance();
    int previous = 0;
    // The old value has to be read before the new one is saved, or the two would always be equal
    // and no restart would follow.
    player->loadAccountData(AccountKey::Language, previous);
    player->saveAccountData(AccountKey::Language, value);
    player->_language = value;
    show(_languageLayout, false);
    // Texts such as the terms and the language names were put into their widgets when the scene
    // was built, so a new language needs a restart. Confirming the stored language only closes the
    // panel.
    if (value != previous) {
        flow()->EnterRestartScene();
    }
}

// A new question replaces the action of one still waiting. An empty callback is allowed: the
// button then only closes the window.
void LoginScene::openMessageWindow(const std::string& title, const std::string& content,
                                   std::function<void()> callback) {
    show(_messageWindow, true);
    if (_messageContent != nullptr) {
        _messageContent->setString(content);
    }
    if (_messageTitle != nullptr) {
        _messageTitle->setString(title);
    }
    _messageCallback = std::move(callback);
}

void LoginScene::showShortMessage(const std::string& text) {
    show(_toast, true);
    if (_toastText != nullptr) {
        _toastText->setString(text);
    }
    if (_toastTimeline != nullptr) {
        // Goes back to the first frame, so a message that comes while another is fading starts its
        // animation from the beginning.
        _toastTimeline->updateToFrameByTime(0.0f);
        _toastTimeline->play();
    }
}

// ---- fireworks ----

const std::vector<LoginScene::FireworkGroup>& LoginScene::fireworkShow() {
    // clang-format off
    static const std::vector<FireworkGroup> show = {
        {3.0f, {{1000, 1000, 800, 2.0f, 1}, {240, 240, 700, 1.0f, 2}, {340, 340, 600, 2.0f, 5},
                {1200, 1200, 600, 1.0f, 6}, {1100, 1100, 400, 1.5f, 3}, {1140, 1140, 300, 2.0f, 2},
                {200, 200, 700, 1.5f, 4}, {1240, 1240, 600, 1.0f, 6}}},
        {3.0f, {{900, 1000, 800, 1.0f, 6}, {200, 240, 700, 1.3f, 6}, {300, 340, 600, 1.5f, 1}}},
        {2.0f, {{990, 1140, 800, 1.5f, 0}, {890, 940, 700, 1.5f, 4}}},
        {1.0f, {{1140, 1140, 200, 1.3f, 3}, {1300, 1240, 600, 1.6f, 4}}},
        {3.0f, {{1200, 1200, 700, 1.5f, 5}, {1240, 1140, 400, 1.8f, 4}}},
        {0.5f, {{340, 340, 450, 1.7f, 3}, {200, 140, 700, 0.8f, 6}}},
        {3.0f, {{900, 1000, 800, 1.0f, 5}, {200, 240, 450, 2.0f, 5}, {300, 340, 600, 1.5f, 6}}},
        {0.5f, {{890, 940, 600, 1.5f, 1}, {1000, 940, 400, 1.8f, 2}}},
        {3.3f, {{1200, 1200, 600, 1.5f, 6}, {1240, 1100, 400, 1.8f, 2}, {200, 240, 700, 2.0f, 0}}},
        {0.5f, {{1140, 1000, 460, 1.3f, 4}, {1200, 1240, 600, 2.6f, 6}}},
        {0.5f, {{40, 340, 450, 1.7f, 2}, {200, 140, 600, 0.8f, 6}}},
        {3.0f, {{1200, 1200, 750, 1.5f, 6}, {1240, 1100, 400, 1.8f, 6}, {900, 900, 800, 2.0f, 3},
                {200, 240, 450, 2.0f, 2}, {300, 340, 600, 1.5f, 0}}},
        {3.3f, {{1140, 1240, 600, 1.5f, 6}, {1000, 940, 400, 1.8f, 4}, {200, 240, 700, 2.0f, 4}}},
        {2.3f, {{1200, 1200, 600, 1.5f, 6}, {1240, 1100, 400, 1.8f, 2}, {1140, 1000, 300, 1.3f, 2},
                {200, 240, 700, 2.0f, 6}, {1200, 1240, 600, 0.6f, 1}}},
        {3.3f, {{240, 240, 450, 1.7f, 3}, {200, 240, 700, 2.0f, 3}, {1200, 1240, 600, 0.6f, 0},
                {200, 140, 600, 0.8f, 6}}},
        {3.0f, {{1200, 1200, 600, 1.5f, 6}, {1240, 1100, 400, 1.8f, 6}, {1140, 1000, 460, 1.3f, 5},
                {1200, 1240, 600, 2.6f, 6}}},
        {0.5f, {{40, 340, 450, 1.7f, 3}, {200, 140, 600, 0.8f, 6}}},
        {3.0f, {{1200, 1200, 750, 1.5f, 6}, {1240, 1100, 400, 1.8f, 6}, {900, 900, 800, 2.0f, 2},
                {200, 240, 450, 2.0f, 2}, {300, 340, 600, 1.5f, 0}}},
        {3.3f, {{1140, 1240, 600, 1.5f, 6}, {1000, 940, 400, 1.8f, 4}, {200, 240, 700, 2.0f, 5}}},
        {2.3f, {{1200, 1200, 600, 1.5f, 6}, {1240, 1100, 400, 1.8f, 2}, {1140, 1000, 300, 1.3f, 2},
                {200, 240, 700, 2.0f, 6}, {1200, 1240, 600, 0.6f, 1}}},
        {3.3f, {{240, 240, 450, 1.7f, 2}, {200, 240, 700, 2.0f, 3}, {1200, 1240, 600, 0.6f, 0},
                {200, 140, 600, 0.8f, 6}}},
        {3.0f, {{1200, 1200, 600, 1.5f, 6}, {1240, 1100, 400, 1.8f, 6}}},
    };
    // clang-format on
    return show;
}

// Turns the table into one endless action on the background node. It does nothing without that
// node or while a show is already running, so it can be called again.
void LoginScene::startFireworkShow() {
    if (_fireworkLayer == nullptr || _fireworkLayer->getActionByTag(kFireworkActionTag) != nullptr) {
        return;
    }
    std::vector<FiniteTimeAction*> steps;
    Node* layer = _fireworkLayer;
    for (const FireworkGroup& group : fireworkShow()) {
        // Each wait counts from the group before it. The first two groups both wait 3 seconds, so
        // they fire 3 and 6 seconds after the start.
        steps.push_back(DelayTime::create(group.wait));
        // Points into the static table, which lives until the program ends. The callback runs long
        // after this loop and again in each round, so a pointer to a local copy would be left
        // dangling.
        const std::vector<Firework>* rockets = &group.rockets;
        steps.push_back(CallFunc::create([layer, rockets] {
            // The rockets of one group are launched together, each from the bottom edge at y = 0;
            // riseTime is set for each of them separately.
            for (const Firework& rocket : *rockets) {
                ProcedureFx::FireworkParticle(layer, Vec2(rocket.fromX, 0.0f), Vec2(rocket.toX, rocket.toY),
                                              rocket.riseTime,
                                              static_cast<ProcedureFx::FireworkParticleType>(rocket.type));
            }
        }));
    }
    // After the last group the sequence starts over with the first group's wait.
    Action* show = RepeatForever::create(Sequence::create(steps));
    // Without the tag the check at the top would not find the show, and a second call would run
    // two at once.
    show->setTag(kFireworkActionTag);
    _fireworkLayer->runAction(show);
}

bool LoginScene::isFireworkShowRunning() const {
    // Asks the node for the action instead of keeping a flag, so the answer is still right if the
    // action was stopped elsewhere.
    return _fireworkLayer != nullptr && _fireworkLayer->getActionByTag(kFireworkActionTag) != nullptr;
}

bool LoginScene::isLoadingBarScheduled() const { return isScheduled(&LoginScene::updateLoadingBar); }

// ---- inspection ----

ui::Widget* LoginScene::widget(const std::string& name) const {
    // Searches the tree below the login layout, which also holds the message window and the toast,
    // since they are added to _root when it exists.
    return _root == nullptr ? nullptr : ui::Helper::seekWidgetByName(_root, name);
}

bool LoginScene::isMessageWindowShown() const {
    // The visible flag is the only record of an open question, and replyRefused() depends on it to
    // avoid opening a second one.
    return _messageWindow != nullptr && _messageWindow->isVisible();
}

bool LoginScene::isLoginButtonsShown() const {
    // Reads only the layout's own visible flag, the one setLoginButtonsVisible() sets.
    return _buttonLayout != nullptr && _buttonLayout->isVisible();
}
