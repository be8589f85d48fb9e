#pragma once

#include <vector>

namespace engine {
namespace ui {
class RichText;
class Text;
}  // namespace ui
}  // namespace engine

// Multi-line text made of string-table texts with coloured parts, in place of a text label.
class CustomRichText {
public:
    // Puts a rich text that wraps at `width` where the label is (its position, anchor, parent and
    // z order) and hides the label. Each string-table text of `ids` in turn (a missing one adds
    // nothing) ends with a line break; its parts take the label's font, and its colour up to the
    // first marker. "%R", "%G" and "%W" colour what follows them red, green or white up to the
    // next "%"; what follows any other marker is dropped. Returns the rich text, or null for a
    // null label.
    static engine::ui::RichText* setCustomRichText(engine::ui::Text* label, float width,
                                                   const std::vector<int>& ids);
};
