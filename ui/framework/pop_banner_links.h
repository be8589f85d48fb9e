#pragma once

#include <functional>

// The pop-up offers live above the framework (lobby/): the lobby installs how they open by kind, so
// the slot core's coin check can ask for the out-of-coin offers without naming the lobby.
using PopBannerOpener = std::function<bool(int type)>;
void setPopBannerOpener(PopBannerOpener opener);

// Opens the live offers of a kind (UIPopBanner::openPopBannerByType); false when nothing opened,
// which is also the answer while no opener is installed.
bool openPopBannersOfType(int type);

#ifdef CASINO_DEVELOPER_TOOLS
// Every live offer at once, past their rules (UIPopBanner::openAllPopBanner): the developer
// dashboard's button, so developer builds only. Nothing opens while no opener is installed.
using AllPopBannersOpener = std::function<void()>;
void setAllPopBannersOpener(AllPopBannersOpener opener);
void openAllPopBanners();
#endif
