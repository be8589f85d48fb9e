#pragma once

#include <vector>

#include "engine/base/ref.h"
#include "engine/base/types.h"

namespace engine {
class Node;
namespace ui {
class Button;
class EditBox;
class Layout;
class TextField;
}  // namespace ui
}  // namespace engine

// Which edge of the visible area fixUIPosition puts a node against.
enum EFixUIPositionType : int {
    FIXUI_TOP = 0,
    FIXUI_BOTTOM = 1,
    FIXUI_LEFT = 2,
    FIXUI_RIGHT = 3,
    FIXUI_CENTER = 4,
};

// UI machinery shared by many screens. The operations need no state; the singleton is there for
// callers that reach the helpers through it.
class UICommon : public engine::Ref {
public:
    static UICommon* getInstance();
    static void destroyInstance();

    static constexpr engine::Color4B TABTEXT_OUTLINE_COLOR{0, 0, 0, 255};

    // Puts the node's edge on the same edge of the visible part of the 1334 x 1000 design area
    // (the centre type centres it there), measured with its anchor and content size, keeping its
    // other coordinate. The node's parent is taken to sit at the design area's origin. Types above
    // 4 leave the node where it is.
    static void fixUIPosition(engine::Node* node, int type);

    // Tab n: title size 25, tag n, black title outline of width 3, click sound 13.
    static void initTabStyle(const std::vector<engine::ui::Button*>& tabs);
    // The tab tagged `page` looks pressed (not bright), has title size 30 and lies above all
    // others; every other tab n is bright with title size 25 at z (tabs - n - 1), so earlier tabs
    // lie above later ones.
    static void setFocusPage(int page, const std::vector<engine::ui::Button*>& tabs);
    // As above, and page n shows exactly when tab n is the focused one.
    static void setFocusPage(int page, const std::vector<engine::ui::Button*>& tabs,
                             const std::vector<engine::ui::Layout*>& pages);

    // An edit box in the text field's place: its size, anchor, position, font size, text colour,
    // text and placeholder (in the field's placeholder colour), with the done key, single-line
    // input and sentence capitals. A field with a parent is replaced there at its z order, removed,
    // and `field` becomes null; without a parent the box comes back unattached and the field stays.
    // Null for a null field.
    static engine::ui::EditBox* replaceTextfieldWithEditBox(engine::ui::TextField*& field);

private:
    UICommon() = default;
    static UICommon* s_instance;
};
