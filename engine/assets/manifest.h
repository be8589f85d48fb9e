#pragma once

#include <map>
#include <string>

namespace engine {

// One package's manifest: where the package lives, its version and its files (see
// MANIFEST_FORMAT.md). A plain value; the assets manager keeps three of them (local, remote and the
// temporary one of an update in progress).
class Manifest {
public:
    struct Asset {
        std::string md5;   // of the file as downloaded (for an archive: of the archive), lowercase hex
        std::string path;  // below the package URL and below the storage folder
        bool compressed = false;
        long long size = 0;       // bytes as downloaded; 0 when not given
        bool downloaded = false;  // temporary manifest only: fetched, checked and staged
    };
    using AssetMap = std::map<std::string, Asset>;  // by asset id

    // False (and nothing loaded) with a message when the text is not a valid manifest; a valid one
    // replaces what was loaded.
    bool parse(const std::string& json, std::string* error = nullptr);
    // The text of the manifest; with the states, as the temporary manifest keeps it.
    std::string toJson(bool withDownloadStates = false) const;

    bool isLoaded() const { return loaded_; }
    const std::string& getPackageUrl() const { return packageUrl_; }
    const std::string& getManifestFileUrl() const { return manifestUrl_; }
    const std::string& getVersionFileUrl() const { return versionUrl_; }
    const std::string& getVersion() const { return version_; }
    const AssetMap& getAssets() const { return assets_; }
    AssetMap& getAssets() { return assets_; }
    // Where an asset is downloaded from: the package URL, one '/', the asset's path.
    std::string getAssetUrl(const Asset& asset) const;

    // Temporary manifest only: every asset is staged and the files are being moved into place.
    bool isCommitting() const { return committing_; }
    void setCommitting(bool committing) { committing_ = committing; }

private:
    bool loaded_ = false;
    bool committing_ = false;
    std::string packageUrl_;
    std::string manifestUrl_;
    std::string versionUrl_;
    std::string version_;
    AssetMap assets_;
};

}  // namespace engine
