#pragma once

#include <map>
#include <optional>
#include <string>

// Protected storage for the login tokens: never the settings file, never the log.
//
// On the phone it is the platform's; here the stand-in keeps the values in a file of the writable
// folder that only the user may read or write (mode 0600), replaced atomically on every change, with
// a checksum that tells a damaged file; a change the file refuses lives in memory for the run.
class SecureStorage {
public:
    virtual ~SecureStorage() = default;

    // The storage in use: the one given to setInstance, else the file stand-in.
    static SecureStorage* getInstance();
    // Takes ownership; null goes back to the file stand-in.
    static void setInstance(SecureStorage* storage);
    static void destroyInstance();

    // Empty when absent.
    virtual std::string get(const std::string& key) = 0;
    // False when the value could not be stored (the old one stays).
    virtual bool put(const std::string& key, const std::string& value) = 0;
    virtual bool remove(const std::string& key) = 0;
};

class FileSecureStorage : public SecureStorage {
public:
    static constexpr const char* kFileName = "ProtectedStorage.dat";

    std::string get(const std::string& key) override;
    bool put(const std::string& key, const std::string& value) override;
    bool remove(const std::string& key) override;

    // The file in the current writable folder.
    static std::string path();

private:
    using Entries = std::map<std::string, std::string>;
    // A damaged file (cut short, or its checksum off) reads as empty.
    static Entries read();
    static bool write(const Entries& entries);
    // The file's entries with this run's unsaved changes over them.
    Entries current();
    // Sets (or, with no value, removes) the key; a change the file refuses is kept in memory.
    bool change(const std::string& key, const std::optional<std::string>& value);

    // Changes the file refused in this run, by key; no value for a removal.
    std::map<std::string, std::optional<std::string>> unsaved_;
};
