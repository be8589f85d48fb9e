/*
 * Draws a check box from five stacked sprites and flips its selected state when a touch is
 * released on it. Selection and press look are kept as two separate fields, and each change of
 * either ends in refreshLook, which works out from them which background and which cross are
 * visible. Image loaders set a sprite's picture first, then redo the layout, then the look. The
 * normal background alone supplies the natural size. A click goes through releaseUpEvent, which
 * reports to the listener, while setSelected changes the state silently.
 */
#include "engine/ui/check_box.h"

namespace engine {
namespace ui {

CheckBox* CheckBox::create() { return createWith<CheckBox>(); }

CheckBox* CheckBox::create(const std::string& backGround, const std::string& cross, TextureResType type) {
    return create(backGround, "", cross, "", "", type);
}

CheckBox* CheckBox::create(const std::string& backGround, const std::string& backGroundSelected,
                           const std::string& cross, const std::string& backGroundDisabled,
                           const std::string& frontCrossDisabled, TextureResType type) {
    CheckBox* box = create();
    box->loadTextures(backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled, type);
    return box;
}

bool CheckBox::init() {
    Widget::init();
    setTouchEnabled(true);
    ignoreContentAdaptWithSize(true);
    return true;
}

// Backgrounds sit at -2 and crosses at -1, so either cross draws above whichever background is
// showing. The loaders and onSizeChanged use these pointers unchecked, so this must run before
// them.
void CheckBox::initRenderer() {
    backGround_ = addRenderer<Scale9Sprite>(-2);
    backGroundSelected_ = addRenderer<Scale9Sprite>(-2);
    backGroundDisabled_ = addRenderer<Scale9Sprite>(-2);
    frontCross_ = addRenderer<Scale9Sprite>(-1);
    frontCrossDisabled_ = addRenderer<Scale9Sprite>(-1);
}

void CheckBox::loadTextures(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& cross, const std::string& backGroundDisabled,
                            const std::string& frontCrossDisabled, TextureResType type) {
    loadTextureBackGround(backGround, type);
    loadTextureBackGroundSelected(backGroundSelected, type);
    loadTextureFrontCross(cross, type);
    loadTextureBackGroundDisabled(backGroundDisabled, type);
    loadTextureFrontCrossDisabled(frontCrossDisabled, type);
}

void CheckBox::loadTextureBackGround(const std::string& name, TextureResType type) {
    backGround_->loadImage(name, type);
    // Only this loader offers a new natural size to the widget. The other four call onSizeChanged
    // instead, which centres the new picture within the existing size.
    updateContentSizeWithTextureSize(backGround_->getOriginalSize());
    refreshLook();
}

void CheckBox::loadTextureBackGroundSelected(const std::string& name, TextureResType type) {
    backGroundSelected_->loadImage(name, type);
    onSizeChanged();
    refreshLook();
}

void CheckBox::loadTextureFrontCross(const std::string& name, TextureResType type) {
    frontCross_->loadImage(name, type);
    onSizeChanged();
    refreshLook();
}

void CheckBox::loadTextureBackGroundDisabled(const std::string& name, TextureResType type) {
    backGroundDisabled_->loadImage(name, type);
    onSizeChanged();
    refreshLook();
}

void CheckBox::loadTextureFrontCrossDisabled(const std::string& name, TextureResType type) {
    frontCrossDisabled_->loadImage(name, type);
    onSizeChanged();
    refreshLook();
}

void CheckBox::setSelected(bool selected) {
    // An unchanged value stops here, so repeated calls don't redo the visibility work.
    if (selected == selected_) {
        return;
    }
    selected_ = selected;
    refreshLook();
}

void CheckBox::onPressStateChangedToNormal() {
    look_ = Look::NORMAL;
    refreshLook();
}

void CheckBox::onPressStateChangedToPressed() {
    look_ = Look::PRESSED;
    refreshLook();
}

void CheckBox::onPressStateChangedToDisabled() {
    look_ = Look::DISABLED;
    refreshLook();
}

// The box: its background (the selected background while pressed when there is one, the
// disabled one while not bright), and the cross over it while selected.
void CheckBox::refreshLook() {
    // Lets a press state change arrive before initRenderer has made the sprites; the look is then
    // only remembered in look_.
    if (!backGround_) {
        return;
    }
    bool disabled = look_ == Look::DISABLED;
    bool pressed = look_ == Look::PRESSED;
    // The test is on the name, not on whether an image was loaded, so a named picture replaces the
    // normal background even if it could not be found.
    bool useSelectedBack = pressed && !backGroundSelected_->getImageName().empty();
    bool useDisabledBack = disabled && !backGroundDisabled_->getImageName().empty();
    backGround_->setVisible(!useSelectedBack && !useDisabledBack);
    backGroundSelected_->setVisible(useSelectedBack);
    backGroundDisabled_->setVisible(useDisabledBack);
    // Zoom stands in for a missing pressed picture: with zoomScale_ at 0.1 the normal background
    // grows to 1.1 while pressed, and returns to 1.0 in any other look. The crosses are not
    // scaled.
    backGround_->setScale(pressed && !useSelectedBack ? 1.0f + zoomScale_ : 1.0f);
    // A disabled box without a disabled cross keeps showing the ordinary one, so a selected box
    // still reads as selected.
    bool crossDisabled = disabled && !frontCrossDisabled_->getImageName().empty();
    frontCross_->setVisible(selected_ && !crossDisabled);
    frontCrossDisabled_->setVisible(selected_ && crossDisabled);
}

void CheckBox::releaseUpEvent() {
    selected_ = !selected_;
    refreshLook();
    // Taken before the base class runs touch and click handlers, since one of them may call
    // setSelected. The listener is told the result of this click, not of a later change.
    bool nowSelected = selected_;
    Widget::releaseUpEvent();
    if (checkCallback_) {
        // Calling a local copy keeps the function object alive if the listener replaces itself
        // through addEventListener while it runs.
        ccCheckBoxCallback callback = checkCallback_;
        callback(this, nowSelected ? EventType::SELECTED : EventType::UNSELECTED);
    }
}

void CheckBox::onSizeChanged() {
    const Size& size = getContentSize();
    Vec2 center(size.width / 2.0f, size.height / 2.0f);
    for (Scale9Sprite* r :
         {backGround_, backGroundSelected_, frontCross_, backGroundDisabled_, frontCrossDisabled_}) {
        r->setPosition(center);
        // While the content size is ignored, pictures keep their natural size and are only
        // centred; otherwise each is stretched to the widget. A 40 by 30 box puts all centres at
        // (20, 15).
        if (!isIgnoreContentAdaptWithSize()) {
            r->setPreferredSize(size);
        }
    }
    Widget::onSizeChanged();
}

Widget* CheckBox::createCloneInstance() { return CheckBox::create(); }

void CheckBox::copySpecialProperties(Widget* model) {
    auto* box = dynamic_cast<CheckBox*>(model);
    if (!box) {
        return;
    }
    // Skips sprites without a picture name, leaving the clone's own sprite as it was.
    auto copyImage = [](Scale9Sprite* to, const Scale9Sprite* from) {
        if (!from->getImageName().empty()) {
            to->loadImage(from->getImageName(), from->getImageResType());
        }
    };
    copyImage(backGround_, box->backGround_);
    copyImage(backGroundSelected_, box->backGroundSelected_);
    copyImage(frontCross_, box->frontCross_);
    copyImage(backGroundDisabled_, box->backGroundDisabled_);
    copyImage(frontCrossDisabled_, box->frontCrossDisabled_);
    // Comes after all pictures are in, so the size is worked out once from the copied normal
    // background.
    updateContentSizeWithTextureSize(backGround_->getOriginalSize());
    setZoomScale(box->zoomScale_);
    checkCallback_ = box->checkCallback_;
    setSelected(box->selected_);
}

}  // namespace ui
}  // namespace engine
