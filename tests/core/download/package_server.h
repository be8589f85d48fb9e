#pragma once

// A file server on loopback for the download tests: packages are published as manifests plus
// files and zip archives built by the test, and can be changed, broken or withdrawn mid-test.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/md5.h"
#include "engine/assets/zip_archive.h"
#include "engine/testing/engine_test.h"
#include "engine/testing/loopback_server.h"
#include "engine/testing/network_pace.h"

namespace packagetest {

// One file of a published package.
struct File {
    std::string id;     // asset id and path below the package URL
    std::string bytes;  // what the server sends
    bool compressed = false;
    std::string md5;  // listed in the manifest; empty: that of the bytes
};

inline File plain(const std::string& id, const std::string& bytes) { return File{id, bytes, false, ""}; }
inline File archive(const std::string& id, const std::vector<engine::ZipArchive::Entry>& entries) {
    return File{id, engine::ZipArchive::create(entries), true, ""};
}

// The archive with every entry's uncompressed size, in its local and central headers alike, set to
// `declared`: an archive whose headers lie about what it inflates to.
inline std::string withDeclaredSize(std::string zip, uint32_t declared) {
    auto patch = [&zip, declared](std::size_t at) {
        for (int i = 0; i < 4; ++i) {
            zip[at + i] = static_cast<char>((declared >> (8 * i)) & 0xFF);
        }
    };
    for (std::size_t at = 0; at + 30 <= zip.size(); ++at) {
        if (zip.compare(at, 4, "PK\3\4") == 0) {
            patch(at + 22);
        } else if (zip.compare(at, 4, "PK\1\2") == 0 && at + 46 <= zip.size()) {
            patch(at + 24);
        }
    }
    return zip;
}

inline std::string manifestText(const std::string& packageUrl, const std::string& manifestUrl,
                                const std::string& version, const std::vector<File>& files,
                                const std::string& versionUrl = std::string()) {
    std::string text =
        "{\"packageUrl\":\"" + packageUrl + "\",\"remoteManifestUrl\":\"" + manifestUrl + "\",";
    if (!versionUrl.empty()) {
        text += "\"remoteVersionUrl\":\"" + versionUrl + "\",";
    }
    text += "\"version\":\"" + version + "\",\"assets\":{";
    for (std::size_t i = 0; i < files.size(); ++i) {
        const File& f = files[i];
        text += (i ? "," : "") + std::string("\"") + f.id + "\":{\"md5\":\"" +
                (f.md5.empty() ? engine::md5Hex(f.bytes) : f.md5) + "\"" +
                (f.compressed ? ",\"compressed\":true" : "") + "}";
    }
    return text + "}}";
}

class PackageServer {
public:
    bool start() { return server_.start(); }
    std::string url(const std::string& path) const { return server_.url(path); }

    // Serves `body` at `path` from now on (replacing what was there).
    void put(const std::string& path, const std::string& body, int status = 200) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const bool known = files_.count(path) > 0;
            files_[path] = {body, status};
            if (known) {
                return;
            }
        }
        server_.on("GET", path, [this, path](const httplib::Request&, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(mutex_);
            const auto& served = files_[path];
            response.status = served.second;
            response.set_content(served.first, "application/octet-stream");
        });
    }
    void fail(const std::string& path, int status = 500) { put(path, "", status); }

    // Puts every file under `base` and the manifest at base + "/" + name; returns the manifest.
    std::string publish(const std::string& base, const std::string& name, const std::string& version,
                        const std::vector<File>& files) {
        for (const File& f : files) {
            put(base + "/" + f.id, f.bytes);
        }
        const std::string text = manifestText(url(base), url(base + "/" + name), version, files);
        put(base + "/" + name, text);
        return text;
    }

    int requests(const std::string& path) const {
        int count = 0;
        for (const auto& r : server_.received()) {
            count += r.path == path ? 1 : 0;
        }
        return count;
    }
    std::size_t totalRequests() const { return server_.received().size(); }

private:
    engine::testing::LoopbackServer server_;
    mutable std::mutex mutex_;
    std::map<std::string, std::pair<std::string, int>> files_;
};

// Steps frames (each waits for the replies and file work on their way) until `done` holds or
// `limit` seconds of game time have passed.
inline bool runUntil(const std::function<bool()>& done, float limit = 120.0f) {
    const int frames = static_cast<int>(limit / engine::testing::kFrame);
    for (int frame = 0; frame < frames; ++frame) {
        if (done()) {
            return true;
        }
        engine::testing::stepFrames(1);
    }
    return done();
}

}  // namespace packagetest
