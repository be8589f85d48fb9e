#pragma once

#include <string>
#include <vector>

#include "engine/base/types.h"

class CustomParticleSystemGroup;
class UIBasicUnit;

namespace engine {
class Action;
class Node;
class Texture2D;
namespace ui {
class ActionObject;
class CheckBox;
class Widget;
}  // namespace ui
}  // namespace engine

// What the big-win and jackpot windows share: their firework shows, coin fountains, exit and the
// share row.
namespace winshow {

// One firework of a show, then the pause before the next one.
struct Firework {
    engine::Vec2 launch;
    engine::Vec2 burst;
    float rise = 0.0f;
    int type = 0;
    float waitAfter = 0.0f;
};

// The show repeated forever on `root`: each firework's node sits at `z` while it rises, at 25 once
// it has burst, and is removed 3 s later.
engine::Action* fireworkShow(engine::Node* root, const std::vector<Firework>& show, int z);
float showLength(const std::vector<Firework>& show);

// "coin01.png" to "coin12.png" through the texture cache (the cache holds them).
std::vector<engine::Texture2D*> coinTextures();

// A stopped coin fountain added to `root`.
struct FountainSpec {
    const char* plist;
    unsigned systems;
    engine::Vec2 position;
    int z;
    unsigned frameVariance;
};
CustomParticleSystemGroup* addFountain(engine::Node* root, const std::vector<engine::Texture2D*>& coins,
                                       const FountainSpec& spec);

// The exit of both windows: the main node fades out over 0.5 s and hides 1.0 s later with its
// opacity back; the busy flag clears 0.5 s after the fade.
void playFadeExit(UIBasicUnit* unit, engine::Node* mainNode);

// The share row: shown, enabled and checked as `checked` for a Facebook player; hidden and unchecked
// for anyone else.
void showShareRow(engine::ui::Widget* label, engine::ui::CheckBox* box, bool checked);
bool isFacebookPlayer();
// The share label with its text (string 407), and the check box.
engine::ui::CheckBox* findShareRow(engine::ui::Widget* root, const char* labelName, const char* boxName,
                                   engine::ui::Widget** label);

// Runs on `node`, tagged `tag`: wait `delay`, then close `unit`. Nothing for a delay of 0 or less.
void runAutoClose(UIBasicUnit* unit, engine::Node* node, float delay, int tag);
// Stops the effect of a play id and clears it.
void stopEffect(unsigned int& playId);
// Stops every fountain of the list that exists.
void stopFountains(CustomParticleSystemGroup* const* fountains, int count);

engine::ui::Widget* seek(engine::ui::Widget* root, const std::string& name);
engine::ui::ActionObject* timeline(const char* file, const char* name);
float lengthOf(engine::ui::ActionObject* timeline);
void play(engine::ui::ActionObject* timeline);
void stop(engine::ui::ActionObject* timeline);
void setShown(engine::Node* node, bool visible);

}  // namespace winshow
