/*
 * Supplies the shared click-reward window with this bonus's layout, event, texts, button, touch
 * layer and timeline.
 */
#include "lobby/ui_fb_login_bonus.h"

UIFBLoginBonus* UIFBLoginBonus::create() { return engine::createWith<UIFBLoginBonus>(); }

UIFBLoginBonus::UIFBLoginBonus()
    : UIClickRewardWindow({kLayoutFile,
                           kClickEvent,
                           {{"bmf_enjoy", 663}, {"bmf_money", 664}, {"bmf_bonus", 665}, {"txt_cn", 666}},
                           "btn_collect",
                           "mask",
                           {"FBLoginBonus"}}) {
    // Runs after the base constructor, so it replaces the hide exit set there.
    _exitActionType = UIEXIT_FADE;
}
