#pragma once

#include <string>

#include "engine/ui/widget.h"

namespace engine {
namespace ui {

class Scale9Sprite;

struct Margin {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    Margin() = default;
    Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    bool operator==(const Margin& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// How a widget sits in its layout: margins, and the gravity or alignment of the layout's kind.
class LayoutParameter : public Ref {
public:
    enum class Type { NONE, LINEAR, RELATIVE };

    static LayoutParameter* create();
    void setMargin(const Margin& margin) { margin_ = margin; }
    const Margin& getMargin() const { return margin_; }
    Type getLayoutType() const { return type_; }
    // An autoreleased copy.
    LayoutParameter* clone();

protected:
    LayoutParameter() = default;
    virtual LayoutParameter* createCloneInstance();
    virtual void copyProperties(LayoutParameter* model);

    Margin margin_;
    Type type_ = Type::NONE;
};

class LinearLayoutParameter : public LayoutParameter {
public:
    enum class LinearGravity { NONE, LEFT, TOP, RIGHT, BOTTOM, CENTER_VERTICAL, CENTER_HORIZONTAL };

    static LinearLayoutParameter* create();
    void setGravity(LinearGravity gravity) { gravity_ = gravity; }
    LinearGravity getGravity() const { return gravity_; }

protected:
    LinearLayoutParameter() { type_ = Type::LINEAR; }
    LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

private:
    LinearGravity gravity_ = LinearGravity::NONE;
};

class RelativeLayoutParameter : public LayoutParameter {
public:
    enum class RelativeAlign {
        NONE,
        PARENT_TOP_LEFT,
        PARENT_TOP_CENTER_HORIZONTAL,
        PARENT_TOP_RIGHT,
        PARENT_LEFT_CENTER_VERTICAL,
        CENTER_IN_PARENT,
        PARENT_RIGHT_CENTER_VERTICAL,
        PARENT_LEFT_BOTTOM,
        PARENT_BOTTOM_CENTER_HORIZONTAL,
        PARENT_RIGHT_BOTTOM,
        LOCATION_ABOVE_LEFTALIGN,
        LOCATION_ABOVE_CENTER,
        LOCATION_ABOVE_RIGHTALIGN,
        LOCATION_LEFT_OF_TOPALIGN,
        LOCATION_LEFT_OF_CENTER,
        LOCATION_LEFT_OF_BOTTOMALIGN,
        LOCATION_RIGHT_OF_TOPALIGN,
        LOCATION_RIGHT_OF_CENTER,
        LOCATION_RIGHT_OF_BOTTOMALIGN,
        LOCATION_BELOW_LEFTALIGN,
        LOCATION_BELOW_CENTER,
        LOCATION_BELOW_RIGHTALIGN,
    };

    static RelativeLayoutParameter* create();
    void setAlign(RelativeAlign align) { align_ = align; }
    RelativeAlign getAlign() const { return align_; }
    // The sibling the LOCATION_* aligns place this widget next to: the sibling whose relative
    // name (else widget name) this is.
    void setRelativeToWidgetName(const std::string& name) { relativeToWidgetName_ = name; }
    const std::string& getRelativeToWidgetName() const { return relativeToWidgetName_; }
    void setRelativeName(const std::string& name) { relativeName_ = name; }
    const std::string& getRelativeName() const { return relativeName_; }

protected:
    RelativeLayoutParameter() { type_ = Type::RELATIVE; }
    LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

private:
    RelativeAlign align_ = RelativeAlign::NONE;
    std::string relativeToWidgetName_;
    std::string relativeName_;
};

// A panel: a container widget with an optional background colour or image, clipping, and a
// placement of its widget children.
//
// Kinds: ABSOLUTE leaves children where they are put. VERTICAL stacks them from the top down in
// child order (z, then order of adding), each below the previous one's box plus margins, placed
// left, right or centred by a LinearLayoutParameter's gravity (left by default). HORIZONTAL lines
// them up from the left, placed top (default), bottom or centred vertically. RELATIVE places each
// child with a RelativeLayoutParameter against the layout or a named sibling; a child without one
// stays where it is. Placement uses each child's box at its scale; hidden children take their
// place too. It is redone at once when children, sizes, parameters or the kind change.
//
// Clipping, headless: recorded, and descendants take no touch outside the layout (its world box
// for SCISSOR, its turned box for STENCIL). A touch-enabled layout claims and swallows touches on
// its box like any widget, so it blocks what lies behind it; layouts start touch-disabled with
// anchor (0, 0).
class Layout : public Widget {
public:
    enum class Type { ABSOLUTE = 0, VERTICAL = 1, HORIZONTAL = 2, RELATIVE = 3 };
    enum class ClippingType { STENCIL = 0, SCISSOR = 1 };
    enum class BackGroundColorType { NONE = 0, SOLID = 1, GRADIENT = 2 };

    Layout();
    ~Layout() override;
    static Layout* create();
    bool init() override;

    // ---- children (each change lays out again) ----
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;

    // ---- kind ----
    void setLayoutType(Type type);
    Type getLayoutType() const { return layoutType_; }
    // Places the children now.
    void forceDoLayout();
    void requestDoLayout() { forceDoLayout(); }
    // A child's size or layout parameter changed.
    void onChildSizeChanged(Widget* child);

    // ---- clipping ----
    void setClippingEnabled(bool enabled) { clippingEnabled_ = enabled; }
    bool isClippingEnabled() const { return clippingEnabled_; }
    void setClippingType(ClippingType type) { clippingType_ = type; }
    ClippingType getClippingType() const { return clippingType_; }

    // ---- background colour ----
    void setBackGroundColorType(BackGroundColorType type) { colorType_ = type; }
    BackGroundColorType getBackGroundColorType() const { return colorType_; }
    void setBackGroundColor(const Color3B& color) { backGroundColor_ = color; }
    const Color3B& getBackGroundColor() const { return backGroundColor_; }
    void setBackGroundColor(const Color3B& start, const Color3B& end) {
        gradientStart_ = start;
        gradientEnd_ = end;
    }
    const Color3B& getBackGroundStartColor() const { return gradientStart_; }
    const Color3B& getBackGroundEndColor() const { return gradientEnd_; }
    void setBackGroundColorOpacity(uint8_t opacity) { backGroundColorOpacity_ = opacity; }
    uint8_t getBackGroundColorOpacity() const { return backGroundColorOpacity_; }
    void setBackGroundColorVector(const Vec2& vector) { colorVector_ = vector; }
    const Vec2& getBackGroundColorVector() const { return colorVector_; }

    // ---- background image ----
    // A missing picture is logged; the name is kept and the layout keeps its size.
    void setBackGroundImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void removeBackGroundImage();
    const std::string& getBackGroundImageFile() const { return backGroundImageFile_; }
    TextureResType getBackGroundImageResType() const { return backGroundImageType_; }
    bool hasBackGroundImage() const { return !backGroundImageFile_.empty(); }
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return backGroundScale9_; }
    void setBackGroundImageCapInsets(const Rect& capInsets);
    const Rect& getBackGroundImageCapInsets() const { return backGroundCapInsets_; }
    void setBackGroundImageColor(const Color3B& color);
    void setBackGroundImageOpacity(uint8_t opacity);
    // The picture's natural size (zero without one).
    Size getBackGroundImageTextureSize() const;
    // Null until a background image is first set.
    Scale9Sprite* getBackGroundImageRenderer() const { return backGroundImage_; }

    std::string getDescription() const override { return "Layout"; }
    WidgetType getWidgetType() const override { return WidgetType::CONTAINER; }

protected:
    void onSizeChanged() override;
    bool clipsOutPoint(const Vec2& worldPoint) const override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    void doLayout();
    void doLinear(bool vertical);
    void doRelative();
    void updateBackGroundImageSize();

    Type layoutType_ = Type::ABSOLUTE;
    bool clippingEnabled_ = false;
    ClippingType clippingType_ = ClippingType::STENCIL;
    bool layingOut_ = false;

    BackGroundColorType colorType_ = BackGroundColorType::NONE;
    Color3B backGroundColor_ = Color3B(150, 200, 255);
    Color3B gradientStart_ = Color3B(255, 255, 255);
    Color3B gradientEnd_ = Color3B(255, 255, 255);
    uint8_t backGroundColorOpacity_ = 255;
    Vec2 colorVector_ = Vec2(0.0f, -1.0f);

    Scale9Sprite* backGroundImage_ = nullptr;
    std::string backGroundImageFile_;
    TextureResType backGroundImageType_ = TextureResType::LOCAL;
    bool backGroundScale9_ = false;
    Rect backGroundCapInsets_;
};

}  // namespace ui
}  // namespace engine
