/*
 * Helpers for the social screens: they swap layout placeholders for clipped photos and row-flow
 * views, read the own id, hold back players without a Facebook login, queue toasts and request row
 * photos. switchToClipNode() and photoOf() are tied together by the child name "Photo". A
 * PhotoSlot keeps a sprite and the last request made for it, so attach() has to come before
 * show().
 */
#include "social/social_common.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/player/player.h"
#include "core/tables/string_table.h"
#include "engine/scene/clipping_node.h"
#include "engine/scene/sprite.h"
#include "engine/ui/image_view.h"
#include "ui/framework/photo_manager.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_short_message.h"
#include "ui/framework/ui_typesetting.h"

using namespace engine;

namespace social {

namespace {

constexpr float kAlphaThreshold = 0.05f;
constexpr int kFacebookLogin = 2;

// A sprite showing the mask's own picture; an empty sprite of its size when it has none.
Sprite* stencilOf(ui::Widget* mask) {
    Sprite* stencil = nullptr;
    if (auto* image = dynamic_cast<ui::ImageView*>(mask)) {
        const std::string& file = image->getTextureFile();
        if (!file.empty()) {
            // The resource type decides whether the name is a sprite-sheet frame or a file of its
            // own.
            stencil = image->getTextureResType() == ui::Widget::TextureResType::PLIST
                          ? Sprite::createWithSpriteFrameName(file)
                          : Sprite::create(file);
        }
    }
    // Also reached when the picture above could not be created, so a failed load still leaves a
    // stencil of the mask's size.
    if (stencil == nullptr) {
        stencil = Sprite::create();
        stencil->setContentSize(mask->getContentSize());
    }
    return stencil;
}

}  // namespace

ClippingNode* switchToClipNode(ui::Widget* mask, const std::string& name) {
    if (mask == nullptr || mask->getParent() == nullptr) {
        return nullptr;
    }
    Sprite* stencil = stencilOf(mask);
    // The holder gets no position of its own, so the mask's position in its parent's coordinates
    // serves unchanged for both the stencil and the photo.
    stencil->setPosition(mask->getPosition());
    stencil->setAnchorPoint(mask->getAnchorPoint());
    stencil->setScaleX(mask->getScaleX());
    stencil->setScaleY(mask->getScaleY());
    ClippingNode* holder = ClippingNode::create(stencil);
    holder->setName(name);
    holder->setAlphaThreshold(kAlphaThreshold);
    holder->setInverted(false);
    mask->getParent()->addChild(holder, mask->getLocalZOrder());
    mask->setVisible(false);

    Sprite* photo = Sprite::create();
    photo->setName("Photo");
    photo->setAnchorPoint(mask->getAnchorPoint());
    photo->setPosition(mask->getPosition());
    // A mask 80 high at scale 1.5 gives 80 * 1.5 / 160 = 0.75, so a photo 160 high is drawn 120
    // high. The height sets both axes, which keeps the photo's proportions.
    photo->setScale(mask->getContentSize().height * mask->getScaleY() / kPhotoHeight);
    holder->addChild(photo);
    return holder;
}

Sprite* photoOf(Node* holder) {
    return holder != nullptr ? dynamic_cast<Sprite*>(holder->getChildByName("Photo")) : nullptr;
}

UITypesettingScrollView* replaceWithRowView(ui::Widget* view) {
    if (view == nullptr || view->getParent() == nullptr) {
        return nullptr;
    }
    auto* rows = UITypesettingScrollView::create();
    // The placeholder need not be a scroll view; any other widget gives a vertical one.
    const auto* model = dynamic_cast<ui::ScrollView*>(view);
    rows->setDirection(model != nullptr && model->getDirection() == ui::ScrollView::Direction::HORIZONTAL
                           ? ui::ScrollView::Direction::HORIZONTAL
                           : ui::ScrollView::Direction::VERTICAL);
    rows->setName(view->getName());
    rows->setContentSize(view->getContentSize());
    rows->setAnchorPoint(view->getAnchorPoint());
    rows->setPosition(view->getPosition());
    rows->getInnerContainer()->ignoreContentAdaptWithSize(true);
    view->getParent()->addChild(rows, view->getLocalZOrder());
    // Comes last because the name, geometry, parent and z-order are read from the old view above,
    // and removal may destroy it. Callers must not use `view` afterwards.
    view->removeFromParent();
    return rows;
}

int ownPlayerId() {
    const std::string id = Player::getInstance()->getID();
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(id.c_str(), &end, 10);
    // An id without leading digits leaves `end` at the start. The int limits matter where long is
    // wider than int. Text after the digits is ignored, so "123abc" gives 123.
    if (end == id.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        return 0;
    }
    return static_cast<int>(value);
}

bool requireFacebook() {
    if (Player::getInstance()->_loginType == kFacebookLogin) {
        return true;
    }
    // The refusal holds even when the offer has no controller; then nothing opens.
    if (UIBasicUnit* offer = UIController::getInstance()->getController(EUITAG_CONNECT_FB_BENEFIT)) {
        offer->openUI();
    }
    return false;
}

void toast(int stringId) {
    if (auto* message =
            dynamic_cast<UIShortMessage*>(UIController::getInstance()->getController(EUITAG_SHORT_MESSAGE))) {
        message->pushMessage(safeGetStringData(stringId));
    }
}

void PhotoSlot::attach(Sprite* photo) {
    _photo = photo;
    // Forgetting the last request makes the next show() ask again, since a new sprite has no
    // picture yet even for the same player and address.
    _shown = false;
}

void PhotoSlot::show(int playerId, const std::string& url) {
    // _shown is tested as well because player 0 with an empty address would otherwise match the
    // initial fields and the first request would be skipped.
    if (_photo == nullptr || (_shown && playerId == _playerId && url == _url)) {
        return;
    }
    _shown = true;
    _playerId = playerId;
    _url = url;
    PhotoManager::getInstance()->setSpriteFrameByID(_photo, playerId, url);
}

}  // namespace social
