/*
 * Flows a list of text, image, custom node and line break elements into lines and places the
 * resulting nodes in one container. A change to the elements, spacing or size runs formatText
 * again from the start: it empties the container, fills lines_ through addText and addPiece,
 * measures the lines, then positions them from the top down. Labels and sprites are made anew on
 * each run, while custom nodes are reused. The formatting_ flag keeps size changes made by the
 * layout from starting it again.
 */
#include "engine/ui/rich_text.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/scene/text_metrics.h"
#include "engine/ui/label_widget.h"

namespace engine {
namespace ui {

namespace {

// Slack for the fit tests, so rounding in summed widths doesn't push a piece that fits exactly
// onto the next line.
constexpr float kFitEpsilon = 0.001f;

// The room a node takes on its line. Scale signs are dropped, so a mirrored node still has a
// positive width and height.
Size footprint(const Node* node) {
    const Size& size = node->getContentSize();
    return Size(size.width * std::fabs(node->getScaleX()), size.height * std::fabs(node->getScaleY()));
}

void tint(Node* node, const RichElement* element) {
    node->setColor(element->getColor());
    node->setOpacity(element->getOpacity());
}

}  // namespace

// ---- elements ----

bool RichElement::init(int tag, const Color3B& color, uint8_t opacity) {
    tag_ = tag;
    color_ = color;
    opacity_ = opacity;
    return true;
}

RichElementText* RichElementText::create(int tag, const Color3B& color, uint8_t opacity,
                                         const std::string& text, const std::string& fontName,
                                         float fontSize) {
    return createWith<RichElementText>(tag, color, opacity, text, fontName, fontSize);
}

bool RichElementText::init(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                           const std::string& fontName, float fontSize) {
    RichElement::init(tag, color, opacity);
    // formatText chooses its static_cast by type_, so the type set in an init must match the
    // class.
    type_ = Type::TEXT;
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    return true;
}

RichElementImage* RichElementImage::create(int tag, const Color3B& color, uint8_t opacity,
                                           const std::string& filePath, TextureResType type) {
    return createWith<RichElementImage>(tag, color, opacity, filePath, type);
}

bool RichElementImage::init(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath,
                            TextureResType type) {
    RichElement::init(tag, color, opacity);
    type_ = Type::IMAGE;
    filePath_ = filePath;
    resType_ = type;
    return true;
}

RichElementCustomNode* RichElementCustomNode::create(int tag, const Color3B& color, uint8_t opacity,
                                                     Node* customNode) {
    return createWith<RichElementCustomNode>(tag, color, opacity, customNode);
}

bool RichElementCustomNode::init(int tag, const Color3B& color, uint8_t opacity, Node* customNode) {
    RichElement::init(tag, color, opacity);
    type_ = Type::CUSTOM;
    node_ = customNode;
    return true;
}

RichElementNewLine* RichElementNewLine::create(int tag, const Color3B& color, uint8_t opacity) {
    return createWith<RichElementNewLine>(tag, color, opacity);
}

bool RichElementNewLine::init(int tag, const Color3B& color, uint8_t opacity) {
    RichElement::init(tag, color, opacity);
    type_ = Type::NEWLINE;
    return true;
}

// ---- RichText ----

RichText::RichText() = default;
RichText::~RichText() = default;

RichText* RichText::create() { return createWith<RichText>(); }

bool RichText::init() {
    Widget::init();
    // Begins unwrapped and sized to its content. Calling Widget's version sets this without the
    // layout that this class's override would run.
    Widget::ignoreContentAdaptWithSize(true);
    return true;
}

void RichText::initRenderer() {
    container_ = Node::create();
    container_->setAnchorPoint(Vec2::zero());
    Widget::addChild(container_.get(), 0);
}

void RichText::pushBackElement(RichElement* element) {
    insertElement(element, static_cast<int>(elements_.size()));
}

// Out-of-range indexes are clamped, so -3 inserts at the front and 99 at the end. Each call lays
// out the whole text again.
void RichText::insertElement(RichElement* element, int index) {
    if (!element) {
        return;
    }
    int at = std::clamp(index, 0, static_cast<int>(elements_.size()));
    elements_.insert(elements_.begin() + at, RefPtr<RichElement>(element));
    formatText();
}

void RichText::removeElement(int index) {
    if (index < 0 || index >= static_cast<int>(elements_.size())) {
        return;
    }
    elements_.erase(elements_.begin() + index);
    formatText();
}

// Takes out the first match; an element that was added twice stays in its other place.
void RichText::removeElement(RichElement* element) {
    auto it = std::find_if(elements_.begin(), elements_.end(),
                           [element](const RefPtr<RichElement>& e) { return e.get() == element; });
    if (it != elements_.end()) {
        removeElement(static_cast<int>(it - elements_.begin()));
    }
}

RichElement* RichText::getElement(int index) const {
    return index >= 0 && index < static_cast<int>(elements_.size())
               ? elements_[static_cast<std::size_t>(index)].get()
               : nullptr;
}

void RichText::setVerticalSpace(float space) {
    verticalSpace_ = space;
    formatText();
}

void RichText::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    formatText();
}

// The layout goes first, because it may still change the size that Widget's handler then works
// with.
void RichText::onSizeChanged() {
    formatText();
    Widget::onSizeChanged();
}

void RichText::newLine() { lines_.emplace_back(); }

// Puts a node at the end of the current line, or on a new one if it doesn't fit: at wrap width
// 100, a line of 70 sends a 40 wide image down. A node wider than the wrap width stays on an empty
// line, since another line would not help. A wrap width of 0 turns wrapping off.
void RichText::addPiece(Node* node, float wrapWidth) {
    Size box = footprint(node);
    if (wrapWidth > 0.0f && lines_.back().width > 0.0f &&
        lines_.back().width + box.width > wrapWidth + kFitEpsilon) {
        newLine();
    }
    Line& line = lines_.back();
    line.renderers.push_back(node);
    line.width += box.width;
    line.height = std::max(line.height, box.height);
    container_->addChild(node);
}

// Splits text into labels, one for each stretch that stays on a line. It works on decoded
// characters, so a cut can't fall inside a UTF-8 sequence.
void RichText::addText(const RichElementText* element, float wrapWidth) {
    const std::u32string text = TextMetrics::decodeUtf8(element->getText());
    const float size = element->getFontSize();
    auto advance = [size](char32_t c) { return TextMetrics::systemAdvance(c, size); };
    auto emit = [&](std::size_t from, std::size_t to) {
        // A break at a space that begins the stretch leaves nothing in front of it, and no empty
        // label is made.
        if (to <= from) {
            return;
        }
        std::string piece = TextMetrics::encodeUtf8(text.substr(from, to - from));
        Label* label = isFontFileName(element->getFontName())
                           ? Label::createWithTTF(piece, element->getFontName(), size)
                           : Label::createWithSystemFont(piece, element->getFontName(), size);
        label->setAnchorPoint(Vec2::zero());
        tint(label, element);
        addPiece(label, 0.0f);  // already made to fit
    };

    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == U'\n') {
            newLine();
            ++pos;
            continue;
        }
        std::size_t end = text.find(U'\n', pos);
        if (end == std::u32string::npos) {
            end = text.size();
        }
        // Text carries on after whatever earlier elements put on this line, so the first stretch
        // may have less room than later ones.
        float room = wrapWidth > 0.0f ? wrapWidth - lines_.back().width : 0.0f;
        float width = 0.0f;
        std::size_t i = pos;
        std::size_t lastSpace = std::u32string::npos;
        while (i < end) {
            float a = advance(text[i]);
            if (wrapWidth > 0.0f && width + a > room + kFitEpsilon) {
                break;
            }
            if (text[i] == U' ') {
                lastSpace = i;
            }
            width += a;
            ++i;
        }
        // Everything up to the end or the next line break fits; a line break is dealt with on the
        // next pass.
        if (i == end) {
            emit(pos, end);
            pos = end;
            continue;
        }
        std::size_t cut;
        std::size_t next;
        // The space at a break is dropped. With characters 10 wide and room for 50, "hello world"
        // stops at the space and gives "hello" and "world"; "ab cdefg" stops at "e", goes back to
        // the space at 2 and gives "ab" and "cdefg".
        if (text[i] == U' ') {
            cut = i;
            next = i + 1;
        } else if (lastSpace != std::u32string::npos) {
            cut = lastSpace;
            next = lastSpace + 1;
        } else if (lines_.back().width > 0.0f) {
            // pos stays put, and the new line has no width, so this branch can't be taken twice in
            // a row for the same word.
            newLine();  // the word tries again on a line of its own
            continue;
        } else {
            // A word too long for a whole line is cut where it stops fitting. At least one
            // character is taken even if it is too wide, or the loop would not advance.
            cut = std::max(i, pos + 1);
            next = cut;
        }
        emit(pos, cut);
        newLine();
        pos = next;
    }
}

void RichText::formatText() {
    // Size changes made further down can lead back here through onSizeChanged, and before
    // initRenderer there is no container to fill.
    if (formatting_ || !container_) {
        return;
    }
    formatting_ = true;
    RefPtr<RichText> keepAlive(this);
    // Custom nodes are kept by their elements; without cleanup their actions survive the relayout.
    container_->removeAllChildrenWithCleanup(false);
    lines_.clear();
    // addPiece and addText use lines_.back(), so there must be a line before the first element.
    newLine();

    const Size& custom = getCustomSize();
    bool ignore = isIgnoreContentAdaptWithSize();
    // Here 0 means no wrapping, which also applies to a custom size without a width.
    float wrapWidth = ignore ? 0.0f : custom.width;
    for (const RefPtr<RichElement>& element : elements_) {
        switch (element->getType()) {
            case RichElement::Type::TEXT:
                addText(static_cast<const RichElementText*>(element.get()), wrapWidth);
                break;
            case RichElement::Type::IMAGE: {
                auto* image = static_cast<const RichElementImage*>(element.get());
                Sprite* sprite = image->getTextureResType() == TextureResType::PLIST
                                     ? Sprite::createWithSpriteFrameName(image->getFilePath())
                                     : Sprite::create(image->getFilePath());
                // An image that yields no sprite is left out and takes no room.
                if (sprite) {
                    sprite->setAnchorPoint(Vec2::zero());
                    tint(sprite, image);
                    addPiece(sprite, wrapWidth);
                }
                break;
            }
            case RichElement::Type::CUSTOM: {
                Node* node = static_cast<const RichElementCustomNode*>(element.get())->getCustomNode();
                // The container was emptied above, so a parent here means the node is in use
                // elsewhere or was already placed in this run, as when one element is listed
                // twice.
                if (node && !node->getParent()) {
                    tint(node, element.get());
                    addPiece(node, wrapWidth);
                }
                break;
            }
            case RichElement::Type::NEWLINE:
                newLine();
                break;
        }
    }

    float widest = 0.0f;
    float total = 0.0f;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        widest = std::max(widest, lines_[i].width);
        // Spacing goes between lines, not before the first: three lines of 20 with spacing 5 make
        // 70.
        total += lines_[i].height + (i > 0 ? verticalSpace_ : 0.0f);
    }
    naturalSize_ = Size(widest, total);
    Size size = naturalSize_;
    // A custom width or height of 0 falls back to the measured one, each on its own.
    if (!ignore) {
        size =
            Size(custom.width > 0.0f ? custom.width : widest, custom.height > 0.0f ? custom.height : total);
    }

    // y grows upwards, so lines are placed downwards from the top edge: the three lines above get
    // bottoms at 50, 25 and 0. A taller custom height leaves its spare room below the text.
    float top = size.height;
    for (Line& line : lines_) {
        float bottom = top - line.height;
        float x = 0.0f;
        for (Node* node : line.renderers) {
            Size box = footprint(node);
            Vec2 anchor = node->isIgnoreAnchorPointForPosition() ? Vec2::zero() : node->getAnchorPoint();
            // Pieces of a line share its bottom edge, and the anchor is added back so that the
            // box, not the anchor point, lands there.
            node->setPosition(Vec2(x + anchor.x * box.width, bottom + anchor.y * box.height));
            x += box.width;
        }
        top = bottom - verticalSpace_;
    }
    container_->setContentSize(size);
    bool resized = getContentSize() != size;
    if (resized) {
        Node::setContentSize(size);
        // Widget's handler is named directly, since this class's override would call formatText
        // again.
        Widget::onSizeChanged();
    }
    formatting_ = false;
}

// ---- clone ----

Widget* RichText::createCloneInstance() { return RichText::create(); }

// Elements go straight into the list so that one layout at the end covers them all.
void RichText::copySpecialProperties(Widget* model) {
    auto* rich = dynamic_cast<RichText*>(model);
    if (!rich) {
        return;
    }
    verticalSpace_ = rich->verticalSpace_;
    for (const RefPtr<RichElement>& element : rich->elements_) {
        if (element->getType() != RichElement::Type::CUSTOM) {
            elements_.push_back(element);  // elements without a node of their own can be shared
            continue;
        }
        // A node has one parent: widgets are copied, other nodes are left out.
        auto* widget =
            dynamic_cast<Widget*>(static_cast<RichElementCustomNode*>(element.get())->getCustomNode());
        // The copy needs an element of its own, because the model's element refers to the model's
        // widget.
        if (widget) {
            elements_.push_back(RefPtr<RichElement>(RichElementCustomNode::create(
                element->getTag(), element->getColor(), element->getOpacity(), widget->clone())));
        }
    }
    formatText();
}

}  // namespace ui
}  // namespace engine
