/*
 * Turns string-table texts into one wrapping rich text that takes a label's place on screen.
 * splitByMarkers cuts each text into coloured pieces, and setCustomRichText makes a text node of
 * each piece that is not empty and closes each text with a line break. The label supplies font,
 * plain colour and placement; it stays in its parent, hidden.
 */
#include "ui/framework/custom_rich_text.h"

#include <algorithm>
#include <string>

#include "core/tables/external_table.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {

struct Piece {
    std::string text;
    Color3B color;
};

// The parts of one text by its colour markers; dropped parts are left out.
std::vector<Piece> splitByMarkers(const std::string& text, const Color3B& plain) {
    // "Win %R50%W coins" gives "Win " in the plain colour, "50" in red and " coins" in white.
    std::vector<Piece> pieces;
    std::size_t marker = text.find('%');
    // Without a marker find returns npos, the largest value, so this holds and substr takes the
    // whole text. A text that begins with a marker has no plain piece.
    if (marker > 0) {
        pieces.push_back({text.substr(0, marker), plain});
    }
    while (marker != std::string::npos) {
        const char kind = marker + 1 < text.size() ? text[marker + 1] : '\0';
        // Held to the text's length: a "%" as last character would otherwise start substr past the
        // end, which throws.
        const std::size_t start = std::min(marker + 2, text.size());
        const std::size_t next = text.find('%', start);
        const std::string part =
            text.substr(start, next == std::string::npos ? std::string::npos : next - start);
        switch (kind) {
            case 'R':
                pieces.push_back({part, Color3B(255, 0, 0)});
                break;
            case 'G':
                pieces.push_back({part, Color3B(0, 255, 0)});
                break;
            case 'W':
                pieces.push_back({part, Color3B(255, 255, 255)});
                break;
            // There is no way to write a literal "%": "50% off" keeps only "50".
            default:
                break;
        }
        marker = next;
    }
    return pieces;
}

}  // namespace

ui::RichText* CustomRichText::setCustomRichText(ui::Text* label, float width, const std::vector<int>& ids) {
    if (label == nullptr) {
        return nullptr;
    }
    ui::RichText* rich = ui::RichText::create();
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize(Size(width, 0.0f));
    const float fontSize = label->getFontSize();
    const std::string& fontName = label->getFontName();
    const Color3B plain = label->getColor();

    // One counter for pieces and line breaks, so no two elements share a tag.
    int tag = 0;
    for (int id : ids) {
        const StringData* row = ExternalTable<StringData>::getRecordByID(id);
        if (row == nullptr) {
            continue;
        }
        for (const Piece& piece : splitByMarkers(row->Text, plain)) {
            // Empty pieces come from an empty text or from markers with nothing between them, as
            // in "%R%G". A row with empty text still gets its line break below, and so leaves a
            // blank line.
            if (piece.text.empty()) {
                continue;
            }
            ui::Text* part = ui::Text::create(piece.text, fontName, fontSize);
            // As wide as its words, wrapping only when it alone is wider than the rich text: a
            // text area of the full width on every part would give each part a line of its own.
            if (width > 0.0f && part->getContentSize().width > width) {
                part->setTextAreaSize(Size(width, 0.0f));
            }
            rich->pushBackElement(ui::RichElementCustomNode::create(++tag, piece.color, 255, part));
        }
        rich->pushBackElement(ui::RichElementNewLine::create(++tag, plain, 255));
    }

    rich->setAnchorPoint(label->getAnchorPoint());
    rich->setPosition(label->getPosition());
    // For a label without a parent the rich text is returned unattached.
    if (Node* parent = label->getParent()) {
        parent->addChild(rich, label->getLocalZOrder());
    }
    label->setVisible(false);
    return rich;
}
