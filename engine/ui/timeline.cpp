/*
 * Builds keyframe timelines from the animation part of a layout file and plays them on the nodes
 * of the loaded layout. Reading sorts each node's keyframes into one track per property and files
 * the finished timelines under the layout's resolved path. Playing puts an action on the root
 * node; its steps add dt to the timeline's clock, which is turned into a fractional frame index at
 * which the tracks are sampled. The action holds a reference to its timeline, while the timeline
 * points back with a plain pointer that has to be cleared whenever a run ends.
 */
#include "engine/ui/timeline.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "engine/actions/tween.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/ui/layout_reader.h"

namespace engine {
namespace ui {

namespace {

// Frame times are sums of float dt; this absorbs their rounding at the end of a timeline.
constexpr double kEndSlack = 1e-5;
// Seconds per frame index when a layout gives none or one that is not positive: a last keyframe at
// index 20 then makes a timeline of 2 seconds.
constexpr float kDefaultUnitTime = 0.1f;

struct TweenEntry {
    const char* name;
    float (*curve)(float);
};

// These wrappers have exactly the one-float signature that TweenEntry::curve stores, so the
// elastic curves fit in the table.
float elasticIn(float t) { return tween::elasticEaseIn(t); }
float elasticOut(float t) { return tween::elasticEaseOut(t); }
float elasticInOut(float t) { return tween::elasticEaseInOut(t); }

// In the order of the editor's numeric tween types.
const TweenEntry kTweens[] = {
    {"linear", tween::linear},
    {"sineEaseIn", tween::sineEaseIn},
    {"sineEaseOut", tween::sineEaseOut},
    {"sineEaseInOut", tween::sineEaseInOut},
    {"quadraticIn", tween::quadraticIn},
    {"quadraticOut", tween::quadraticOut},
    {"quadraticInOut", tween::quadraticInOut},
    {"cubicIn", tween::cubicIn},
    {"cubicOut", tween::cubicOut},
    {"cubicInOut", tween::cubicInOut},
    {"quarticIn", tween::quarticIn},
    {"quarticOut", tween::quarticOut},
    {"quarticInOut", tween::quarticInOut},
    {"quinticIn", tween::quinticIn},
    {"quinticOut", tween::quinticOut},
    {"quinticInOut", tween::quinticInOut},
    {"expoEaseIn", tween::expoEaseIn},
    {"expoEaseOut", tween::expoEaseOut},
    {"expoEaseInOut", tween::expoEaseInOut},
    {"circEaseIn", tween::circEaseIn},
    {"circEaseOut", tween::circEaseOut},
    {"circEaseInOut", tween::circEaseInOut},
    {"elasticEaseIn", elasticIn},
    {"elasticEaseOut", elasticOut},
    {"elasticEaseInOut", elasticInOut},
    {"backEaseIn", tween::backEaseIn},
    {"backEaseOut", tween::backEaseOut},
    {"backEaseInOut", tween::backEaseInOut},
    {"bounceEaseIn", tween::bounceEaseIn},
    {"bounceEaseOut", tween::bounceEaseOut},
    {"bounceEaseInOut", tween::bounceEaseInOut},
};
// Grows with the table. A position in kTweens is also the number read from files, so a curve put
// in the middle would shift the meaning of the numbers after it.
constexpr int kTweenCount = static_cast<int>(sizeof(kTweens) / sizeof(kTweens[0]));

bool equalsIgnoreCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        // A char outside ASCII can be negative, and std::tolower is undefined for negative values
        // other than EOF, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    // Both strings must have ended here: "sine" runs out first against "sineEaseIn" and does not
    // match.
    return i == a.size() && b[i] == '\0';
}

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); }

// The full path of a file as written; the name itself when no search path has it.
std::string keyFor(const std::string& file) {
    FileUtils* files = FileUtils::getInstance();
    return files->isFileExist(file) ? files->fullPathForFilename(file) : file;
}

// Takes the curve as a name or, when the string comes back empty, as a number. The result is
// always a valid index into kTweens; 0 (linear) stands in for a missing, unknown or out-of-range
// value.
int readTween(const LayoutOptions& frame, const std::string& file) {
    if (!frame.has("tweenType")) {
        return 0;
    }
    const std::string name = frame.getString("tweenType");
    if (name.empty()) {
        const int index = frame.getInt("tweenType");
        return index >= 0 && index < kTweenCount ? index : 0;
    }
    const int index = ActionNode::tweenByName(name);
    if (index >= 0) {
        return index;
    }
    log("ActionManagerEx: unknown tweenType \"%s\" in %s, using linear", name.c_str(), file.c_str());
    return 0;
}

}  // namespace

// ---- ActionNode ----

ActionNode::ActionNode(int actionTag, Node* node) : actionTag_(actionTag), node_(node) {}

void ActionNode::addKey(Property property, const Key& key) {
    std::vector<Key>& track = tracks_[property];
    // Keyframes of one frame index keep their file order: the last one wins at that index.
    auto at = std::upper_bound(track.begin(), track.end(), key.frame,
                               [](float frame, const Key& k) { return frame < k.frame; });
    track.insert(at, key);
}

int ActionNode::tweenByName(const std::string& name) {
    for (int i = 0; i < kTweenCount; ++i) {
        if (equalsIgnoreCase(name, kTweens[i].name)) {
            return i;
        }
    }
    return -1;
}

// Index 0 and anything outside the table return t unchanged, so a key with a bad tween index moves
// linearly.
float ActionNode::ease(int tween, float t) {
    return tween > 0 && tween < kTweenCount ? kTweens[tween].curve(t) : t;
}

// Samples all tracks first and writes to the node afterwards. The node must not be null once a
// track has keys, which initWithDictionary() ensures by adding only ActionNodes whose node was
// found.
void ActionNode::applyFrame(float frame) const {
    float value[PROPERTY_COUNT][3];
    bool present[PROPERTY_COUNT];
    for (int p = 0; p < PROPERTY_COUNT; ++p) {
        const std::vector<Key>& track = tracks_[p];
        present[p] = !track.empty();
        if (!present[p]) {
            continue;
        }
        // Finds the first key after the frame, so the one before it is the last key at or below
        // the frame. With keys at 0, 10 and 20, frame 15 lies between 10 and 20, while frame 20
        // gives the end of the track and holds the key at 20. Before the first key, that key
        // itself is used.
        auto next = std::upper_bound(track.begin(), track.end(), frame,
                                     [](float f, const Key& k) { return f < k.frame; });
        const Key* from = next == track.begin() ? &*next : &*(next - 1);
        float progress = 0.0f;
        const Key* to = from;
        // Visibility switches at keyframes; everything else moves between them.
        if (next != track.begin() && next != track.end() && p != VISIBLE) {
            to = &*next;
            // The divisor cannot be zero, as from->frame <= frame < to->frame. Opacity 0 at index
            // 10 and 200 at index 20 give progress 0.5 and opacity 100 at frame 15 with a linear
            // curve.
            progress = ease(from->tween, (frame - from->frame) / (to->frame - from->frame));
        }
        for (int c = 0; c < 3; ++c) {
            value[p][c] = from->value[c] + (to->value[c] - from->value[c]) * progress;
        }
    }
    Node* node = node_.get();
    if (present[X] || present[Y]) {
        // The node takes its position as a whole, so an axis without a track is written back with
        // its present value.
        Vec2 position = node->getPosition();
        if (present[X]) {
            position.x = value[X][0];
        }
        if (present[Y]) {
            position.y = value[Y][0];
        }
        node->setPosition(position);
    }
    if (present[SCALE_X]) {
        node->setScaleX(value[SCALE_X][0]);
    }
    if (present[SCALE_Y]) {
        node->setScaleY(value[SCALE_Y][0]);
    }
    if (present[ROTATION]) {
        node->setRotation(value[ROTATION][0]);
    }
    if (present[OPACITY]) {
        node->setOpacity(toByte(value[OPACITY][0]));
    }
    if (present[COLOR]) {
        node->setColor(Color3B(toByte(value[COLOR][0]), toByte(value[COLOR][1]), toByte(value[COLOR][2])));
    }
    if (present[VISIBLE]) {
        node->setVisible(value[VISIBLE][0] != 0.0f);
    }
}

// ---- TimelineAction ----

// Carries a playing timeline through the frames of its root widget's action manager.
class TimelineAction final : public Action {
public:
    static TimelineAction* create(ActionObject* owner) {
        auto* action = new TimelineAction(owner);
        action->autorelease();
        return action;
    }

    Action* clone() const override { return create(owner_.get()); }
    // A finished action passes on no more time, because its timeline may already be in a new run
    // driven by another action.
    void step(float dt) override {
        if (!done_) {
            owner_->advance(dt);
        }
    }
    bool isDone() const override { return done_; }
    // Clears running_ only while it still points here. When the end callback has started the
    // timeline again, running_ belongs to the newer action, and a late stop of this one must not
    // end that run.
    void stop() override {
        Action::stop();
        done_ = true;
        if (owner_->running_ == this) {
            owner_->running_ = nullptr;
        }
    }
    // For a timeline that has already cleared running_ itself and only needs the action to report
    // that it is done.
    void finish() { done_ = true; }

private:
    explicit TimelineAction(ActionObject* owner) : owner_(owner) {}

    // Keeps a playing timeline alive after its registry has let go of it.
    RefPtr<ActionObject> owner_;
    bool done_ = false;
};

// ---- ActionObject ----

ActionObject* ActionObject::create(const std::string& name, float unitTime, bool loop, Node* root) {
    auto* object = new ActionObject(name, unitTime, loop, root);
    object->autorelease();
    return object;
}

// Replaces a unit time that is not positive; as setUnitTime() ignores such values too, applyTime()
// never divides by zero.
ActionObject::ActionObject(const std::string& name, float unitTime, bool loop, Node* root)
    : name_(name), unitTime_(unitTime > 0.0f ? unitTime : kDefaultUnitTime), loop_(loop), root_(root) {}

ActionObject::~ActionObject() = default;

void ActionObject::setUnitTime(float unitTime) {
    if (unitTime > 0.0f) {
        unitTime_ = unitTime;
    }
}

void ActionObject::addActionNode(std::unique_ptr<ActionNode> node) { nodes_.push_back(std::move(node)); }

void ActionObject::extendToFrame(float frame) { lastFrame_ = std::max(lastFrame_, frame); }

void ActionObject::play() { play(nullptr); }

void ActionObject::play(CallFunc* end) {
    RefPtr<ActionObject> self(this);  // stopping the previous run may drop the last other reference
    // The caller may pass the very callback that only endCallback_ keeps alive, and stop() drops
    // that one.
    RefPtr<CallFunc> callback(end);
    // Has to come before the new state is set, since it clears endCallback_ as well as the pause.
    stop();
    endCallback_ = callback;
    currentTime_ = 0.0;
    applyTime(0.0);
    // Without a root there is nothing to carry the action: the nodes show time 0, but the timeline
    // does not count as playing.
    if (!root_) {
        return;
    }
    TimelineAction* action = TimelineAction::create(this);
    running_ = action;
    root_->runAction(action);
}

void ActionObject::stop() {
    paused_ = false;
    endCallback_.reset();
    TimelineAction* action = running_;
    if (!action) {
        return;
    }
    // The action may hold the last reference to this timeline, and it can go away inside
    // stopAction().
    RefPtr<ActionObject> self(this);
    // Cleared before the action is taken off, so that TimelineAction::stop() finds nothing left to
    // undo.
    running_ = nullptr;
    action->finish();
    // The root cannot be null here, because play() sets running_ only when there is one and root_
    // is never reassigned.
    root_->stopAction(action);
}

// The action stays on the root and advance() ignores its dt, so resume() goes on from the same
// time without catching up.
void ActionObject::pause() {
    if (running_) {
        paused_ = true;
    }
}

void ActionObject::resume() { paused_ = false; }

// Moving a playing timeline to its total time does not end it here; the next unpaused advance()
// does that and runs the callback.
void ActionObject::updateToFrameByTime(float t) {
    currentTime_ = std::clamp(static_cast<double>(t), 0.0, static_cast<double>(getTotalTime()));
    applyTime(currentTime_);
}

void ActionObject::applyTime(double t) const {
    // Seconds become a fractional frame index: 0.25 seconds at a unit time of 0.1 is frame 2.5,
    // halfway between indices 2 and 3.
    const float frame = static_cast<float>(t / unitTime_);
    for (const auto& node : nodes_) {
        node->applyFrame(frame);
    }
}

void ActionObject::advance(float dt) {
    if (paused_) {
        return;
    }
    const double total = getTotalTime();
    currentTime_ += dt;
    // A hundred steps of 0.01f add up to about 0.99999998. The slack lets that count as the end of
    // a 1 second timeline, which would otherwise need one more step.
    if (currentTime_ + kEndSlack < total) {
        applyTime(currentTime_);
        return;
    }
    if (loop_) {
        // Carries the overshoot into the next round: with a total of 1 second, 1.05 becomes 0.05.
        // A total of zero is kept away from fmod, which would give NaN.
        currentTime_ = total > 0.0 ? std::fmod(currentTime_, total) : 0.0;
        // A time that reached the end only through the slack passes fmod unchanged. Setting it to
        // 0 wraps it now instead of showing the last frame and wrapping a step later.
        if (currentTime_ + kEndSlack >= total) {
            currentTime_ = 0.0;
        }
        applyTime(currentTime_);
        return;
    }
    // Drops any overshoot, so the nodes end exactly on the last keyframe and getCurrentTime()
    // equals the total time.
    currentTime_ = total;
    applyTime(total);
    // Let go of the run before the callback, which may well play this timeline again.
    TimelineAction* action = running_;
    running_ = nullptr;
    action->finish();
    // Moved into a local because a play() inside the callback sets endCallback_ anew, and the
    // callback that is running must outlive that.
    RefPtr<CallFunc> callback = std::move(endCallback_);
    if (callback) {
        // Driven by hand rather than through runAction(), so that it runs within this same step.
        callback->startWithTarget(root_.get());
        callback->update(1.0f);
    }
}

// ---- ActionManagerEx ----

namespace {
ActionManagerEx* instance = nullptr;
}

ActionManagerEx* ActionManagerEx::getInstance() {
    if (!instance) {
        instance = new ActionManagerEx();
    }
    return instance;
}

void ActionManagerEx::destroyInstance() {
    ActionManagerEx* dying = instance;
    // Cleared before the delete, so that code reached from the destructor cannot get the dying
    // manager through getInstance().
    instance = nullptr;
    delete dying;
}

ActionManagerEx::~ActionManagerEx() { releaseActions(); }

void ActionManagerEx::releaseActions() {
    // Stopping runs no callbacks, but a node's teardown might still reach back in here.
    auto files = std::move(files_);
    // A moved-from map is valid but its contents are unspecified, so it is emptied explicitly.
    files_.clear();
    aliases_.clear();
    for (auto& entry : files) {
        for (const RefPtr<ActionObject>& object : entry.second) {
            object->stop();
        }
    }
}

// Tries the path the name resolves to now, then the path it had when it was read. The result
// points into files_ and is valid only until that file is read again or the actions are released.
const std::vector<RefPtr<ActionObject>>* ActionManagerEx::find(const std::string& file) const {
    auto it = files_.find(keyFor(file));
    if (it == files_.end()) {
        auto alias = aliases_.find(file);
        if (alias == aliases_.end()) {
            return nullptr;
        }
        it = files_.find(alias->second);
        // An alias outlives its timelines when a later read of the file brings none, so its key
        // may lead nowhere.
        if (it == files_.end()) {
            return nullptr;
        }
    }
    return &it->second;
}

// When names repeat within a file, the first in file order is returned; getActions() lists them
// all.
ActionObject* ActionManagerEx::getActionByName(const std::string& file, const std::string& name) const {
    if (const auto* actions = find(file)) {
        for (const RefPtr<ActionObject>& object : *actions) {
            if (object->getName() == name) {
                return object.get();
            }
        }
    }
    return nullptr;
}

ActionObject* ActionManagerEx::playActionByName(const std::string& file, const std::string& name) {
    return playActionByName(file, name, nullptr);
}

ActionObject* ActionManagerEx::playActionByName(const std::string& file, const std::string& name,
                                                CallFunc* end) {
    ActionObject* object = getActionByName(file, name);
    if (object) {
        object->play(end);
    }
    return object;
}

// The returned pointer tells that the timeline exists, not that it was playing.
ActionObject* ActionManagerEx::stopActionByName(const std::string& file, const std::string& name) {
    ActionObject* object = getActionByName(file, name);
    if (object) {
        object->stop();
    }
    return object;
}

std::vector<ActionObject*> ActionManagerEx::getActions(const std::string& file) const {
    std::vector<ActionObject*> result;
    if (const auto* actions = find(file)) {
        for (const RefPtr<ActionObject>& object : *actions) {
            result.push_back(object.get());
        }
    }
    return result;
}

void ActionManagerEx::initWithDictionary(const std::string& file, const rapidjson::Value* animation,
                                         Node* root, const std::unordered_map<int, Node*>& nodesByActionTag) {
    const std::string key = keyFor(file);
    // The previous instance's timelines leave the registry; playing ones finish on their own.
    files_.erase(key);
    // Read after the erase, so a file that has lost its action list ends up without timelines
    // rather than with the old ones.
    const rapidjson::Value* actionList = LayoutOptions(animation).getArray("actionlist");
    if (!actionList) {
        return;
    }
    // These properties each read one float into value[0]; colour and visibility need their own
    // handling further down.
    static const struct {
        const char* name;
        ActionNode::Property property;
    } kScalars[] = {
        {"positionx", ActionNode::X},    {"positiony", ActionNode::Y},       {"scalex", ActionNode::SCALE_X},
        {"scaley", ActionNode::SCALE_Y}, {"rotation", ActionNode::ROTATION}, {"opacity", ActionNode::OPACITY},
    };
    std::vector<RefPtr<ActionObject>> actions;
    for (const rapidjson::Value& entryValue : actionList->GetArray()) {
        const LayoutOptions entry(&entryValue);
        if (!entry.raw()) {
            continue;
        }
        const std::string name = entry.getString("name");
        RefPtr<ActionObject> object(ActionObject::create(name, entry.getFloat("unittime", kDefaultUnitTime),
                                                         entry.getBool("loop"), root));
        if (const rapidjson::Value* nodeList = entry.getArray("actionnodelist")) {
            for (const rapidjson::Value& nodeValue : nodeList->GetArray()) {
                const LayoutOptions nodeEntry(&nodeValue);
                const rapidjson::Value* frames = nodeEntry.getArray("actionframelist");
                if (!frames) {
                    continue;
                }
                const int tag = nodeEntry.getInt("ActionTag");
                auto found = nodesByActionTag.find(tag);
                Node* node = found == nodesByActionTag.end() ? nullptr : found->second;
                // The keyframes are still read, because they lengthen the timeline and so keep its
                // duration right for the other nodes. The ActionNode itself is dropped after the
                // loop.
                if (!node) {
                    log("ActionManagerEx: timeline \"%s\" of %s animates action tag %d, which no widget has",
                        name.c_str(), file.c_str(), tag);
                }
                auto actionNode = std::make_unique<ActionNode>(tag, node);
                for (const rapidjson::Value& frameValue : frames->GetArray()) {
                    const LayoutOptions frame(&frameValue);
                    ActionNode::Key key;
                    key.frame = frame.getFloat("frameid", -1.0f);
                    // Skips a keyframe whose index is missing or negative; written as a negation,
                    // the test also rejects NaN, which would break the order of the tracks.
                    if (!(key.frame >= 0.0f)) {
                        continue;
                    }
                    // Counts even for a keyframe that carries no property: an empty one at index
                    // 30 holds the final pose until 3 seconds at a unit time of 0.1.
                    object->extendToFrame(key.frame);
                    key.tween = readTween(frame, file);
                    for (const auto& scalar : kScalars) {
                        if (frame.has(scalar.name)) {
                            ActionNode::Key k = key;
                            k.value[0] = frame.getFloat(scalar.name);
                            actionNode->addKey(scalar.property, k);
                        }
                    }
                    // One channel is enough to make a colour key, and the missing ones count as
                    // full: "colorr" of 0 alone gives (0, 255, 255).
                    if (frame.has("colorr") || frame.has("colorg") || frame.has("colorb")) {
                        ActionNode::Key k = key;
                        k.value[0] = frame.getFloat("colorr", 255.0f);
                        k.value[1] = frame.getFloat("colorg", 255.0f);
                        k.value[2] = frame.getFloat("colorb", 255.0f);
                        actionNode->addKey(ActionNode::COLOR, k);
                    }
                    if (frame.has("visible")) {
                        ActionNode::Key k = key;
                        k.value[0] = frame.getBool("visible", true) ? 1.0f : 0.0f;
                        actionNode->addKey(ActionNode::VISIBLE, k);
                    }
                }
                if (node) {
                    object->addActionNode(std::move(actionNode));
                }
            }
        }
        actions.push_back(object);
    }
    // Files without timelines get no entry, so getFileCount() does not count them.
    if (!actions.empty()) {
        files_[key] = std::move(actions);
        aliases_[file] = key;
    }
}

}  // namespace ui
}  // namespace engine
