/*
 * Turns manifest JSON into a checked Manifest and back, and builds download addresses from it.
 * Parsing reads the top-level members, hands each asset to readAsset, then runs noPathCollisions
 * over the finished map, since a collision shows only once the paths are all known. The first
 * failure ends the parse, with its message passed up through fail. Writing leaves out several
 * members that hold their defaults, and parsing fills them in again, so the two directions have to
 * change together.
 */
#include "engine/assets/manifest.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cctype>
#include <filesystem>
#include <set>

#include "engine/assets/zip_archive.h"

namespace engine {

namespace {

// Lets a check report and return false in one statement; with a null error the text is dropped.
bool fail(std::string* error, const std::string& text) {
    if (error) {
        *error = text;
    }
    return false;
}

// An optional text member: absent leaves `out` as it is; any other type is an error.
bool readText(const rapidjson::Value& object, const char* key, std::string& out) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) {
        return true;
    }
    if (!it->value.IsString()) {
        return false;
    }
    // The length is passed along so that a text with an escaped NUL in it is not cut short there.
    out.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

// Folds the digits to lowercase while checking them, because md5Hex gives lowercase and an entry
// such as "AB..." would otherwise never equal its result. On false the text may be partly
// converted, so the caller has to discard it, as readAsset does.
bool isMd5(std::string& text) {
    if (text.size() != 32) {
        return false;
    }
    for (char& c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return true;
}

bool readAsset(const std::string& id, const rapidjson::Value& value, Manifest::Asset& asset,
               std::string* error) {
    if (!value.IsObject()) {
        return fail(error, "asset " + id + " is not an object");
    }
    // A missing md5 passes readText and leaves the member empty; the length test in isMd5 then
    // refuses it.
    if (!readText(value, "md5", asset.md5) || !isMd5(asset.md5)) {
        return fail(error, "asset " + id + " has no md5 of 32 hex digits");
    }
    // The id stands in as the path, and readText leaves it there when none is given. The path
    // check below therefore covers such ids too.
    asset.path = id;
    if (!readText(value, "path", asset.path)) {
        return fail(error, "asset " + id + ": path is not a text");
    }
    if (!ZipArchive::isSafeRelativePath(asset.path)) {
        return fail(error, "asset " + id + ": path " + asset.path + " leaves the storage folder");
    }
    auto compressed = value.FindMember("compressed");
    if (compressed != value.MemberEnd()) {
        if (!compressed->value.IsBool()) {
            return fail(error, "asset " + id + ": compressed is not true or false");
        }
        asset.compressed = compressed->value.GetBool();
    }
    auto size = value.FindMember("size");
    if (size != value.MemberEnd()) {
        // IsInt64 turns away fractions such as 1.5 and numbers beyond the signed 64-bit range, so
        // GetInt64 may be called after it.
        if (!size->value.IsInt64() || size->value.GetInt64() < 0) {
            return fail(error, "asset " + id + ": size is not a byte count");
        }
        asset.size = size->value.GetInt64();
    }
    auto state = value.FindMember("downloaded");
    // A state of another type is ignored rather than refused, and the asset then counts as not
    // downloaded.
    if (state != value.MemberEnd() && state->value.IsBool()) {
        asset.downloaded = state->value.GetBool();
    }
    return true;
}

// A file of one asset may not be a folder another asset's file goes in: the second install would
// fail for ever. An archive unpacks into the folder of its path.
bool noPathCollisions(const Manifest::AssetMap& assets, std::string* error) {
    std::set<std::string> files;
    std::set<std::string> folders;
    for (const auto& [id, asset] : assets) {
        // Normalizing makes "a/./b" and "a/b" compare as one path.
        const std::filesystem::path path = std::filesystem::path(asset.path).lexically_normal();
        if (!asset.compressed) {
            files.insert(path.generic_string());
        }
        // Climbs through the parents: "x/y/1.png" adds "x/y" and "x". A folder already in the set
        // ends the climb, as its own parents went in with it, so "x/y/2.png" stops at once.
        for (std::filesystem::path folder = path.parent_path(); !folder.empty(); folder = folder.parent_path()) {
            if (!folders.insert(folder.generic_string()).second) {
                break;
            }
        }
    }
    // Needs both sets complete, because the map runs in the order of ids, not of folders and their
    // contents. With the files "a" and "a/b.png", "a" lands in both sets and the manifest is
    // refused.
    for (const std::string& file : files) {
        if (folders.count(file) != 0) {
            return fail(error, "asset path " + file + " is also a folder of another asset");
        }
    }
    return true;
}

}  // namespace

bool Manifest::parse(const std::string& json, std::string* error) {
    rapidjson::Document doc;
    // The iterative parser keeps its state on the heap, so deeply nested text does not use up the
    // call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (doc.HasParseError()) {
        return fail(error, std::string("not JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()) +
                               " at " + std::to_string(doc.GetErrorOffset()));
    }
    if (!doc.IsObject()) {
        return fail(error, "not a JSON object");
    }
    // Everything is read into a local object that replaces this one only at the very end, so a
    // failure at any step leaves the loaded manifest as it was.
    Manifest parsed;
    if (!readText(doc, "packageUrl", parsed.packageUrl_) ||
        !readText(doc, "remoteManifestUrl", parsed.manifestUrl_) ||
        !readText(doc, "remoteVersionUrl", parsed.versionUrl_)) {
        return fail(error, "a URL member is not a text");
    }
    auto version = doc.FindMember("version");
    if (version == doc.MemberEnd() || !version->value.IsString() || version->value.GetStringLength() == 0) {
        return fail(error, "no version");
    }
    parsed.version_.assign(version->value.GetString(), version->value.GetStringLength());
    auto assets = doc.FindMember("assets");
    // A manifest without this member is valid and has no assets.
    if (assets != doc.MemberEnd()) {
        if (!assets->value.IsObject()) {
            return fail(error, "assets is not an object");
        }
        for (auto it = assets->value.MemberBegin(); it != assets->value.MemberEnd(); ++it) {
            std::string id(it->name.GetString(), it->name.GetStringLength());
            if (id.empty()) {
                return fail(error, "an asset without an id");
            }
            Asset asset;
            if (!readAsset(id, it->value, asset, error)) {
                return false;
            }
            // With a repeated id the later entry replaces the earlier one, though both have to
            // pass readAsset.
            parsed.assets_[id] = asset;
        }
    }
    if (!noPathCollisions(parsed.assets_, error)) {
        return false;
    }
    // As with the downloaded states, a wrong type is no error here: anything but true means not
    // committing.
    auto committing = doc.FindMember("committing");
    parsed.committing_ =
        committing != doc.MemberEnd() && committing->value.IsBool() && committing->value.GetBool();
    parsed.loaded_ = true;
    *this = std::move(parsed);
    return true;
}

// The states add the committing and downloaded flags, and these only where they are true; parse
// takes their absence as false.
std::string Manifest::toJson(bool withDownloadStates) const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("packageUrl");
    w.String(packageUrl_.c_str(), static_cast<rapidjson::SizeType>(packageUrl_.size()));
    w.Key("remoteManifestUrl");
    w.String(manifestUrl_.c_str(), static_cast<rapidjson::SizeType>(manifestUrl_.size()));
    if (!versionUrl_.empty()) {
        w.Key("remoteVersionUrl");
        w.String(versionUrl_.c_str(), static_cast<rapidjson::SizeType>(versionUrl_.size()));
    }
    w.Key("version");
    w.String(version_.c_str(), static_cast<rapidjson::SizeType>(version_.size()));
    if (withDownloadStates && committing_) {
        w.Key("committing");
        w.Bool(true);
    }
    w.Key("assets");
    w.StartObject();
    for (const auto& [id, asset] : assets_) {
        w.Key(id.c_str(), static_cast<rapidjson::SizeType>(id.size()));
        w.StartObject();
        w.Key("md5");
        w.String(asset.md5.c_str());
        // A path equal to the id can be left out, since readAsset starts from the id.
        if (asset.path != id) {
            w.Key("path");
            w.String(asset.path.c_str(), static_cast<rapidjson::SizeType>(asset.path.size()));
        }
        if (asset.compressed) {
            w.Key("compressed");
            w.Bool(true);
        }
        if (asset.size > 0) {
            w.Key("size");
            w.Int64(asset.size);
        }
        if (withDownloadStates && asset.downloaded) {
            w.Key("downloaded");
            w.Bool(true);
        }
        w.EndObject();
    }
    w.EndObject();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Trailing slashes go first so that exactly one separates the two parts: the package URL "pkg//"
// and the path "a b.png" give "pkg/a%20b.png".
std::string Manifest::getAssetUrl(const Asset& asset) const {
    std::string url = packageUrl_;
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    // Paths are file names; anything outside the unreserved characters and '/' is percent-encoded.
    static const char* hex = "0123456789ABCDEF";
    url += '/';
    // The unsigned type matters: bytes of non-ASCII UTF-8 characters are above 127, and as
    // negative values they would be invalid for isalnum and would index hex out of range. The byte
    // 0xC3 becomes "%C3", one digit from its upper four bits and one from its lower four.
    for (unsigned char c : asset.path) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 0xf];
        }
    }
    return url;
}

}  // namespace engine
