/*
 * Turns a skeleton's JSON text and its atlas text into names, bounds and timed animations.
 * loadFromFiles checks that both files exist, parses the atlas and then the JSON, and stops at the
 * first failure. parseJson reads the event definitions before the animations and merges them into
 * the event keys, so playback needs no second lookup. The helpers at the top read members with a
 * fallback, so a missing or mistyped field does not fail the load.
 */
#include "engine/spine/skeleton_data.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <limits>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {
namespace spine {

namespace {

// A JSON number as a float, held to the float range: a cast of a double beyond it is undefined.
float asFloat(const rapidjson::Value& value) {
    const double d = value.GetDouble();
    const double limit = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(d, -limit, limit));
}

float numberMember(const rapidjson::Value& object, const char* key, float fallback = 0.0f) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsNumber() ? asFloat(it->value) : fallback;
}

// An integer member, saturated at the int range; a fraction is cut towards zero.
int intMember(const rapidjson::Value& object, const char* key, int fallback = 0) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsNumber()) {
        return fallback;
    }
    // Whole numbers in range skip the double. Otherwise 3.9 becomes 3 and 5e9 becomes 2147483647;
    // the clamp comes before the cast, because casting a double beyond the int range is undefined.
    if (it->value.IsInt()) {
        return it->value.GetInt();
    }
    const double d = std::clamp(it->value.GetDouble(), static_cast<double>(std::numeric_limits<int>::min()),
                                static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(d);
}

std::string stringMember(const rapidjson::Value& object, const char* key) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString())
                                                            : std::string();
}

// Adds to the list without clearing it, so the caller has to empty it first. An object without a
// name still adds an empty string; entries that are not objects are skipped.
void collectNames(const rapidjson::Value& document, const char* key, std::vector<std::string>* out) {
    auto it = document.FindMember(key);
    if (it == document.MemberEnd() || !it->value.IsArray()) {
        return;
    }
    for (const rapidjson::Value& entry : it->value.GetArray()) {
        if (entry.IsObject()) {
            out->push_back(stringMember(entry, "name"));
        }
    }
}

// The latest "time" of any key below the animation, whatever timeline it belongs to.
float latestKeyTime(const rapidjson::Value& animation) {
    float latest = 0.0f;
    // A list of values still to visit takes the place of recursion, so deeply nested input cannot
    // exhaust the call stack. The order of visits does not matter for a maximum. Bone keys at 0.5
    // and 1.2 and an event at 1.5 give 1.5; with no key the result is 0.
    std::vector<const rapidjson::Value*> pending = {&animation};
    while (!pending.empty()) {
        const rapidjson::Value* value = pending.back();
        pending.pop_back();
        if (value->IsObject()) {
            for (auto member = value->MemberBegin(); member != value->MemberEnd(); ++member) {
                // A bone or slot may itself be named "time"; its value is then an object, which is
                // searched rather than read as a number.
                if (member->value.IsNumber() && std::string(member->name.GetString()) == "time") {
                    latest = std::max(latest, asFloat(member->value));
                } else if (member->value.IsObject() || member->value.IsArray()) {
                    pending.push_back(&member->value);
                }
            }
        } else if (value->IsArray()) {
            for (const rapidjson::Value& entry : value->GetArray()) {
                if (entry.IsObject() || entry.IsArray()) {
                    pending.push_back(&entry);
                }
            }
        }
    }
    return latest;
}

std::string trimmed(const std::string& line) {
    std::size_t begin = line.find_first_not_of(" \t\r");
    // substr would throw on a start of npos, so a blank line returns here. Cutting the carriage
    // return lets files with Windows line ends parse the same way.
    if (begin == std::string::npos) {
        return "";
    }
    std::size_t end = line.find_last_not_of(" \t\r");
    return line.substr(begin, end - begin + 1);
}

}  // namespace

bool SkeletonData::loadFromFiles(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(jsonFile)) {
        log("Spine: skeleton file %s not found", jsonFile.c_str());
        return false;
    }
    if (!files->isFileExist(atlasFile)) {
        log("Spine: atlas file %s not found", atlasFile.c_str());
        return false;
    }
    if (!parseAtlas(files->getStringFromFile(atlasFile))) {
        log("Spine: atlas file %s has no page", atlasFile.c_str());
        return false;
    }
    if (!parseJson(files->getStringFromFile(jsonFile), scale)) {
        log("Spine: skeleton file %s is malformed", jsonFile.c_str());
        return false;
    }
    return true;
}

bool SkeletonData::parseJson(const std::string& json, float scale) {
    rapidjson::Document document;
    // The iterative flag keeps the parser from recursing, for the same reason as the list in
    // latestKeyTime.
    document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (document.HasParseError() || !document.IsObject()) {
        return false;
    }
    // Cleared once the text has parsed, so malformed JSON leaves the earlier contents in place.
    // This destroys the old animations, and pointers from findAnimation end with them.
    animations_.clear();
    animationOrder_.clear();
    bones_.clear();
    slots_.clear();
    skins_.clear();
    x_ = y_ = width_ = height_ = 0.0f;

    auto skeleton = document.FindMember("skeleton");
    if (skeleton != document.MemberEnd() && skeleton->value.IsObject()) {
        x_ = numberMember(skeleton->value, "x") * scale;
        y_ = numberMember(skeleton->value, "y") * scale;
        width_ = numberMember(skeleton->value, "width") * scale;
        height_ = numberMember(skeleton->value, "height") * scale;
    }
    collectNames(document, "bones", &bones_);
    collectNames(document, "slots", &slots_);
    auto skins = document.FindMember("skins");
    if (skins != document.MemberEnd()) {
        // Skins may come as an object keyed by skin name or as an array of objects that carry a
        // name.
        if (skins->value.IsObject()) {
            for (auto skin = skins->value.MemberBegin(); skin != skins->value.MemberEnd(); ++skin) {
                skins_.push_back(skin->name.GetString());
            }
        } else {
            collectNames(document, "skins", &skins_);
        }
    }

    // Needed while the animations are read and then dropped, since an event takes its own copy of
    // the values.
    std::unordered_map<std::string, Event> eventDefaults;
    auto events = document.FindMember("events");
    if (events != document.MemberEnd() && events->value.IsObject()) {
        for (auto entry = events->value.MemberBegin(); entry != events->value.MemberEnd(); ++entry) {
            Event event;
            event.name = entry->name.GetString();
            if (entry->value.IsObject()) {
                event.intValue = intMember(entry->value, "int");
                event.floatValue = numberMember(entry->value, "float");
                event.stringValue = stringMember(entry->value, "string");
            }
            eventDefaults[event.name] = event;
        }
    }

    auto animations = document.FindMember("animations");
    if (animations != document.MemberEnd() && animations->value.IsObject()) {
        for (auto entry = animations->value.MemberBegin(); entry != animations->value.MemberEnd(); ++entry) {
            if (!entry->value.IsObject()) {
                log("Spine: animation %s is not an object, skipped", entry->name.GetString());
                continue;
            }
            Animation animation;
            animation.name = entry->name.GetString();
            animation.duration = latestKeyTime(entry->value);
            auto keys = entry->value.FindMember("events");
            if (keys != entry->value.MemberEnd() && keys->value.IsArray()) {
                for (const rapidjson::Value& key : keys->value.GetArray()) {
                    if (!key.IsObject()) {
                        continue;
                    }
                    Event event;
                    event.name = stringMember(key, "name");
                    auto defaults = eventDefaults.find(event.name);
                    // The definition is copied first and the key's own fields go over it. A
                    // definition with int 5 and float 0.5 and a key with int 7 give 7 and 0.5. An
                    // event without a definition starts from zeros and an empty string.
                    if (defaults != eventDefaults.end()) {
                        event = defaults->second;
                    }
                    event.time = numberMember(key, "time");
                    event.intValue = intMember(key, "int", event.intValue);
                    event.floatValue = numberMember(key, "float", event.floatValue);
                    if (key.HasMember("string")) {
                        event.stringValue = stringMember(key, "string");
                    }
                    animation.events.push_back(event);
                }
                // Stable, so keys at the same time stay in file order. Playback walks the list
                // from front to back and relies on this order.
                std::stable_sort(animation.events.begin(), animation.events.end(),
                                 [](const Event& a, const Event& b) { return a.time < b.time; });
            }
            // A repeated name replaces the earlier animation but is listed once, at its first
            // place.
            if (animations_.count(animation.name) == 0) {
                animationOrder_.push_back(animation.name);
            }
            animations_[animation.name] = std::move(animation);
        }
    }
    return true;
}

bool SkeletonData::parseAtlas(const std::string& atlas) {
    pages_.clear();
    regions_.clear();
    // A page name follows a blank line (or opens the file); lines with ':' are properties of the
    // page or region above; any other line names a region.
    bool expectPage = true;
    std::size_t start = 0;
    while (start <= atlas.size()) {
        std::size_t end = atlas.find('\n', start);
        if (end == std::string::npos) {
            end = atlas.size();
        }
        std::string line = trimmed(atlas.substr(start, end - start));
        // On the last line end is the size of the text, so start goes one past it and the loop
        // stops.
        start = end + 1;
        if (line.empty()) {
            expectPage = true;
            continue;
        }
        // Tested before the colon, so a page name may contain one. The lines "hero.png", "size:
        // 64,64" and "head" give one page and one region; the middle line is a property and is
        // dropped.
        if (expectPage) {
            pages_.push_back(line);
            expectPage = false;
        } else if (line.find(':') == std::string::npos) {
            regions_.push_back(line);
        }
    }
    return !pages_.empty();
}

// The pointer leads into the map. Adding other animations does not move it, but the next
// successful parseJson leaves it dangling.
const Animation* SkeletonData::findAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : &it->second;
}

}  // namespace spine
}  // namespace engine
