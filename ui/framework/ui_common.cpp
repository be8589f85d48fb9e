/*
 * Aligns nodes with the visible area, styles tab rows and swaps a text field for an edit box. The
 * tab functions are linked by the tag alone: initTabStyle writes each tab's index into it, and
 * setFocusPage later compares the page with it, so tabs need their tags before a page is focused.
 * The overload that takes pages runs the plain one first and then switches the pages.
 */
#include "ui/framework/ui_common.h"

#include "engine/scene/director.h"
#include "engine/ui/button.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text_field.h"
#include "ui/framework/ui_basic_unit.h"

using namespace engine;

namespace {

constexpr float kTabTitleSize = 25.0f;
constexpr float kFocusedTabTitleSize = 30.0f;
constexpr int kTabOutlineWidth = 3;
constexpr int kTabClickSound = 13;

}  // namespace

UICommon* UICommon::s_instance = nullptr;

UICommon* UICommon::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new UICommon();
    }
    return s_instance;
}

void UICommon::destroyInstance() {
    if (s_instance != nullptr) {
        s_instance->release();
        s_instance = nullptr;
    }
}

void UICommon::fixUIPosition(Node* node, int type) {
    if (node == nullptr) {
        return;
    }
    const Size visible = Director::getInstance()->getVisibleSize();
    // The visible area is taken as centred in the design area: a visible width of 1200 gives
    // start.x = (1334 - 1200) / 2 = 67. A visible size larger than the design size makes the start
    // negative.
    const Vec2 start((kDesignWidth - visible.width) / 2.0f, (kDesignHeight - visible.height) / 2.0f);
    const Vec2 anchor = node->getAnchorPoint();
    const Size size = node->getContentSize();
    Vec2 position = node->getPosition();
    switch (type) {
        case FIXUI_TOP:
            position.y = start.y + visible.height - (1.0f - anchor.y) * size.height;
            break;
        case FIXUI_BOTTOM:
            position.y = start.y + anchor.y * size.height;
            break;
        case FIXUI_LEFT:
            position.x = start.x + anchor.x * size.width;
            break;
        case FIXUI_RIGHT:
            position.x = start.x + visible.width - (1.0f - anchor.x) * size.width;
            break;
        case FIXUI_CENTER:
            // The anchor term shifts the anchor point so that the node's middle lands on the
            // centre. With anchor.x 0, width 200 and a visible width of 1334, x is 667 - 100 =
            // 567, the node's left edge.
            position.x = start.x + visible.width / 2.0f + (anchor.x - 0.5f) * size.width;
            position.y = start.y + visible.height / 2.0f + (anchor.y - 0.5f) * size.height;
            break;
        default:
            return;
    }
    node->setPosition(position);
}

void UICommon::initTabStyle(const std::vector<ui::Button*>& tabs) {
    for (std::size_t n = 0; n < tabs.size(); ++n) {
        ui::Button* tab = tabs[n];
        if (tab == nullptr) {
            continue;
        }
        tab->setTitleFontSize(kTabTitleSize);
        // A null entry still uses up its index, so tabs {a, null, c} get the tags 0 and 2.
        tab->setTag(static_cast<int>(n));
        tab->getTitleRenderer()->enableOutline(TABTEXT_OUTLINE_COLOR, kTabOutlineWidth);
        tab->setClickSoundID(kTabClickSound);
    }
}

void UICommon::setFocusPage(int page, const std::vector<ui::Button*>& tabs) {
    const int count = static_cast<int>(tabs.size());
    for (int n = 0; n < count; ++n) {
        ui::Button* tab = tabs[n];
        if (tab == nullptr) {
            continue;
        }
        const bool focused = tab->getTag() == page;
        tab->setBright(!focused);
        tab->setTitleFontSize(focused ? kFocusedTabTitleSize : kTabTitleSize);
        // With four tabs and page 1 the z orders are 3, 4, 1, 0. The others reach count - 1 at
        // most, which keeps the focused tab on top.
        tab->setLocalZOrder(focused ? count : count - n - 1);
    }
}

void UICommon::setFocusPage(int page, const std::vector<ui::Button*>& tabs,
                            const std::vector<ui::Layout*>& pages) {
    setFocusPage(page, tabs);
    // The shorter list ends the loop, so pages without a matching tab entry keep their visibility.
    // A null tab hides its page.
    for (std::size_t n = 0; n < tabs.size() && n < pages.size(); ++n) {
        if (pages[n] != nullptr) {
            pages[n]->setVisible(tabs[n] != nullptr && tabs[n]->getTag() == page);
        }
    }
}

ui::EditBox* UICommon::replaceTextfieldWithEditBox(ui::TextField*& field) {
    if (field == nullptr) {
        return nullptr;
    }
    ui::EditBox* box = ui::EditBox::create(field->getContentSize(), ui::Scale9Sprite::create());
    if (box == nullptr) {
        return nullptr;
    }
    box->setAnchorPoint(field->getAnchorPoint());
    box->setPosition(field->getPosition());
    box->setFontSize(static_cast<int>(field->getFontSize()));
    box->setFontColor(field->getTextColor());
    box->setReturnType(ui::EditBox::KeyboardReturnType::DONE);
    box->setInputMode(ui::EditBox::InputMode::SINGLE_LINE);
    box->setInputFlag(ui::EditBox::InputFlag::INITIAL_CAPS_SENTENCE);
    box->setText(field->getString());
    box->setPlaceHolder(field->getPlaceHolder());
    box->setPlaceholderFontColor(field->getPlaceHolderColor());
    box->setPlaceholderFontSize(static_cast<int>(field->getFontSize()));
    // Everything needed from the field has been read by now, because removing it may destroy it.
    // That is also why the caller's pointer, passed by reference, is set to null.
    if (Node* parent = field->getParent()) {
        parent->addChild(box, field->getLocalZOrder());
        field->removeFromParent();
        field = nullptr;
    }
    return box;
}
