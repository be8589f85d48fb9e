/*
 * Unpacks zip archives from memory into a folder and builds them in memory. Extraction goes over
 * the entries twice: the first pass checks names and declared sizes without touching the disk, the
 * second writes the files and counts the bytes that really come out. Names gathered in the first
 * pass are used by index in the second, so both have to run over the same entries in the same
 * order. Much of the remaining care goes into who frees a libzip source, which changes hands when
 * an open or add succeeds.
 */
#include "engine/assets/zip_archive.h"

#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace engine {

namespace fs = std::filesystem;

namespace {

// The text belongs to the error, so it is copied before zip_error_fini releases it. The error is
// finished here, and callers must not finish it again.
std::string zipErrorText(zip_error_t* error) {
    std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    return text;
}

bool fail(std::string* error, const std::string& text) {
    if (error) {
        *error = text;
    }
    return false;
}

}  // namespace

// Compares whole parts, so "a/../b" and "a\..\b" are refused while "a..b" passes. Both separators
// count on every platform. A trailing separator leaves one empty last part, which is accepted, so
// folder names such as "a/" pass.
bool ZipArchive::isSafeRelativePath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find('\0') != std::string::npos) {
        return false;
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (path.compare(start, end - start, "..") == 0) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool ZipArchive::extract(const void* data, std::size_t size, const std::string& destDir, std::string* error,
                         const std::atomic<bool>* cancel, unsigned long long maxBytes) {
    zip_error_t zerr;
    zip_error_init(&zerr);
    // The 0 tells libzip not to free the data. It is read in place, so the caller's bytes have to
    // stay valid and unchanged until extract returns.
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &zerr);
    if (source == nullptr) {
        return fail(error, "cannot read the archive: " + zipErrorText(&zerr));
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (archive == nullptr) {
        // A failed open leaves the source with this code. After a successful one the archive owns
        // it, and freeing it here as well would release it twice.
        zip_source_free(source);
        return fail(error, "cannot open the archive: " + zipErrorText(&zerr));
    }
    zip_error_fini(&zerr);
    // Closes the archive (and its source) on every way out.
    struct Closer {
        zip_t* archive;
        ~Closer() { zip_discard(archive); }
    } closer{archive};

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    std::vector<std::string> names;
    names.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    unsigned long long declared = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (name == nullptr) {
            return fail(error, std::string("cannot read an entry name: ") + zip_strerror(archive));
        }
        if (!isSafeRelativePath(name)) {
            return fail(error, std::string("entry outside the destination refused: ") + name);
        }
        zip_stat_t st;
        // An entry that states no size adds nothing to this sum; its bytes are still counted when
        // they are written.
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) == 0 &&
            (st.valid & ZIP_STAT_SIZE)) {
            declared += st.size;
        }
        if (declared > maxBytes) {
            return fail(error, "archive too large to unpack");
        }
        names.emplace_back(name);
    }

    const fs::path root(destDir);
    std::error_code ec;
    // The error code is not looked at here: a folder that could not be made shows up below, when
    // the first file in it cannot be opened.
    fs::create_directories(root, ec);
    std::vector<char> buffer(64 * 1024);
    // The declared sizes are the archive's word only: the bytes really inflated count.
    unsigned long long written = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        // Looked at between entries only, so an entry already being written is finished before a
        // cancel takes effect.
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            return fail(error, "cancelled");
        }
        const std::string& name = names[static_cast<std::size_t>(i)];
        const fs::path target = root / name;
        // Calling back() is valid because the first pass refused empty names.
        if (name.back() == '/' || name.back() == '\\') {
            fs::create_directories(target, ec);
            if (!fs::is_directory(target)) {
                return fail(error, "cannot create folder " + target.string());
            }
            continue;
        }
        fs::create_directories(target.parent_path(), ec);
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (file == nullptr) {
            return fail(error, "cannot open entry " + name + ": " + zip_strerror(archive));
        }
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        bool ok = static_cast<bool>(out);
        std::string why = ok ? std::string() : "cannot write " + target.string();
        while (ok) {
            // The bytes written never exceed maxBytes, so the subtraction below cannot wrap. With
            // maxBytes at 100000, a first chunk of 65536 leaves 34464, and a second full chunk is
            // refused before any of it is written.
            const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
            if (n < 0) {
                ok = false;
                why = "damaged entry " + name + ": " + zip_file_strerror(file);
            } else if (n == 0) {
                break;
            } else if (static_cast<unsigned long long>(n) > maxBytes - written) {
                ok = false;
                why = "archive too large to unpack";
            } else {
                written += static_cast<unsigned long long>(n);
                out.write(buffer.data(), static_cast<std::streamsize>(n));
                if (!out) {
                    ok = false;
                    why = "cannot write " + target.string();
                }
            }
        }
        // The entry is closed after a failure too, but then the earlier reason is kept, as it says
        // more.
        if (zip_fclose(file) != 0 && ok) {
            ok = false;
            why = "damaged entry " + name;
        }
        // Buffered bytes may reach the file only on closing, so a full disk can show up as late as
        // here. The stream also has to be closed before the file is removed, which some platforms
        // refuse for an open one.
        out.close();
        if (ok && !out) {
            ok = false;
            why = "cannot write " + target.string();
        }
        if (!ok) {
            fs::remove(target, ec);
            return fail(error, why);
        }
    }
    return true;
}

// The entries have to outlive zip_close, because libzip is given pointers to their data and reads
// them only when it writes the archive.
std::string ZipArchive::create(const std::vector<Entry>& entries) {
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    if (memory == nullptr) {
        zip_error_fini(&zerr);
        return std::string();
    }
    // The archive frees its source when it closes; the bytes are read from it afterwards.
    zip_source_keep(memory);
    zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &zerr);
    zip_error_fini(&zerr);
    if (archive == nullptr) {
        zip_source_free(memory);
        return std::string();
    }
    bool ok = true;
    for (const Entry& entry : entries) {
        if (!entry.name.empty() && entry.name.back() == '/') {
            ok = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8) >= 0;
        } else {
            zip_source_t* data = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
            // A successful add hands the source to the archive; after a failed one it still has to
            // be freed here.
            ok = data != nullptr && zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8) >= 0;
            if (!ok && data != nullptr) {
                zip_source_free(data);
            }
        }
        if (!ok) {
            break;
        }
    }
    // A failed zip_close leaves the archive open, so it needs zip_discard just like one that was
    // never closed. After a successful close the handle is gone and must not be used.
    if (!ok || zip_close(archive) != 0) {
        zip_discard(archive);
        zip_source_free(memory);
        return std::string();
    }
    std::string bytes;
    if (zip_source_open(memory) == 0) {
        // The size comes from seeking to the end, then the source is rewound for reading. A short
        // read clears the result, so a caller gets the whole archive or an empty string.
        if (zip_source_seek(memory, 0, SEEK_END) == 0) {
            const zip_int64_t size = zip_source_tell(memory);
            if (size > 0 && zip_source_seek(memory, 0, SEEK_SET) == 0) {
                bytes.resize(static_cast<std::size_t>(size));
                if (zip_source_read(memory, bytes.data(), static_cast<zip_uint64_t>(size)) != size) {
                    bytes.clear();
                }
            }
        }
        zip_source_close(memory);
    }
    zip_source_free(memory);
    return bytes;
}

}  // namespace engine
