#pragma once

#include <rapidjson/fwd.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/base/types.h"
#include "engine/ui/widget.h"

namespace engine {
namespace ui {

// Typed reads of one object of a layout file. A missing key, or a value of the wrong type, gives
// the fallback, so unknown and odd keys never stop a read.
class LayoutOptions {
public:
    struct Resource {
        std::string path;
        TextureResType type = TextureResType::LOCAL;
        bool empty() const { return path.empty(); }
    };

    LayoutOptions() = default;
    // `folder` is the layout file's folder as written ("GUI/Lobby/"); see getResource. A null
    // or non-object value reads as an empty object.
    explicit LayoutOptions(const rapidjson::Value* object, std::string folder = std::string());

    bool has(const char* key) const;
    int getInt(const char* key, int fallback = 0) const;
    float getFloat(const char* key, float fallback = 0.0f) const;
    // true / false, or a number (non-zero is true).
    bool getBool(const char* key, bool fallback = false) const;
    std::string getString(const char* key, const std::string& fallback = std::string()) const;
    // A number clamped to 0..255.
    uint8_t getByte(const char* key, uint8_t fallback = 255) const;
    // {"path": name, "resourceType": 0 (a file) or 1 (a sprite frame)}; a plain string names a
    // file. A file is looked for first in the layout file's folder, then as written.
    Resource getResource(const char* key) const;
    // From "capInsetsX", "capInsetsY", "capInsetsWidth" and "capInsetsHeight".
    Rect getCapInsets() const;
    // A member object (an empty one when missing).
    LayoutOptions getObject(const char* key) const;
    // A member array, or null.
    const rapidjson::Value* getArray(const char* key) const;
    const rapidjson::Value* raw() const { return object_; }

private:
    const rapidjson::Value* find(const char* key) const;

    const rapidjson::Value* object_ = nullptr;
    std::string folder_;
};

// Reads exported layout files (".ExportJson") into widget trees; the format is described in
// LAYOUT_FORMAT.md next to this file. Every read also binds the file's timelines to the new
// instance (see ActionManagerEx).
//
// A file is parsed once and its parsed text kept by full path (the most recently used files, up
// to kMaxCachedFiles), so a layout loaded once per list row costs one parse; every read still
// builds a tree and timelines of its own from that read-only text. The kept text is dropped
// whenever the file lookups are (search paths or resource root changed, a file written, removed
// or renamed through FileUtils, purgeCachedEntries), so a file replaced by a download is read
// afresh.
class GUIReader {
public:
    // A widget kind of the files, by class name: how to make it, read the options of its own
    // (after the common ones) and take its children.
    struct WidgetKind {
        std::function<Node*()> create;
        // May be null.
        std::function<void(Node*, const LayoutOptions&)> readOptions;
        // Adds a child read from the file; null adds it with its z order.
        std::function<void(Node* parent, Node* child)> addChild;
        // Runs once the children are in; may be null.
        std::function<void(Node*, const LayoutOptions&)> finish;
    };

    static GUIReader* getInstance();
    // Forgets registered kinds and design sizes.
    static void destroyInstance();

    // The root widget, autoreleased. A missing file, malformed JSON or a widget tree that is not
    // an object gives null and one log line. A root of a kind that is no widget (a plain "Node")
    // is read as the widget base.
    Widget* widgetFromJsonFile(const std::string& fileName);

    // Replaces any kind of the same name.
    void registerWidgetKind(const std::string& className, WidgetKind kind);
    bool isWidgetKindRegistered(const std::string& className) const;

    // "designWidth" and "designHeight" of a file read before; zero otherwise.
    Size getFileDesignSize(const std::string& fileName) const;

    static constexpr std::size_t kMaxCachedFiles = 64;
    // Files parsed (read and parsed as JSON) since the reader was made, and files kept parsed now.
    std::size_t getParsedFileCount() const { return parsedFileCount_; }
    std::size_t getCachedFileCount() const { return cache_.size(); }

private:
    struct ReadState;
    using ParsedFile = std::shared_ptr<const rapidjson::Document>;

    GUIReader();
    void registerBuiltInKinds();
    // The parsed file from the cache or freshly parsed; null (logged) for malformed JSON.
    ParsedFile parsedFile(const std::string& fileName, const std::string& fullPath);
    Node* readNode(const rapidjson::Value& value, ReadState& state, int depth, bool isRoot);

    std::unordered_map<std::string, WidgetKind> kinds_;
    std::unordered_map<std::string, Size> designSizes_;
    // Most recently used first.
    std::list<std::pair<std::string, ParsedFile>> cache_;
    std::unordered_map<std::string, std::list<std::pair<std::string, ParsedFile>>::iterator> cacheIndex_;
    // FileUtils' lookup generation the cache was filled under.
    unsigned long cacheGeneration_ = 0;
    std::size_t parsedFileCount_ = 0;
};

}  // namespace ui
}  // namespace engine
