/*
 * Sets up the placeholder unit, which belongs to no layer and stays cached.
 */
#include "ui/framework/ui_dummy.h"

UIDummy::UIDummy() {
    _layerKind = UILAYER_NONE;
    _enterActionType = UIENTER_NONE;
    _exitActionType = UIEXIT_HIDE;
    _keepCached = true;
}

UIDummy* UIDummy::create() { return engine::createWith<UIDummy>(); }
