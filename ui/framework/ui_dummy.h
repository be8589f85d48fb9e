#pragma once

#include "ui/framework/ui_basic_unit.h"

// Stands for every tag whose unit does not exist: it never builds a layout, so it never opens, and
// its reply hook does nothing. The controller may cache it under several tags.
class UIDummy : public UIBasicUnit {
public:
    static UIDummy* create();
    UIDummy();

    void destroyUI() override {}
    bool createUI() override { return false; }
};
