/*
 * Describes the welcome bonus to UIClickRewardWindow purely as data: its layout, click event,
 * numbered texts, button and touch area. The base class does the rest.
 */
#include "lobby/ui_welcome_bonus.h"

UIWelcomeBonus* UIWelcomeBonus::create() { return engine::createWith<UIWelcomeBonus>(); }

UIWelcomeBonus::UIWelcomeBonus()
    : UIClickRewardWindow({kLayoutFile,
                           kClickEvent,
                           {{"bmf_welcome", 656}, {"text_1", 657}, {"text_2", 660}, {"bmf_money", 658},
                            {"bmf_free_coins", 659}},
                           "btn_playnow",
                           "layout_touchlistener",
                           {"btn", "blingbling"}}) {}
