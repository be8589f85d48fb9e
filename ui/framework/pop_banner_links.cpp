/*
 * Keeps the installed callbacks in function-local statics, built on first use, so a setter can
 * already run during static initialisation; installing again replaces the callback, and an empty
 * one turns the open calls into no-ops.
 */
#include "ui/framework/pop_banner_links.h"

#include <utility>

namespace {
PopBannerOpener& opener() {
    static PopBannerOpener installed;
    return installed;
}
}  // namespace

void setPopBannerOpener(PopBannerOpener next) { opener() = std::move(next); }

bool openPopBannersOfType(int type) { return opener() ? opener()(type) : false; }

#ifdef CASINO_DEVELOPER_TOOLS
namespace {
AllPopBannersOpener& allOpener() {
    static AllPopBannersOpener installed;
    return installed;
}
}  // namespace

void setAllPopBannersOpener(AllPopBannersOpener next) { allOpener() = std::move(next); }

void openAllPopBanners() {
    if (allOpener()) {
        allOpener()();
    }
}
#endif
