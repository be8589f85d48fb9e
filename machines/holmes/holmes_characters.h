#pragma once

#include <functional>

class CustomSpAnim;
namespace engine {
namespace ui {
class Widget;
}
}  // namespace engine

enum EHolmesSceneAnim : int {
    HOLMES_IDLE = 0,
    HOLMES_WIN = 1,
    HOLMES_TALK = 2,
    WATSON_IDLE = 3,
    WATSON_LOOK = 4,
    WATSON_WINK = 5,
    WATSON_TALK = 6,
};

// Holmes and Watson, as the machine and its pick game both show them: each in its holder, which
// takes the touches that make him talk, and one of them talking keeps the other quiet.
class HolmesCharacters {
public:
    static constexpr const char* kHolmesSkeleton = "UISlot_DL_Machine0011_Holmes/Spine/sherlock_obj_sp_holmes";
    static constexpr const char* kWatsonSkeleton = "UISlot_DL_Machine0011_Holmes/Spine/sherlock_obj_sp_watson";
    static constexpr int kHolmesTalkEffect = 11022;
    static constexpr int kWatsonTalkEffect = 11023;
    enum ECharacter { HOLMES = 1, WATSON = 2 };

    // Both built into their holders (a missing holder or file leaves that one out); the end of a
    // touch on a holder calls `onTouch` with the character.
    void build(engine::ui::Widget* holmesHolder, engine::ui::Widget* watsonHolder,
               const std::function<void(int character)>& onTouch);
    // The nodes went with their layout.
    void drop() { _holmes = _watson = nullptr; }

    void performSceneAnim(int anim);
    // A touch: Holmes talks, or Watson does.
    void talk(int character) { performSceneAnim(character == HOLMES ? HOLMES_TALK : WATSON_TALK); }

    CustomSpAnim* holmes() const { return _holmes; }
    CustomSpAnim* watson() const { return _watson; }

private:
    bool anyoneTalks() const;

    CustomSpAnim* _holmes = nullptr;
    CustomSpAnim* _watson = nullptr;
};
