#pragma once

#include <string>
#include <vector>

#include "engine/ui/widget.h"

namespace engine {
namespace ui {

// One piece of a rich text: its tag, and the colour and opacity its renderer gets.
class RichElement : public Ref {
public:
    enum class Type { TEXT, IMAGE, CUSTOM, NEWLINE };

    RichElement() = default;
    bool init(int tag, const Color3B& color, uint8_t opacity);
    Type getType() const { return type_; }
    int getTag() const { return tag_; }
    const Color3B& getColor() const { return color_; }
    uint8_t getOpacity() const { return opacity_; }

protected:
    Type type_ = Type::TEXT;
    int tag_ = 0;
    Color3B color_;
    uint8_t opacity_ = 255;
};

class RichElementText : public RichElement {
public:
    static RichElementText* create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                   const std::string& fontName, float fontSize);
    bool init(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
              const std::string& fontName, float fontSize);
    const std::string& getText() const { return text_; }
    const std::string& getFontName() const { return fontName_; }
    float getFontSize() const { return fontSize_; }

private:
    std::string text_;
    std::string fontName_;
    float fontSize_ = 0.0f;
};

class RichElementImage : public RichElement {
public:
    // A file (LOCAL) or a sprite frame (PLIST); a missing one is logged and shows nothing.
    static RichElementImage* create(int tag, const Color3B& color, uint8_t opacity,
                                    const std::string& filePath, TextureResType type = TextureResType::LOCAL);
    bool init(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath,
              TextureResType type);
    const std::string& getFilePath() const { return filePath_; }
    TextureResType getTextureResType() const { return resType_; }

private:
    std::string filePath_;
    TextureResType resType_ = TextureResType::LOCAL;
};

// Holds a reference to its node, which the rich text places (and colours) as it is.
class RichElementCustomNode : public RichElement {
public:
    static RichElementCustomNode* create(int tag, const Color3B& color, uint8_t opacity, Node* customNode);
    bool init(int tag, const Color3B& color, uint8_t opacity, Node* customNode);
    Node* getCustomNode() const { return node_.get(); }

private:
    RefPtr<Node> node_;
};

class RichElementNewLine : public RichElement {
public:
    static RichElementNewLine* create(int tag, const Color3B& color, uint8_t opacity);
    bool init(int tag, const Color3B& color, uint8_t opacity);
};

// Text, images and nodes set in lines, laid out again at once after every change.
//
// Lines: elements follow one another from the left. While the rich text wraps
// (ignoreContentAdaptWithSize(false) with a width w > 0), a text that does not fit in what is left
// of the line breaks after its last space that fits (that space is dropped) and goes on on the
// next line; a word that does not fit goes to the next line whole, or, on a line of its own,
// breaks between characters (a line takes one character at least). An image or node that does not
// fit starts a new line unless it is first on its line. A new-line element, or '\n' in a text,
// ends the line. Texts are measured by the text metric in their own font and size.
//
// Heights: a line is as high as its tallest piece (an empty line is 0 high); pieces sit on the
// bottom of their line; setVerticalSpace puts space between lines. Size: while it ignores its
// content size (the default) the rich text is as wide as its widest line and as high as its lines;
// otherwise it keeps the width and height it is given, a 0 of either taking the lines' measure
// instead (so (w, 0) wraps at w and grows in height). Lines run from the top down.
//
// The pieces are the children of one plain child node (getRenderersContainer): a label per piece
// of text with the element's colour and opacity set on it as node colour (its text colour stays
// white), a sprite per image, and each custom node itself, also coloured. getLines() lists them
// line by line; they stay valid until the next layout.
class RichText : public Widget {
public:
    struct Line {
        float width = 0.0f;
        float height = 0.0f;
        std::vector<Node*> renderers;
    };

    RichText();
    ~RichText() override;
    static RichText* create();
    bool init() override;

    void pushBackElement(RichElement* element);
    // An index past the end appends; a negative one inserts at the front.
    void insertElement(RichElement* element, int index);
    void removeElement(int index);
    void removeElement(RichElement* element);
    std::size_t getElementCount() const { return elements_.size(); }
    RichElement* getElement(int index) const;

    void setVerticalSpace(float space);
    float getVerticalSpace() const { return verticalSpace_; }
    // Lays the elements out now (every change already does).
    void formatText();

    const std::vector<Line>& getLines() const { return lines_; }
    std::size_t getLineCount() const { return lines_.size(); }
    Node* getRenderersContainer() const { return container_.get(); }

    void ignoreContentAdaptWithSize(bool ignore) override;
    Size getVirtualRendererSize() const override { return naturalSize_; }
    std::string getDescription() const override { return "RichText"; }

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    bool hasRendererSize() const override { return true; }
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    void addPiece(Node* node, float wrapWidth);
    void addText(const RichElementText* element, float wrapWidth);
    void newLine();

    std::vector<RefPtr<RichElement>> elements_;
    RefPtr<Node> container_;
    std::vector<Line> lines_;
    Size naturalSize_;
    float verticalSpace_ = 0.0f;
    bool formatting_ = false;
};

}  // namespace ui
}  // namespace engine
