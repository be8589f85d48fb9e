#pragma once

#include <rapidjson/fwd.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/actions/actions_instant.h"
#include "engine/base/ref.h"
#include "engine/scene/node.h"

namespace engine {
namespace ui {

class TimelineAction;

// One node's keyframes in a timeline. Each property is a track of its own made of the keyframes
// that carry it: a keyframe without, say, "opacity" leaves the opacity to the keyframes around it,
// and a property that no keyframe of the node carries is never touched.
class ActionNode {
public:
    enum Property { X, Y, SCALE_X, SCALE_Y, ROTATION, OPACITY, COLOR, VISIBLE, PROPERTY_COUNT };
    // A keyframe of one track: its frame index, value (three channels for the colour) and the
    // curve from it to the next keyframe of the track (an index into the curves of tweenByName).
    struct Key {
        float frame = 0.0f;
        float value[3] = {0.0f, 0.0f, 0.0f};
        int tween = 0;
    };

    ActionNode(int actionTag, Node* node);

    int getActionTag() const { return actionTag_; }
    Node* getNode() const { return node_.get(); }
    // Keys may come in any order.
    void addKey(Property property, const Key& key);
    bool hasTrack(Property property) const { return !tracks_[property].empty(); }
    // Sets the node to its state at the frame index (fractional between keyframes).
    void applyFrame(float frame) const;

    // The curve of a name ("linear", "sineEaseIn", ... "bounceEaseInOut", any case), or -1.
    static int tweenByName(const std::string& name);
    static float ease(int tween, float t);

private:
    int actionTag_;
    RefPtr<Node> node_;
    std::vector<Key> tracks_[PROPERTY_COUNT];
};

// A named timeline of a layout file: keyframes at frame indices, the unit time in seconds per
// index.
//
// Time runs from 0 to the total time, the last keyframe's index times the unit time. play() shows
// time 0 at once, and every later frame of the director adds its dt: a timeline of total time T
// played at frames of dt ends in the (T / dt)-th frame after play(), where the nodes show the last
// keyframe, the end callback (if any) runs once and isPlaying() turns false. A looping timeline
// wraps its time round instead and never ends. Before a track's first keyframe the property holds
// that keyframe's value and after its last keyframe the last one, so the state shown at a time
// never depends on what was shown before.
//
// The timeline runs as an action on the root widget of the layout instance it is bound to: it
// pauses while that widget is not in the running scene, and stops for good when the widget is
// cleaned up (removed with cleanup). A playing timeline keeps itself alive until it ends or stops;
// a timeline keeps references to its root and to the nodes it animates.
class ActionObject : public Ref {
public:
    static ActionObject* create(const std::string& name, float unitTime, bool loop, Node* root);
    ~ActionObject() override;

    const std::string& getName() const { return name_; }
    void setLoop(bool loop) { loop_ = loop; }
    bool getLoop() const { return loop_; }
    // Ignored unless positive.
    void setUnitTime(float unitTime);
    float getUnitTime() const { return unitTime_; }
    float getTotalTime() const { return lastFrame_ * unitTime_; }
    float getCurrentTime() const { return static_cast<float>(currentTime_); }
    Node* getRootNode() const { return root_.get(); }

    // From time 0, restarting a timeline that plays. The end callback runs once when a
    // non-looping play ends (never on stop()); play() without one drops an earlier one.
    void play();
    void play(CallFunc* end);
    // Leaves the nodes as they are.
    void stop();
    // Keeps the time; isPlaying() is false while paused.
    void pause();
    void resume();
    bool isPlaying() const { return running_ != nullptr && !paused_; }
    bool isPaused() const { return running_ != nullptr && paused_; }
    // Sets every node to its state at t (clamped to 0..total time) and makes t the current time;
    // a playing timeline goes on from there. 0 holds the first frame.
    void updateToFrameByTime(float t);

    void addActionNode(std::unique_ptr<ActionNode> node);
    const std::vector<std::unique_ptr<ActionNode>>& getActionNodes() const { return nodes_; }
    // Widens the timeline to a frame index (keyframes of nodes that were not found count too).
    void extendToFrame(float frame);

private:
    friend class TimelineAction;
    ActionObject(const std::string& name, float unitTime, bool loop, Node* root);
    void advance(float dt);
    void applyTime(double t) const;

    std::string name_;
    float unitTime_;
    bool loop_;
    float lastFrame_ = 0.0f;
    RefPtr<Node> root_;
    std::vector<std::unique_ptr<ActionNode>> nodes_;
    double currentTime_ = 0.0;
    bool paused_ = false;
    TimelineAction* running_ = nullptr;
    RefPtr<CallFunc> endCallback_;
};

// The timelines of every layout file read, by file and name.
//
// A file is known by its full path through the search paths, so "GUI/X/Y.ExportJson" and
// "X/Y.ExportJson" that resolve to the same file share their timelines. Each read of a file binds
// the file's timelines anew to the instance just read: with a layout loaded once per list row,
// the registry holds the timelines of the row loaded last. Timelines fetched before keep their own
// instance.
class ActionManagerEx {
public:
    static ActionManagerEx* getInstance();
    // Stops and drops every timeline.
    static void destroyInstance();

    // Null when the file has no timeline of that name (or was never read).
    ActionObject* getActionByName(const std::string& file, const std::string& name) const;
    ActionObject* playActionByName(const std::string& file, const std::string& name);
    ActionObject* playActionByName(const std::string& file, const std::string& name, CallFunc* end);
    ActionObject* stopActionByName(const std::string& file, const std::string& name);
    // Stops and drops the timelines of every file.
    void releaseActions();

    // From the layout reader: the "animation" object of the file as written (null when it has
    // none), the root of the instance just read and its nodes by action tag.
    void initWithDictionary(const std::string& file, const rapidjson::Value* animation, Node* root,
                            const std::unordered_map<int, Node*>& nodesByActionTag);

    // Files that have timelines, and a file's timelines in file order.
    std::size_t getFileCount() const { return files_.size(); }
    std::vector<ActionObject*> getActions(const std::string& file) const;

private:
    ActionManagerEx() = default;
    ~ActionManagerEx();
    const std::vector<RefPtr<ActionObject>>* find(const std::string& file) const;

    std::unordered_map<std::string, std::vector<RefPtr<ActionObject>>> files_;
    // Names as written at reading time, for lookups after the search paths change.
    std::unordered_map<std::string, std::string> aliases_;
};

}  // namespace ui
}  // namespace engine
