#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
namespace spine {

// A keyed event of an animation ("events" of the animation, with the defaults of the skeleton's
// event definitions).
struct Event {
    std::string name;
    float time = 0.0f;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

// An animation as the stand-in keeps it: its name, its duration (the latest key time of any of its
// timelines: bones, slots, deforms, constraints, draw order, events) and its events in time order.
struct Animation {
    std::string name;
    float duration = 0.0f;
    std::vector<Event> events;
};

// What is read of a skeleton's JSON file and its atlas. Headless, no bone is posed: the names,
// the bounds and the animations are what the game can observe.
class SkeletonData {
public:
    // False, with one log line, when either file is missing or malformed, or the atlas has no page.
    bool loadFromFiles(const std::string& jsonFile, const std::string& atlasFile, float scale);
    // Parsers of the texts, for tests; false when malformed.
    bool parseJson(const std::string& json, float scale);
    bool parseAtlas(const std::string& atlas);

    const Animation* findAnimation(const std::string& name) const;
    // Names in the file's order.
    const std::vector<std::string>& getAnimationNames() const { return animationOrder_; }
    const std::vector<std::string>& getBoneNames() const { return bones_; }
    const std::vector<std::string>& getSlotNames() const { return slots_; }
    const std::vector<std::string>& getSkinNames() const { return skins_; }
    const std::vector<std::string>& getAtlasPages() const { return pages_; }
    const std::vector<std::string>& getAtlasRegions() const { return regions_; }

    // The skeleton's bounds in its own space ("skeleton" x, y, width, height, times the scale).
    float getX() const { return x_; }
    float getY() const { return y_; }
    float getWidth() const { return width_; }
    float getHeight() const { return height_; }

private:
    std::unordered_map<std::string, Animation> animations_;
    std::vector<std::string> animationOrder_;
    std::vector<std::string> bones_;
    std::vector<std::string> slots_;
    std::vector<std::string> skins_;
    std::vector<std::string> pages_;
    std::vector<std::string> regions_;
    float x_ = 0.0f;
    float y_ = 0.0f;
    float width_ = 0.0f;
    float height_ = 0.0f;
};

}  // namespace spine
}  // namespace engine
