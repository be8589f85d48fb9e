#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {
class ClippingNode;
class Node;
class Sprite;
namespace ui {
class Widget;
}  // namespace ui
}  // namespace engine
class UITypesettingScrollView;

// What the social screens share: round photo holders, row-flow views, entries looked up again by a
// row's tag, the own id, and the Facebook gate.
namespace social {

// Photos are this many pixels high.
constexpr float kPhotoHeight = 160.0f;

// Puts a clipping node named `name` in the mask's place (its parent, z-order and position), with a
// sprite of the mask's picture as the stencil (alpha threshold 0.05, not inverted), and in it a
// sprite "Photo" at the mask's position scaled to the mask's height / 160. The mask is hidden.
// Null for a null mask or one without a parent.
engine::ClippingNode* switchToClipNode(engine::ui::Widget* mask, const std::string& name = "ClipNode");
// The "Photo" sprite of a holder made above; null otherwise.
engine::Sprite* photoOf(engine::Node* holder);

// A row-flow scroll view in the place of `view`: its name, size, anchor, position, z-order and
// direction. `view` is removed. Null for a null view or one without a parent.
UITypesettingScrollView* replaceWithRowView(engine::ui::Widget* view);

// The entry under a row's tag in a fresh copy of a list; none when the tag is outside it (the list
// has shrunk since the row was built).
template <typename T>
std::optional<T> entryAt(const std::vector<T>& list, int tag) {
    if (tag < 0 || static_cast<size_t>(tag) >= list.size()) {
        return std::nullopt;
    }
    return list[static_cast<size_t>(tag)];
}

// The player's own id as a number; 0 when it is none.
int ownPlayerId();

// True for a Facebook player (login type 2); otherwise opens the Facebook-connect offer (tag 29)
// and refuses.
bool requireFacebook();

// Queues a toast of a string-table text.
void toast(int stringId);

// A row's photo: asks the photo manager only when the player or the address has changed, so the
// continuous refresh of a list does not pile up sprites waiting for one download.
class PhotoSlot {
public:
    void attach(engine::Sprite* photo);
    void show(int playerId, const std::string& url);
    engine::Sprite* sprite() const { return _photo; }

private:
    engine::Sprite* _photo = nullptr;  // owned by its holder
    bool _shown = false;
    int _playerId = 0;
    std::string _url;
};

}  // namespace social
