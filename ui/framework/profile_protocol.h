#pragma once

// What other screens call on the player-profile screen (the unit of tag 509), which lives above
// the framework. Callers skip the call while the unit there is not one of these.
class ProfileProtocol {
public:
    virtual ~ProfileProtocol() = default;
    // Opens the profile: kind 0 with id 0 is the player's own.
    virtual void openUIByType(int kind, int playerId) = 0;
};
