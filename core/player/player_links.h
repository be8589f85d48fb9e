#pragma once

#include <functional>
#include <string>

// What the player model asks of the services beside it: the server calls that page its lists, the
// platform bridge and the UI. Each need is one virtual call here, so that it is wired to its service
// in one place; the built-in links do nothing yet for services that are not there (see the .cpp).
// Tests put a recorder in their place.
class PlayerLinks {
public:
    virtual ~PlayerLinks() = default;

    // The links in use; the built-in ones unless replaced.
    static PlayerLinks* get();
    // Not owned; null puts the built-in links back.
    static void set(PlayerLinks* links);

    // ---- server calls ----
    virtual void requestFriendData(int page, int perPage);
    virtual void requestFriendRequestData(int page, int perPage);
    virtual void requestRecommendFriendData();
    virtual void requestGiftData(int page, int perPage);
    virtual void requestGuestConnectFacebook(const std::string& facebookToken, const std::string& guestAuth);

    // ---- platform bridge ----
    virtual void setURLExcludeBackup(const std::string& fullPath);
    virtual void facebookLoggerEvent(const std::string& event);
    virtual std::string getFacebookAccessToken();

    // ---- UI ----
    virtual bool isUIOpen(int uiTag);
    virtual void closeUI(int uiTag);
    virtual void openUILater(int uiTag);
    // The settings window's refresh of its account lines, through what the lobby installs.
    virtual void refreshGameSetting();
    static void setGameSettingRefresh(std::function<void()> refresh);
    // The top bar's load of the player's Facebook picture.
    virtual void facebookPictureRequest();
    // The top bar's jackpot-alert switch.
    virtual void setJackpotAlert(bool on);
};
