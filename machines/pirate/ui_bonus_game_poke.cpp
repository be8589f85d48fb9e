/*
 * Supplies the Pirate-specific parts of a pick game whose flow is run by the PickBonusGameOf base.
 * The base receives its timings and layouts from pirateLook and then calls the hooks here to find
 * widgets, lay out points, show a picked prize and reveal the rest. Points are known to the base
 * by index, and pointButtons and pointGlows must stay the same length so that one index fits both.
 * resetAllObject clears a round, and layOutObjects fills the lists for the next one.
 */
#include "machines/pirate/ui_bonus_game_poke.h"

#include <cstdio>
#include <string>

#include "core/tables/string_table.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/timeline.h"
#include "engine/ui/widget.h"
#include "ui/framework/widget_helpers.h"

using engine::DelayTime;
using engine::FadeIn;
using engine::FadeOut;
using engine::Sequence;
using engine::Vec2;
using engine::ui::TextBMFont;
using engine::ui::Widget;
using Touch = Widget::TouchEventType;
using widgets::seek;

namespace {

// Names of timelines inside the game layout; onGameLaidOut loops those it finds and passes over
// the others.
const char* const kLoops[] = {"pic_boat", "pic_tree", "pic_cave_light", "pic_shark"};
const engine::Color3B kRevealGrey(128, 128, 128);

// Pads to two digits, so a prefix of "btn_point_" and a value of 7 give "btn_point_07".
std::string twoDigits(const char* prefix, int value) {
    char name[48];
    std::snprintf(name, sizeof(name), "%s%02d", prefix, value);
    return name;
}

}  // namespace

// Static because the constructor calls it to build the base class's argument, before this object's
// own members exist.
PickGameLook UIBonusGamePoke::pirateLook() {
    PickGameLook look;
    look.machineId = kMachineId;
    look.maxObjects = kMaxPoints;
    look.startLayout = kStartLayout;
    look.gameLayout = kGameLayout;
    look.resultLayout = kResultLayout;
    look.logName = "UIBonusGamePoke";
    look.closeWithoutRow = true;
    look.startText = kStartString;
    look.resultText = kResultString;
    look.pickEffect = kPickEffect;
    look.particles[0] = "Particle/piarte_bonusgame_fx01.plist";
    look.particles[1] = "Particle/piarte_bonusgame_fx02.plist";
    look.countDelay = 1.0f;
    look.countTime = 1.0f;
    // As long as the labels take to show.
    look.resultAfterReveal = 0.7f + 0.7f + 1.0f;
    look.resultAutoWait = 1.0f;
    look.gameHideDelay = 1.7f;
    look.gameFadeOut = 0.0f;
    return look;
}

UIBonusGamePoke::UIBonusGamePoke() : PickBonusGameOf(pirateLook()) {}

UIBonusGamePoke::~UIBonusGamePoke() = default;

void UIBonusGamePoke::onLayoutsLoaded() {
    // The start text may be a plain or a bitmap-font label depending on the layout, and the two
    // classes have separate setString methods, hence the two casts.
    if (Widget* text = seek(_startPanel, "Text")) {
        if (auto* plain = dynamic_cast<engine::ui::Text*>(text)) {
            plain->setString(safeGetStringData(kStartString));
        } else if (auto* bmf = dynamic_cast<TextBMFont*>(text)) {
            bmf->setString(safeGetStringData(kStartString));
        }
    }
    // _picksLeftLabel, _totalLabel and _particles belong to the base, which shares them with this
    // class; only _pointPanel is this class's own.
    Widget* scene = seek(_gamePanel, "Panel_bonus_scene");
    _picksLeftLabel = seek<TextBMFont>(scene, "BMf_picksLeft");
    _totalLabel = seek<TextBMFont>(scene, "BMf_totalWin");
    _pointPanel = seek(_gamePanel, "panel_btn_point");
    _particles = seek(_gamePanel, "layout_particle_dummy");
}

// Forgets the pointers without touching the widgets, unlike resetAllObject, which still works on
// them.
void UIBonusGamePoke::onLayoutsDropped() {
    pointButtons.clear();
    pointGlows.clear();
    valueLabels.clear();
    _pointPanel = nullptr;
}

void UIBonusGamePoke::resetAllObject() {
    pointButtons.clear();
    pointGlows.clear();
    if (_pointPanel != nullptr) {
        // Hides every child, so that only the points and glows layOutObjects turns on again are
        // seen. Stopping the actions also ends the glows' endless loops.
        for (engine::Node* child : _pointPanel->getChildren()) {
            child->stopAllActions();
            child->setVisible(false);
        }
    }
    // Value labels are children of the game panel, not of the point panel, so the loop above does
    // not reach them and they are removed here.
    for (TextBMFont* label : valueLabels) {
        label->removeFromParent();
    }
    valueLabels.clear();
}

// Returns how many points were really laid out, which can be fewer than were asked for. With an
// order of 3, 120, 5 the 120 is skipped, so point 3 gets index 0, point 5 gets index 1 and the
// result is 2.
int UIBonusGamePoke::layOutObjects(const std::vector<int>& order) {
    for (int value : order) {
        // Only the points the layout has take part; the two-digit names end at 99.
        Widget* point = value <= kMaxPoints ? seek(_pointPanel, twoDigits("btn_point_", value)) : nullptr;
        if (point == nullptr) {
            continue;
        }
        // Taken from the list's size, not from the position in order, so skipped values leave no
        // gaps.
        const int index = static_cast<int>(pointButtons.size());
        point->setVisible(true);
        point->setTouchEnabled(true);
        // Undoes the previous round: playPokeTreasure leaves a point tagged and faded out, and
        // playPokeDone leaves it untouchable and grey.
        point->setTag(0);
        point->setOpacity(255);
        point->setColor(engine::Color3B(255, 255, 255));
        point->setClickSoundID(0);
        // The index is captured by value and stays right while the list grows. Only ENDED counts
        // as a pick.
        point->addTouchEventListener([this, point, index](engine::Ref*, Touch type) {
            if (type == Touch::ENDED) {
                touchBonusGameObject(index, point->getTouchEndPosition());
            }
        });
        pointButtons.push_back(point);
        Widget* glow = seek(_pointPanel, twoDigits("btn_point_glow_", value));
        if (glow != nullptr) {
            glow->setVisible(true);
            glow->setOpacity(0);
            // One pulse takes 0.7 + 0.3 + 0.7 = 1.7 seconds and repeats until the actions are
            // stopped.
            glow->runAction(engine::RepeatForever::create(
                Sequence::create(FadeIn::create(0.7f), DelayTime::create(0.3f), FadeOut::create(0.7f))));
        }
        // Pushed even when null, to keep the glow at the same index as its button.
        pointGlows.push_back(glow);
    }
    return static_cast<int>(pointButtons.size());
}

void UIBonusGamePoke::onGameLaidOut() {
    for (const char* loop : kLoops) {
        if (engine::ui::ActionObject* timeline =
                engine::ui::ActionManagerEx::getInstance()->getActionByName(kGameLayout, loop)) {
            timeline->setLoop(true);
            timeline->play();
        }
    }
}

Vec2 UIBonusGamePoke::pointInGamePanel(Widget* point) const {
    // A position is relative to the parent, so it goes through world space to reach the game
    // panel's coordinates.
    return _gamePanel->convertToNodeSpace(point->getParent()->convertToWorldSpace(point->getPosition()));
}

// Gives a world position, with no range check: the index must be below the count layOutObjects
// returned.
Vec2 UIBonusGamePoke::objectTouchPoint(int index) const {
    Widget* point = pointButtons[static_cast<std::size_t>(index)];
    return point->getParent()->convertToWorldSpace(point->getPosition());
}

// Places the label on the game panel so that the point's own fade or tint does not affect it, and
// records it for resetAllObject to remove. Returns null if the label could not be made, which
// callers check.
TextBMFont* UIBonusGamePoke::addValueLabel(int value, Widget* point, int z) {
    TextBMFont* label = TextBMFont::create(std::to_string(value), kFont);
    if (label == nullptr) {
        return nullptr;
    }
    label->setPosition(pointInGamePanel(point));
    _gamePanel->addChild(label, z);
    valueLabels.push_back(label);
    return label;
}

void UIBonusGamePoke::playPokeTreasure(int index, int prize) {
    Widget* point = pointButtons[static_cast<std::size_t>(index)];
    for (Widget* faded : {point, pointGlows[static_cast<std::size_t>(index)]}) {
        if (faded != nullptr) {
            // The glow's endless pulse must stop first, or it would keep changing the opacity
            // against the fade.
            faded->stopAllActions();
            faded->setTouchEnabled(false);
            faded->runAction(FadeOut::create(0.5f));
        }
    }
    // Marks the point as picked; layOutObjects sets the tag back to 0 for a new round.
    point->setTag(kPickedTag);
    if (TextBMFont* label = addValueLabel(prize, point, 50)) {
        label->setOpacity(0);
        label->runAction(engine::Spawn::create(engine::MoveBy::create(0.7f, Vec2(0, 20)), FadeIn::create(0.7f)));
    }
}

// Works in two passes: all glows fade out, then each unpicked point turns grey and receives one of
// the leftover prizes.
void UIBonusGamePoke::playPokeDone() {
    for (Widget* glow : pointGlows) {
        if (glow != nullptr) {
            glow->stopAllActions();
            glow->setTouchEnabled(false);
            glow->runAction(FadeOut::create(0.5f));
        }
    }
    for (std::size_t i = 0; i < pointButtons.size(); ++i) {
        Widget* point = pointButtons[i];
        if (isPicked(static_cast<int>(i))) {
            continue;
        }
        point->setTouchEnabled(false);
        point->runAction(engine::TintTo::create(0.7f, kRevealGrey));
        int card = 0;
        // When no prize is left the point stays grey without a label, and the loop goes on so that
        // the remaining points are greyed too.
        if (!takeLastPrize(card)) {
            continue;
        }
        if (TextBMFont* label = addValueLabel(card, point, 100)) {
            label->setScale(0.7f);
            // The wait of 0.7 and the longer branch of the spawn, 0.7, add up to 1.4 seconds,
            // which fits within the 2.4 set as resultAfterReveal.
            label->runAction(Sequence::create(DelayTime::create(0.7f),
                                              engine::Spawn::create(engine::MoveBy::create(0.5f, Vec2(0, 20)),
                                                                    engine::FadeTo::create(0.7f, 200))));
        }
    }
}
