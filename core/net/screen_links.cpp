/*
 * Hands out one process-wide set of screen links: the installed object, or a do-nothing fallback
 * built on first use.
 */
#include "core/net/screen_links.h"

namespace {
ScreenLinks& builtIn() {
    static ScreenLinks links;
    return links;
}
ScreenLinks* g_links = nullptr;
}  // namespace

ScreenLinks* ScreenLinks::get() { return g_links != nullptr ? g_links : &builtIn(); }

void ScreenLinks::set(ScreenLinks* links) { g_links = links; }
