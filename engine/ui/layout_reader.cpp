/*
 * Builds a widget tree from a JSON layout file. A file name is resolved to a full path, parsed or
 * taken from a small cache of recent documents, and its widget tree object is walked recursively.
 * Each entry's class name picks a registered kind, whose hooks create the node, read its own
 * options, take its children and finish it; options common to nodes and widgets are applied before
 * the kind's own. LayoutOptions wraps one JSON object with typed lookups that fall back on a
 * missing or mistyped value, so a bad option does not stop the read. The nodes met along the way
 * are collected by action tag and handed, with the file's animation object, to ActionManagerEx at
 * the end.
 */
#include "engine/ui/layout_reader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/list_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/page_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/text_field.h"
#include "engine/ui/timeline.h"

namespace engine {
namespace ui {

// ---- LayoutOptions ----

LayoutOptions::LayoutOptions(const rapidjson::Value* object, std::string folder)
    : object_(object && object->IsObject() ? object : nullptr), folder_(std::move(folder)) {}

// The returned pointer leads into the parsed document, so it is good only while that document is
// held. Without an object the result is null, which makes each getter return its fallback.
const rapidjson::Value* LayoutOptions::find(const char* key) const {
    if (!object_) {
        return nullptr;
    }
    auto it = object_->FindMember(key);
    return it == object_->MemberEnd() ? nullptr : &it->value;
}

// Tests presence, not type: a key holding null or a value of the wrong type counts, and the setter
// it guards then gets the getter's fallback.
bool LayoutOptions::has(const char* key) const { return find(key) != nullptr; }

// A fraction is cut towards zero, so 2.9 gives 2 and -2.9 gives -2; a number beyond int goes to
// the nearest limit, so 3000000000 gives 2147483647.
int LayoutOptions::getInt(const char* key, int fallback) const {
    const rapidjson::Value* v = find(key);
    if (!v || !v->IsNumber()) {
        return fallback;
    }
    if (v->IsInt()) {
        return v->GetInt();
    }
    double d = v->GetDouble();
    // NaN has to be caught here because it compares false with both limits and would pass through
    // the clamp unchanged.
    if (std::isnan(d)) {
        return fallback;
    }
    // Converting a double outside the range of int is undefined behaviour, so the clamp must come
    // before the cast. Both limits are exact in a double.
    d = std::clamp(d, static_cast<double>(std::numeric_limits<int>::min()),
                   static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(d);
}

float LayoutOptions::getFloat(const char* key, float fallback) const {
    const rapidjson::Value* v = find(key);
    return v && v->IsNumber() ? static_cast<float>(v->GetDouble()) : fallback;
}

// Numbers are taken as flags too: 0 is false and any other number true. A string such as "true"
// gives the fallback.
bool LayoutOptions::getBool(const char* key, bool fallback) const {
    const rapidjson::Value* v = find(key);
    if (!v) {
        return fallback;
    }
    if (v->IsBool()) {
        return v->GetBool();
    }
    return v->IsNumber() ? v->GetDouble() != 0.0 : fallback;
}

// The length is passed along so that a string with a zero character inside is kept whole.
std::string LayoutOptions::getString(const char* key, const std::string& fallback) const {
    const rapidjson::Value* v = find(key);
    return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : fallback;
}

// Clamps to 0..255 first, then rounds, where getInt truncates: 127.5 gives 128, 300 gives 255 and
// -4 gives 0.
uint8_t LayoutOptions::getByte(const char* key, uint8_t fallback) const {
    const rapidjson::Value* v = find(key);
    if (!v || !v->IsNumber()) {
        return fallback;
    }
    const double d = v->GetDouble();
    return std::isnan(d) ? fallback : static_cast<uint8_t>(std::lround(std::clamp(d, 0.0, 255.0)));
}

// Accepts two shapes: a plain string, which is just a path, or an object with "path" and
// "resourceType", where 1 means PLIST and any other number LOCAL. A missing key or another JSON
// type gives an empty resource, which callers test before loading.
LayoutOptions::Resource LayoutOptions::getResource(const char* key) const {
    Resource resource;
    const rapidjson::Value* v = find(key);
    if (!v) {
        return resource;
    }
    if (v->IsString()) {
        resource.path = v->GetString();
    } else if (v->IsObject()) {
        LayoutOptions data(v);
        resource.path = data.getString("path");
        resource.type = data.getInt("resourceType") == 1 ? TextureResType::PLIST : TextureResType::LOCAL;
    }
    // A local relative path is tried next to the layout file first: with folder "ui/", "bg.png"
    // becomes "ui/bg.png" if that exists and otherwise stays "bg.png" for the loader to look up.
    // PLIST names are left as written.
    if (resource.type == TextureResType::LOCAL && !resource.path.empty() && !folder_.empty() &&
        !FileUtils::isAbsolutePath(resource.path)) {
        std::string beside = folder_ + resource.path;
        if (FileUtils::getInstance()->isFileExist(beside)) {
            resource.path = std::move(beside);
        }
    }
    return resource;
}

// The same four keys serve buttons, image views, loading bars and panel backgrounds, so one
// options object holds one set of insets.
Rect LayoutOptions::getCapInsets() const {
    return Rect(getFloat("capInsetsX"), getFloat("capInsetsY"), getFloat("capInsetsWidth"),
                getFloat("capInsetsHeight"));
}

// The folder goes along so that pictures named in the nested object still resolve beside the
// layout file. A missing key or a non-object gives an empty wrapper, which callers detect through
// raw().
LayoutOptions LayoutOptions::getObject(const char* key) const { return LayoutOptions(find(key), folder_); }

const rapidjson::Value* LayoutOptions::getArray(const char* key) const {
    const rapidjson::Value* v = find(key);
    return v && v->IsArray() ? v : nullptr;
}

// ---- reading ----

namespace {

// Deeper trees are cut there (and logged) rather than risking the stack on a hostile file.
constexpr int kMaxDepth = 64;

GUIReader* instance = nullptr;

// Each channel falls back alone: with a white fallback, an object holding just the green key at 0
// gives (255, 0, 255).
Color3B readColor(const LayoutOptions& o, const char* r, const char* g, const char* b,
                  const Color3B& fallback) {
    return Color3B(o.getByte(r, fallback.r), o.getByte(g, fallback.g), o.getByte(b, fallback.b));
}

bool hasAny(const LayoutOptions& o, const char* a, const char* b, const char* c) {
    return o.has(a) || o.has(b) || o.has(c);
}

// Options every node has.
void readNodeOptions(Node* node, const LayoutOptions& o) {
    // A file may give one side only; the other keeps the node's current value. The anchor and
    // position below work the same way.
    if (o.has("width") || o.has("height")) {
        const Size& size = node->getContentSize();
        node->setContentSize(Size(o.getFloat("width", size.width), o.getFloat("height", size.height)));
    }
    if (o.has("anchorPointX") || o.has("anchorPointY")) {
        const Vec2& anchor = node->getAnchorPoint();
        node->setAnchorPoint(
            Vec2(o.getFloat("anchorPointX", anchor.x), o.getFloat("anchorPointY", anchor.y)));
    }
    if (o.has("x") || o.has("y")) {
        const Vec2& position = node->getPosition();
        node->setPosition(Vec2(o.getFloat("x", position.x), o.getFloat("y", position.y)));
    }
    if (o.has("scaleX")) {
        node->setScaleX(o.getFloat("scaleX"));
    }
    if (o.has("scaleY")) {
        node->setScaleY(o.getFloat("scaleY"));
    }
    if (o.has("rotation")) {
        node->setRotation(o.getFloat("rotation"));
    }
    if (o.has("visible")) {
        node->setVisible(o.getBool("visible", true));
    }
    if (o.has("opacity")) {
        node->setOpacity(o.getByte("opacity"));
    }
    // Channels left out become 255 here whatever the node's present colour, unlike the panel
    // colours, which keep the current channel.
    if (hasAny(o, "colorR", "colorG", "colorB")) {
        node->setColor(readColor(o, "colorR", "colorG", "colorB", Color3B(255, 255, 255)));
    }
    // Set before the node has a parent; readNode reads it back and passes it to addChild, so it
    // decides the order among siblings from the start.
    if (o.has("ZOrder")) {
        node->setLocalZOrder(o.getInt("ZOrder"));
    }
    if (o.has("tag")) {
        node->setTag(o.getInt("tag"));
    }
}

// Type 1 makes a linear parameter and 2 a relative one; for any other value, or none, the margins
// are dropped and the widget's parameter is left alone. This runs before the widget is added to
// its parent, so a layout already sees the parameter when it first places the child.
void readLayoutParameter(Widget* widget, const LayoutOptions& p) {
    const Margin margin(p.getFloat("marginLeft"), p.getFloat("marginTop"), p.getFloat("marginRight"),
                        p.getFloat("marginDown"));
    switch (p.getInt("type")) {
        case 1: {
            LinearLayoutParameter* parameter = LinearLayoutParameter::create();
            // The file stores the enumerator's number, so reordering LinearGravity would change
            // what existing files mean. Clamping keeps the cast on a real enumerator: 9 becomes 6,
            // CENTER_HORIZONTAL.
            parameter->setGravity(static_cast<LinearLayoutParameter::LinearGravity>(
                std::clamp(p.getInt("gravity"), 0,
                           static_cast<int>(LinearLayoutParameter::LinearGravity::CENTER_HORIZONTAL))));
            parameter->setMargin(margin);
            widget->setLayoutParameter(parameter);
            break;
        }
        case 2: {
            RelativeLayoutParameter* parameter = RelativeLayoutParameter::create();
            // Numbers follow the order of RelativeAlign: 5 is CENTER_IN_PARENT, and 10 to 21 are
            // the LOCATION_* values, which also need relativeToName to find their sibling.
            parameter->setAlign(static_cast<RelativeLayoutParameter::RelativeAlign>(std::clamp(
                p.getInt("align"), 0,
                static_cast<int>(RelativeLayoutParameter::RelativeAlign::LOCATION_BELOW_RIGHTALIGN))));
            parameter->setRelativeName(p.getString("relativeName"));
            parameter->setRelativeToWidgetName(p.getString("relativeToName"));
            parameter->setMargin(margin);
            widget->setLayoutParameter(parameter);
            break;
        }
        default:
            break;
    }
}

// Options of the widget base; the size needs the ignore flag first.
void readWidgetOptions(Widget* widget, const LayoutOptions& o) {
    if (o.has("ignoreSize")) {
        widget->ignoreContentAdaptWithSize(o.getBool("ignoreSize"));
    }
    readNodeOptions(widget, o);
    if (o.has("touchAble")) {
        widget->setTouchEnabled(o.getBool("touchAble"));
    }
    if (o.has("actiontag")) {
        widget->setActionTag(o.getInt("actiontag"));
    }
    // The percentages are stored before the type is switched, so they are in place when it becomes
    // PERCENT. The widget has no parent yet; readNode calls updateSizeAndPosition after adding it.
    // The position below follows the same order.
    if (o.has("sizeType")) {
        widget->setSizePercent(Vec2(o.getFloat("sizePercentX"), o.getFloat("sizePercentY")));
        widget->setSizeType(o.getInt("sizeType") == 1 ? Widget::SizeType::PERCENT
                                                      : Widget::SizeType::ABSOLUTE);
    }
    if (o.has("positionType")) {
        widget->setPositionPercent(Vec2(o.getFloat("positionPercentX"), o.getFloat("positionPercentY")));
        widget->setPositionType(o.getInt("positionType") == 1 ? Widget::PositionType::PERCENT
                                                              : Widget::PositionType::ABSOLUTE);
    }
    LayoutOptions parameter = o.getObject("layoutParameter");
    if (parameter.raw()) {
        readLayoutParameter(widget, parameter);
    }
    if (o.has("callbackName")) {
        widget->setCallbackName(o.getString("callbackName"));
    }
    if (o.has("callbackType")) {
        widget->setCallbackType(o.getString("callbackType"));
    }
}

// A nine-slice picture's size, when the file gives one.
void readScale9Size(Widget* widget, const LayoutOptions& o) {
    // Comes after the common options, so a side given here replaces the plain width or height:
    // width 100 with scale9Width 200 asks for 200. A side left out keeps the current size.
    if (o.has("scale9Width") || o.has("scale9Height")) {
        const Size& size = widget->getContentSize();
        widget->setContentSize(
            Size(o.getFloat("scale9Width", size.width), o.getFloat("scale9Height", size.height)));
    }
}

// The numbers are those of Layout::Type, and the clamp must follow if a kind is added: 7 becomes
// 3, RELATIVE, and -1 becomes 0, ABSOLUTE.
Layout::Type layoutTypeOf(const LayoutOptions& o) {
    return static_cast<Layout::Type>(std::clamp(o.getInt("layoutType"), 0, 3));
}

// What every container has: clipping and background.
void readPanelLook(Layout* panel, const LayoutOptions& o) {
    if (o.has("clipAble")) {
        panel->setClippingEnabled(o.getBool("clipAble"));
    }
    if (o.has("clipType")) {
        panel->setClippingType(o.getInt("clipType") == 1 ? Layout::ClippingType::SCISSOR
                                                         : Layout::ClippingType::STENCIL);
    }
    if (o.has("colorType")) {
        panel->setBackGroundColorType(
            static_cast<Layout::BackGroundColorType>(std::clamp(o.getInt("colorType"), 0, 2)));
    }
    // Channels left out keep the panel's own colour: on a Layout with its default (150, 200, 255),
    // a lone bgColorR of 0 gives (0, 200, 255).
    if (hasAny(o, "bgColorR", "bgColorG", "bgColorB")) {
        panel->setBackGroundColor(
            readColor(o, "bgColorR", "bgColorG", "bgColorB", panel->getBackGroundColor()));
    }
    // One setter takes both ends of the gradient, so a file naming one end passes the current
    // colour for the other rather than resetting it.
    if (hasAny(o, "bgStartColorR", "bgStartColorG", "bgStartColorB") ||
        hasAny(o, "bgEndColorR", "bgEndColorG", "bgEndColorB")) {
        panel->setBackGroundColor(
            readColor(o, "bgStartColorR", "bgStartColorG", "bgStartColorB", panel->getBackGroundStartColor()),
            readColor(o, "bgEndColorR", "bgEndColorG", "bgEndColorB", panel->getBackGroundEndColor()));
    }
    if (o.has("bgColorOpacity")) {
        panel->setBackGroundColorOpacity(o.getByte("bgColorOpacity"));
    }
    if (o.has("vectorX") || o.has("vectorY")) {
        const Vec2& vector = panel->getBackGroundColorVector();
        panel->setBackGroundColorVector(
            Vec2(o.getFloat("vectorX", vector.x), o.getFloat("vectorY", vector.y)));
    }
    // The nine-slice flag and the insets are read only along with a picture; without one they are
    // ignored.
    LayoutOptions::Resource image = o.getResource("backGroundImageData");
    if (!image.empty()) {
        panel->setBackGroundImage(image.path, image.type);
        if (o.getBool("backGroundScale9Enable")) {
            panel->setBackGroundImageScale9Enabled(true);
            panel->setBackGroundImageCapInsets(o.getCapInsets());
        }
    }
}

// The kind is set while the panel is still empty; readNode adds the children afterwards, and each
// addChild places them again.
void readPanel(Layout* panel, const LayoutOptions& o) {
    if (o.has("layoutType")) {
        panel->setLayoutType(layoutTypeOf(o));
    }
    readPanelLook(panel, o);
}

void readScrollView(ScrollView* view, const LayoutOptions& o) {
    readPanelLook(view, o);
    // The view's own kind stays absolute; the file's kind is its content's.
    if (o.has("layoutType")) {
        view->setLayoutType(layoutTypeOf(o));
    }
    if (o.has("direction")) {
        view->setDirection(static_cast<ScrollView::Direction>(std::clamp(o.getInt("direction"), 0, 3)));
    }
    if (o.has("bounceEnable")) {
        view->setBounceEnabled(o.getBool("bounceEnable"));
    }
    // A side left out takes the view's size at this point, which readNodeOptions has already set
    // from width and height: a 300 x 200 view with innerHeight 800 asks for an inner size of 300 x
    // 800.
    if (o.has("innerWidth") || o.has("innerHeight")) {
        const Size& size = view->getContentSize();
        view->setInnerContainerSize(
            Size(o.getFloat("innerWidth", size.width), o.getFloat("innerHeight", size.height)));
    }
}

// The list has no items yet at this point. The kind's finish hook refreshes the view once readNode
// has added them.
void readListView(ListView* list, const LayoutOptions& o) {
    readScrollView(list, o);
    if (o.has("gravity")) {
        list->setGravity(static_cast<ListView::Gravity>(std::clamp(o.getInt("gravity"), 0, 5)));
    }
    if (o.has("itemMargin")) {
        list->setItemsMargin(o.getFloat("itemMargin"));
    }
}

// Only the look is read: layoutType, direction and the inner size have no effect on a page view.
void readPageView(PageView* pages, const LayoutOptions& o) { readPanelLook(pages, o); }

void readTextField(TextField* field, const LayoutOptions& o) {
    // An empty name counts as missing, so the field keeps its own font.
    if (!o.getString("fontName").empty()) {
        field->setFontName(o.getString("fontName"));
    }
    if (o.has("fontSize")) {
        field->setFontSize(o.getFloat("fontSize"));
    }
    // One positive side is enough to set an area, the other then being passed as read; if neither
    // is positive, the field's area is not touched.
    const Size area(o.getFloat("areaWidth"), o.getFloat("areaHeight"));
    if (area.width > 0.0f || area.height > 0.0f) {
        field->setTextAreaSize(area);
    }
    if (o.has("hAlignment")) {
        field->setTextHorizontalAlignment(
            static_cast<TextHAlignment>(std::clamp(o.getInt("hAlignment"), 0, 2)));
    }
    if (o.has("vAlignment")) {
        field->setTextVerticalAlignment(
            static_cast<TextVAlignment>(std::clamp(o.getInt("vAlignment"), 0, 2)));
    }
    if (o.has("placeHolder")) {
        field->setPlaceHolder(o.getString("placeHolder"));
    }
    // The limits first: the text is cut to them.
    if (o.has("maxLength")) {
        field->setMaxLength(o.getInt("maxLength"));
    }
    if (o.has("maxLengthEnable")) {
        field->setMaxLengthEnabled(o.getBool("maxLengthEnable"));
    }
    if (o.has("passwordStyleText")) {
        field->setPasswordStyleText(o.getString("passwordStyleText"));
    }
    if (o.has("passwordEnable")) {
        field->setPasswordEnabled(o.getBool("passwordEnable"));
    }
    if (o.has("text")) {
        field->setString(o.getString("text"));
    }
}

// Nine-slice mode is switched on before the pictures load, and the insets and size follow after,
// so the size from the file is the last one applied. The image view and loading bar readers keep
// the same order.
void readButton(Button* button, const LayoutOptions& o) {
    const bool scale9 = o.getBool("scale9Enable");
    if (scale9) {
        button->setScale9Enabled(true);
    }
    // One row for each state ties the option key to the loader it feeds. A state without a picture
    // is skipped, so its loader is not called with an empty path.
    const struct {
        const char* key;
        void (Button::*load)(const std::string&, TextureResType);
    } pictures[] = {
        {"normalData", &Button::loadTextureNormal},
        {"pressedData", &Button::loadTexturePressed},
        {"disabledData", &Button::loadTextureDisabled},
    };
    for (const auto& picture : pictures) {
        LayoutOptions::Resource resource = o.getResource(picture.key);
        if (!resource.empty()) {
            (button->*picture.load)(resource.path, resource.type);
        }
    }
    if (scale9) {
        button->setCapInsets(o.getCapInsets());
        readScale9Size(button, o);
    }
    if (!o.getString("fontName").empty()) {
        button->setTitleFontName(o.getString("fontName"));
    }
    if (o.has("fontSize")) {
        button->setTitleFontSize(o.getFloat("fontSize"));
    }
    if (hasAny(o, "textColorR", "textColorG", "textColorB")) {
        button->setTitleColor(readColor(o, "textColorR", "textColorG", "textColorB", Color3B(255, 255, 255)));
    }
    if (o.has("text")) {
        button->setTitleText(o.getString("text"));
    }
}

void readImageView(ImageView* image, const LayoutOptions& o) {
    const bool scale9 = o.getBool("scale9Enable");
    if (scale9) {
        image->setScale9Enabled(true);
    }
    LayoutOptions::Resource resource = o.getResource("fileNameData");
    if (!resource.empty()) {
        image->loadTexture(resource.path, resource.type);
    }
    if (scale9) {
        image->setCapInsets(o.getCapInsets());
        readScale9Size(image, o);
    }
}

void readText(Text* text, const LayoutOptions& o) {
    if (o.has("touchScaleEnable")) {
        text->setTouchScaleChangeEnabled(o.getBool("touchScaleEnable"));
    }
    if (!o.getString("fontName").empty()) {
        text->setFontName(o.getString("fontName"));
    }
    // Applied after fontName and therefore wins when the file has both. Being a resource, it can
    // resolve to a font beside the layout file, which fontName cannot.
    LayoutOptions::Resource fontFile = o.getResource("fontFile");
    if (!fontFile.empty()) {
        text->setFontName(fontFile.path);
    }
    if (o.has("fontSize")) {
        text->setFontSize(o.getFloat("fontSize"));
    }
    const Size area(o.getFloat("areaWidth"), o.getFloat("areaHeight"));
    if (area.width > 0.0f || area.height > 0.0f) {
        text->setTextAreaSize(area);
    }
    if (o.has("hAlignment")) {
        text->setTextHorizontalAlignment(
            static_cast<TextHAlignment>(std::clamp(o.getInt("hAlignment"), 0, 2)));
    }
    if (o.has("vAlignment")) {
        text->setTextVerticalAlignment(static_cast<TextVAlignment>(std::clamp(o.getInt("vAlignment"), 0, 2)));
    }
    if (o.has("text")) {
        text->setString(o.getString("text"));
    }
}

// The font may come under either of two keys; fontFile is tried only when fileNameData is missing
// or has an empty path. The font is set before the text.
void readTextBMFont(TextBMFont* text, const LayoutOptions& o) {
    LayoutOptions::Resource font = o.getResource("fileNameData");
    if (font.empty()) {
        font = o.getResource("fontFile");
    }
    if (!font.empty()) {
        text->setFntFile(font.path);
    }
    if (o.has("text")) {
        text->setString(o.getString("text"));
    }
}

void readLoadingBar(LoadingBar* bar, const LayoutOptions& o) {
    const bool scale9 = o.getBool("scale9Enable");
    if (scale9) {
        bar->setScale9Enabled(true);
    }
    LayoutOptions::Resource resource = o.getResource("textureData");
    if (!resource.empty()) {
        bar->loadTexture(resource.path, resource.type);
    }
    if (scale9) {
        bar->setCapInsets(o.getCapInsets());
        readScale9Size(bar, o);
    }
    // Only 1 selects RIGHT; any other number gives LEFT.
    if (o.has("direction")) {
        bar->setDirection(o.getInt("direction") == 1 ? LoadingBar::Direction::RIGHT
                                                     : LoadingBar::Direction::LEFT);
    }
    if (o.has("percent")) {
        bar->setPercent(o.getFloat("percent"));
    }
}

void readCheckBox(CheckBox* box, const LayoutOptions& o) {
    const struct {
        const char* key;
        void (CheckBox::*load)(const std::string&, TextureResType);
    } pictures[] = {
        {"backGroundBoxData", &CheckBox::loadTextureBackGround},
        {"backGroundBoxSelectedData", &CheckBox::loadTextureBackGroundSelected},
        {"frontCrossData", &CheckBox::loadTextureFrontCross},
        {"backGroundBoxDisabledData", &CheckBox::loadTextureBackGroundDisabled},
        {"frontCrossDisabledData", &CheckBox::loadTextureFrontCrossDisabled},
    };
    for (const auto& picture : pictures) {
        LayoutOptions::Resource resource = o.getResource(picture.key);
        if (!resource.empty()) {
            (box->*picture.load)(resource.path, resource.type);
        }
    }
    // Read after the pictures, so the box already has its textures when its state is set.
    if (o.has("selectedState")) {
        box->setSelected(o.getBool("selectedState"));
    }
}

// A kind whose node is made by T::create() and whose own options are read by `read`.
template <class T>
GUIReader::WidgetKind kindOf(void (*read)(T*, const LayoutOptions&)) {
    // A null reader leaves readOptions unset, and readNode then applies just the common options.
    // The static_cast in the wrapper does no checking: it relies on the node having come from this
    // same kind's create.
    GUIReader::WidgetKind kind;
    kind.create = []() -> Node* { return T::create(); };
    if (read) {
        kind.readOptions = [read](Node* node, const LayoutOptions& o) { read(static_cast<T*>(node), o); };
    }
    return kind;
}

// Keeps the closing slash so that a path can be appended directly: "ui/main.json" gives "ui/". A
// bare "main.json" gives an empty string, which turns off the lookup beside the file in
// getResource.
std::string folderOf(const std::string& fileName) {
    const std::size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

}  // namespace

// Lives for one widgetFromJsonFile call and is passed by reference down the recursion, so the
// whole tree shares one tag map and logs the depth limit once. The node pointers in the map are
// plain and hold no reference.
struct GUIReader::ReadState {
    std::string fileName;
    std::string folder;
    std::unordered_map<int, Node*> nodesByActionTag;
    bool depthLogged = false;
};

GUIReader* GUIReader::getInstance() {
    if (!instance) {
        instance = new GUIReader();
    }
    return instance;
}

// Clearing the pointer lets the next getInstance build a new reader, which starts with the
// built-in kinds; kinds added by callers must be registered again.
void GUIReader::destroyInstance() {
    delete instance;
    instance = nullptr;
}

// Registering here puts "Panel" in place before the first read, which readNode depends on for
// unknown class names.
GUIReader::GUIReader() { registerBuiltInKinds(); }

void GUIReader::registerBuiltInKinds() {
    // Some classes go under two names, such as Panel and Layout or Label and Text, and a file may
    // use either with the same result.
    registerWidgetKind("Panel", kindOf<Layout>(readPanel));
    registerWidgetKind("Layout", kindOf<Layout>(readPanel));
    registerWidgetKind("Button", kindOf<Button>(readButton));
    registerWidgetKind("ImageView", kindOf<ImageView>(readImageView));
    registerWidgetKind("Label", kindOf<Text>(readText));
    registerWidgetKind("Text", kindOf<Text>(readText));
    registerWidgetKind("LabelBMFont", kindOf<TextBMFont>(readTextBMFont));
    registerWidgetKind("TextBMFont", kindOf<TextBMFont>(readTextBMFont));
    registerWidgetKind("LoadingBar", kindOf<LoadingBar>(readLoadingBar));
    registerWidgetKind("CheckBox", kindOf<CheckBox>(readCheckBox));
    registerWidgetKind("ScrollView", kindOf<ScrollView>(readScrollView));
    WidgetKind list = kindOf<ListView>(readListView);
    list.finish = [](Node* node, const LayoutOptions&) { static_cast<ListView*>(node)->refreshView(); };
    registerWidgetKind("ListView", list);
    registerWidgetKind("PageView", kindOf<PageView>(readPageView));
    registerWidgetKind("TextField", kindOf<TextField>(readTextField));
    // A plain Node has no options beyond the common ones. At the root of a file readNode puts a
    // Widget in its place.
    registerWidgetKind("Node", kindOf<Node>(nullptr));
}

// Registering a name again replaces the earlier kind, built-in ones included. Replacing "Panel"
// also changes what unknown class names turn into.
void GUIReader::registerWidgetKind(const std::string& className, WidgetKind kind) {
    kinds_[className] = std::move(kind);
}

bool GUIReader::isWidgetKindRegistered(const std::string& className) const {
    return kinds_.count(className) != 0;
}

// Resolves the name as widgetFromJsonFile does, so a short name and its full path reach the same
// entry. A file that has not been read gives a default Size.
Size GUIReader::getFileDesignSize(const std::string& fileName) const {
    FileUtils* files = FileUtils::getInstance();
    auto it =
        designSizes_.find(files->isFileExist(fileName) ? files->fullPathForFilename(fileName) : fileName);
    return it == designSizes_.end() ? Size() : it->second;
}

// A least-recently-used cache: the list runs from newest to oldest use and the index maps each
// full path to its list entry, so the two must change together. The shared pointer keeps a
// document alive for its caller after eviction. Returns null if the text does not parse.
GUIReader::ParsedFile GUIReader::parsedFile(const std::string& fileName, const std::string& fullPath) {
    const unsigned long generation = FileUtils::getInstance()->getCacheGeneration();
    // A new generation number from FileUtils makes the stored documents outdated, so all are
    // dropped rather than checked one by one.
    if (generation != cacheGeneration_) {
        cache_.clear();
        cacheIndex_.clear();
        cacheGeneration_ = generation;
    }
    auto found = cacheIndex_.find(fullPath);
    if (found != cacheIndex_.end()) {
        // Moves the entry to the front. Splicing keeps list iterators valid, so the index needs no
        // update and the iterator can still be read on the next line.
        cache_.splice(cache_.begin(), cache_, found->second);
        return found->second->second;
    }

    const std::string text = FileUtils::getInstance()->getStringFromFile(fullPath);
    auto document = std::make_shared<rapidjson::Document>();
    // The iterative parser keeps its state on the heap instead of recursing, so deep nesting
    // cannot exhaust the call stack here; readNode has its own depth limit.
    document->Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    ++parsedFileCount_;
    if (document->HasParseError()) {
        // Not kept: every read of a broken file says so.
        log("GUIReader: %s is not valid JSON (%s at offset %zu)", fileName.c_str(),
            rapidjson::GetParseError_En(document->GetParseError()), document->GetErrorOffset());
        return nullptr;
    }
    cache_.emplace_front(fullPath, std::move(document));
    cacheIndex_[fullPath] = cache_.begin();
    // The new entry is at the front, so the one dropped is the longest unused. The index entry
    // goes first because its key is read from the list's last element.
    if (cache_.size() > kMaxCachedFiles) {
        cacheIndex_.erase(cache_.back().first);
        cache_.pop_back();
    }
    return cache_.front().second;
}

// Returns null if the file is missing, does not parse or has no widget tree object. In each of
// these cases the recorded design sizes and the animation manager are left untouched.
Widget* GUIReader::widgetFromJsonFile(const std::string& fileName) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(fileName)) {
        log("GUIReader: layout file %s not found", fileName.c_str());
        return nullptr;
    }
    const std::string fullPath = files->fullPathForFilename(fileName);
    // Held for the whole read: a reader of a kind may load other files, which can evict this one.
    const ParsedFile document = parsedFile(fileName, fullPath);
    if (!document) {
        return nullptr;
    }
    LayoutOptions root(document.get());
    LayoutOptions tree = root.getObject("widgetTree");
    if (!tree.raw()) {
        log("GUIReader: %s has no widget tree object", fileName.c_str());
        return nullptr;
    }
    designSizes_[fullPath] = Size(root.getFloat("designWidth"), root.getFloat("designHeight"));

    ReadState state;
    state.fileName = fileName;
    state.folder = folderOf(fileName);
    // The static_cast holds because readNode, told that this is the root, replaces anything that
    // is not a Widget.
    auto* widget = static_cast<Widget*>(readNode(*tree.raw(), state, 0, true));

    // Done last, when the whole tree exists and the tag map is full. The call is made for a file
    // without an animation object too, with a null pointer in its place.
    LayoutOptions animation = root.getObject("animation");
    ActionManagerEx::getInstance()->initWithDictionary(fileName, animation.raw(), widget,
                                                       state.nodesByActionTag);
    return widget;
}

// Makes one node and, by recursion, its subtree: create, name, common options, the kind's options,
// children, then the finish hook. A child is therefore complete with its own descendants before
// its parent receives it. Returns null only when no node could be made, and the caller then skips
// that entry.
Node* GUIReader::readNode(const rapidjson::Value& value, ReadState& state, int depth, bool isRoot) {
    LayoutOptions entry(&value, state.folder);
    const std::string className = entry.getString("classname");
    auto kindIt = kinds_.find(className);
    if (kindIt == kinds_.end()) {
        log("GUIReader: %s: unknown widget class \"%s\", read as a Panel", state.fileName.c_str(),
            className.c_str());
        kindIt = kinds_.find("Panel");
    }
    // Copied: a reader of a kind may register kinds.
    const WidgetKind kind = kindIt->second;
    Node* node = kind.create ? kind.create() : nullptr;
    // A null pointer also fails the cast, so a root whose kind made nothing becomes a plain Widget
    // too. The kind's other hooks still run, and are then given this Widget.
    if (isRoot && !dynamic_cast<Widget*>(node)) {
        node = Widget::create();
    }
    if (!node) {
        return nullptr;
    }

    const LayoutOptions options = entry.getObject("options");
    // A name in the options wins over one on the entry itself.
    node->setName(options.getString("name", entry.getString("name")));
    if (auto* widget = dynamic_cast<Widget*>(node)) {
        readWidgetOptions(widget, options);
    } else {
        readNodeOptions(node, options);
    }
    // emplace keeps the first node when a tag repeats, and parents are entered before their
    // children. Plain nodes are entered as well as widgets.
    if (options.has("actiontag")) {
        state.nodesByActionTag.emplace(options.getInt("actiontag"), node);
    }
    if (kind.readOptions) {
        kind.readOptions(node, options);
    }

    const rapidjson::Value* children = entry.getArray("children");
    if (children && !children->Empty()) {
        // The root has depth 0, so with a limit of 64 nodes exist at depths 0 to 63; a node at
        // depth 63 is kept but its children are skipped.
        if (depth + 1 >= kMaxDepth) {
            if (!state.depthLogged) {
                log("GUIReader: %s nests deeper than %d levels; the rest is skipped", state.fileName.c_str(),
                    kMaxDepth);
                state.depthLogged = true;
            }
        } else {
            for (const rapidjson::Value& childValue : children->GetArray()) {
                if (!childValue.IsObject()) {
                    continue;
                }
                Node* child = readNode(childValue, state, depth + 1, false);
                if (!child) {
                    continue;
                }
                // A kind can take its children in its own way through this hook. Otherwise the z
                // order read from the child's options is passed on explicitly.
                if (kind.addChild) {
                    kind.addChild(node, child);
                } else {
                    node->addChild(child, child->getLocalZOrder());
                }
                auto* widget = dynamic_cast<Widget*>(child);
                // Percentages are relative to a parent, which the child lacked while its options
                // were read, so they are worked out only now that it has been added.
                if (widget && (widget->getSizeType() == Widget::SizeType::PERCENT ||
                               widget->getPositionType() == Widget::PositionType::PERCENT)) {
                    widget->updateSizeAndPosition();
                }
            }
        }
    }
    // Runs after the children, and also for a node that has none or whose children were cut by the
    // depth limit.
    if (kind.finish) {
        kind.finish(node, options);
    }
    return node;
}

}  // namespace ui
}  // namespace engine
