/*
 * Converts between XML property lists and Value trees, and supplies the FileUtils methods that
 * load and save them. Reading goes from parse() to parseElement(), which calls itself through
 * parseDict() and parseArray() for nested containers; the first error text stops the whole
 * descent. Writing goes from toXml() to appendValue() and its helpers, which add to a single
 * output string and pass the indent depth down. The readRoot functions sit between the two sides,
 * logging a failure and turning it into a null Value, so the file methods need no error path of
 * their own.
 */
#include "engine/platform/plist.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {
namespace plist {

namespace {

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

// All text of an element: comments may split it, CDATA sections count as text.
std::string textOf(const XMLElement* element) {
    // ToText() returns null for comments and nested elements, so those are skipped: "a<!-- x -->b"
    // gives "ab".
    std::string text;
    for (const XMLNode* node = element->FirstChild(); node; node = node->NextSibling()) {
        if (const auto* t = node->ToText()) {
            text += t->Value();
        }
    }
    return text;
}

// The blank check comes first because text without a first non-space character has no range to
// cut. " 42\n" gives "42".
std::string trimmed(const std::string& s) {
    const char* space = " \t\r\n";
    size_t first = s.find_first_not_of(space);
    if (first == std::string::npos) {
        return std::string();
    }
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

bool parseElement(const XMLElement* element, Value& out, std::string& error);

// Children are taken in pairs, a <key> and then the element after it. Two keys in a row fail,
// since the second is taken as the value of the first and parseElement() knows no <key>. On
// failure out may hold the entries read so far; parse() discards them.
bool parseDict(const XMLElement* element, Value& out, std::string& error) {
    ValueMap& dict = out.asValueMap();
    for (const XMLElement* key = element->FirstChildElement(); key;) {
        if (std::strcmp(key->Name(), "key") != 0) {
            error = std::string("<") + key->Name() + "> where a <key> belongs in a <dict>";
            return false;
        }
        const XMLElement* value = key->NextSiblingElement();
        if (!value) {
            error = "<key>" + textOf(key) + "</key> has no value";
            return false;
        }
        Value item;
        if (!parseElement(value, item, error)) {
            return false;
        }
        // Assignment through [] means that a repeated key keeps its last value.
        dict[textOf(key)] = std::move(item);
        key = value->NextSiblingElement();
    }
    return true;
}

bool parseArray(const XMLElement* element, Value& out, std::string& error) {
    ValueVector& array = out.asValueVector();
    for (const XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        Value item;
        if (!parseElement(child, item, error)) {
            return false;
        }
        array.push_back(std::move(item));
    }
    return true;
}

// Picks the narrowest type that holds the number: 2147483647 stays an int, 3000000000 becomes
// unsigned, and -3000000000 or 5000000000 becomes a double, which may round very large values. The
// base is fixed at 10, so "0x10" stops at the 'x' and is rejected.
bool parseInteger(const std::string& text, Value& out) {
    if (text.empty()) {
        return false;
    }
    // strtoll sets errno on overflow but does not reset it on success, so a leftover value would
    // be mistaken for an overflow.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0') {
        return false;
    }
    if (errno == 0 && v >= INT_MIN && v <= INT_MAX) {
        out = static_cast<int>(v);
    } else if (errno == 0 && v > 0 && v <= static_cast<long long>(UINT_MAX)) {
        out = static_cast<unsigned int>(v);
    } else {
        out = std::strtod(text.c_str(), nullptr);
    }
    return true;
}

bool parseReal(const std::string& text, Value& out) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // Text left over after the number makes the whole element invalid: "1.5x" fails, while "1e3"
    // is read to its end and gives 1000.
    if (*end != '\0') {
        return false;
    }
    out = v;
    return true;
}

// Dispatches on the exact, case-sensitive element name. An unknown name is an error rather than
// skipped, so one bad element makes the whole document unreadable.
bool parseElement(const XMLElement* element, Value& out, std::string& error) {
    const char* name = element->Name();
    if (std::strcmp(name, "dict") == 0) {
        return parseDict(element, out, error);
    }
    if (std::strcmp(name, "array") == 0) {
        return parseArray(element, out, error);
    }
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) {
        // The text is kept untrimmed, and a date stays the text it was, without conversion.
        out = textOf(element);
        return true;
    }
    if (std::strcmp(name, "data") == 0) {
        std::string text = textOf(element);
        // The encoded text is stored as it stands, not decoded; just the line breaks and
        // indentation that wrap it are taken out.
        text.erase(std::remove_if(text.begin(), text.end(),
                                  [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }),
                   text.end());
        out = std::move(text);
        return true;
    }
    if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        out = name[0] == 't';
        return true;
    }
    bool isInteger = std::strcmp(name, "integer") == 0;
    if (isInteger || std::strcmp(name, "real") == 0) {
        // Numbers may be surrounded by line breaks or indentation. strtoll and strtod skip leading
        // space but would stop at trailing space, which the end check then rejects.
        std::string text = trimmed(textOf(element));
        if (isInteger ? parseInteger(text, out) : parseReal(text, out)) {
            return true;
        }
        error = std::string("<") + name + "> holds \"" + text + "\"";
        return false;
    }
    error = std::string("unknown element <") + name + ">";
    return false;
}

void appendEscaped(const std::string& text, std::string& out) {
    // A parser drops text that is only whitespace, so such text goes out as character references.
    const bool onlySpace = !text.empty() && text.find_first_not_of(" \t\r\n") == std::string::npos;
    for (char c : text) {
        // Plain char may be signed, and a UTF-8 byte such as 0xC3 would then be negative and pass
        // for a control character below 0x20. As unsigned it is 195 and is copied unchanged.
        const auto u = static_cast<unsigned char>(c);
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (u == 0) {
            continue;  // no form in XML
        } else if ((u < 0x20 && c != '\n' && c != '\t') || (onlySpace && u <= 0x20)) {
            // A carriage return would be read back as a plain line feed.
            out += "&#" + std::to_string(u) + ";";
        } else {
            out += c;
        }
    }
}

void appendValue(const Value& value, int depth, std::string& out);

void appendIndent(int depth, std::string& out) { out.append(static_cast<size_t>(depth), '\t'); }

void appendEntry(const std::string& key, const Value& value, int depth, std::string& out) {
    // The key has to go along with its null value: a <key> without a value would make parseDict()
    // reject the file or pair it with the wrong element.
    if (value.isNull()) {
        return;
    }
    appendIndent(depth, out);
    out += "<key>";
    appendEscaped(key, out);
    out += "</key>\n";
    // Same depth as the key, because key and value are siblings within the <dict>.
    appendValue(value, depth, out);
}

void appendDict(const ValueMap& dict, int depth, std::string& out) {
    if (dict.empty()) {
        appendIndent(depth, out);
        out += "<dict/>\n";
        return;
    }
    // Pointers are sorted instead of entries, which spares copying whole subtrees. They point into
    // dict, so it must not change until the loop below is done. Keys compare by character, which
    // puts "item10" before "item2".
    std::vector<const ValueMap::value_type*> entries;
    entries.reserve(dict.size());
    for (const auto& entry : dict) {
        entries.push_back(&entry);
    }
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
    appendIndent(depth, out);
    out += "<dict>\n";
    for (const auto* entry : entries) {
        appendEntry(entry->first, entry->second, depth + 1, out);
    }
    appendIndent(depth, out);
    out += "</dict>\n";
}

// Sorts by number, so 2 comes before 10, whereas the same keys as text would come out the other
// way round. XML keys are text, so parse() gives such a map back with string keys.
void appendIntKeyDict(const ValueMapIntKey& dict, int depth, std::string& out) {
    std::vector<const ValueMapIntKey::value_type*> entries;
    entries.reserve(dict.size());
    for (const auto& entry : dict) {
        entries.push_back(&entry);
    }
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
    appendIndent(depth, out);
    out += entries.empty() ? "<dict/>\n" : "<dict>\n";
    if (entries.empty()) {
        return;
    }
    for (const auto* entry : entries) {
        appendEntry(std::to_string(entry->first), entry->second, depth + 1, out);
    }
    appendIndent(depth, out);
    out += "</dict>\n";
}

void appendArray(const ValueVector& array, int depth, std::string& out) {
    appendIndent(depth, out);
    if (array.empty()) {
        out += "<array/>\n";
        return;
    }
    out += "<array>\n";
    for (const Value& item : array) {
        appendValue(item, depth + 1, out);
    }
    appendIndent(depth, out);
    out += "</array>\n";
}

// Containers and null return from the first switch because containers write their own indentation
// and null writes nothing, not even an indent. A null inside an array therefore leaves no gap: the
// items after it move up by one when read back.
void appendValue(const Value& value, int depth, std::string& out) {
    switch (value.getType()) {
        case Value::Type::NONE:
            return;
        case Value::Type::MAP:
            appendDict(value.asValueMap(), depth, out);
            return;
        case Value::Type::INT_KEY_MAP:
            appendIntKeyDict(value.asIntKeyMap(), depth, out);
            return;
        case Value::Type::VECTOR:
            appendArray(value.asValueVector(), depth, out);
            return;
        default:
            break;
    }
    appendIndent(depth, out);
    switch (value.getType()) {
        case Value::Type::INTEGER:
        case Value::Type::UNSIGNED:
            out += "<integer>" + value.asString() + "</integer>\n";
            break;
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE:
            out += "<real>" + value.asString() + "</real>\n";
            break;
        case Value::Type::BOOLEAN:
            out += value.asBool() ? "<true/>\n" : "<false/>\n";
            break;
        // Types without a case of their own are written as their string form, escaped because that
        // text may contain markup characters.
        default:
            out += "<string>";
            appendEscaped(value.asString(), out);
            out += "</string>\n";
            break;
    }
}

// The header leaves <plist> open and kFooter closes it, so each toXml() has to write both around
// exactly one root element.
const char kHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";
const char kFooter[] = "</plist>\n";

// Reads a document and logs one line when it is not the kind of root the caller wants.
Value readRoot(const char* data, size_t size, const std::string& source, Value::Type wanted) {
    Value root;
    std::string error;
    if (!parse(data, size, root, error)) {
        log("plist: cannot read %s: %s", source.c_str(), error.c_str());
        return Value();
    }
    if (root.getType() != wanted) {
        log("plist: %s holds no %s at its root", source.c_str(),
            wanted == Value::Type::MAP ? "dict" : "array");
        return Value();
    }
    return root;
}

// The resolved path, not the name asked for, goes into later log lines, which shows which search
// path supplied a bad file. A file that exists but is empty or can't be read arrives as zero bytes
// and is reported as "no text".
Value readRootFromFile(const FileUtils& files, const std::string& filename, Value::Type wanted) {
    const std::string path = files.fullPathForFilename(filename);  // logs a missing file
    if (path.empty()) {
        return Value();
    }
    const Data data = files.getDataFromFile(path);
    return readRoot(data.data(), data.size(), path, wanted);
}

}  // namespace

bool parse(const char* data, size_t size, Value& root, std::string& error) {
    // Cleared up front, so a failed call leaves root empty instead of holding the caller's
    // previous contents.
    root.clear();
    if (!data || size == 0) {
        error = "no text";
        return false;
    }
    tinyxml2::XMLDocument doc;
    if (doc.Parse(data, size) != tinyxml2::XML_SUCCESS) {
        error = doc.ErrorStr();
        return false;
    }
    const XMLElement* top = doc.RootElement();
    // The <plist> wrapper is optional: a bare <dict> as the document's root is read the same way.
    // Within a wrapper only the first child element counts.
    if (top && std::strcmp(top->Name(), "plist") == 0) {
        top = top->FirstChildElement();
    }
    if (!top) {
        error = "empty property list";
        return false;
    }
    // Parsed into a local first, so a tree that breaks off halfway never reaches root. The
    // elements belong to doc and vanish with it, while the values hold their own copies of the
    // text.
    Value value;
    if (!parseElement(top, value, error)) {
        return false;
    }
    root = std::move(value);
    return true;
}

std::string toXml(const ValueMap& dict) {
    std::string out = kHeader;
    appendDict(dict, 0, out);
    out += kFooter;
    return out;
}

std::string toXml(const ValueVector& array) {
    std::string out = kHeader;
    appendArray(array, 0, out);
    out += kFooter;
    return out;
}

std::string toXml(const Value& root) {
    std::string out = kHeader;
    // A null value would leave <plist> without a child, which parse() rejects as an empty property
    // list, so an empty dict stands in.
    if (root.isNull()) {
        out += "<dict/>\n";
    } else {
        appendValue(root, 0, out);
    }
    out += kFooter;
    return out;
}

}  // namespace plist

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    Value root = plist::readRootFromFile(*this, filename, Value::Type::MAP);
    // readRoot() yields either a map or a null Value, never another kind. The accessor returns a
    // reference, so without std::move the whole map would be copied out of the local.
    return std::move(root.asValueMap());
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const {
    Value root = plist::readRootFromFile(*this, filename, Value::Type::VECTOR);
    return std::move(root.asValueVector());
}

ValueMap FileUtils::getValueMapFromData(const char* data, size_t size) const {
    Value root = plist::readRoot(data, size, "data", Value::Type::MAP);
    return std::move(root.asValueMap());
}

ValueVector FileUtils::getValueVectorFromData(const char* data, size_t size) const {
    Value root = plist::readRoot(data, size, "data", Value::Type::VECTOR);
    return std::move(root.asValueVector());
}

bool FileUtils::writeToFile(const ValueMap& dict, const std::string& fullPath) {
    // The full text is built in memory before the disk is touched, and the result is that of the
    // atomic write, which also purges the lookup cache on success.
    return writeStringToFile(plist::toXml(dict), fullPath);
}

bool FileUtils::writeValueMapToFile(const ValueMap& dict, const std::string& fullPath) {
    return writeToFile(dict, fullPath);
}

bool FileUtils::writeValueVectorToFile(const ValueVector& array, const std::string& fullPath) {
    return writeStringToFile(plist::toXml(array), fullPath);
}

}  // namespace engine
