#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

// Holds one parsed server reply. Every reply is a single JSON object.
class messageParser {
public:
    messageParser() = default;
    virtual ~messageParser() = default;
    messageParser(const messageParser&) = delete;
    messageParser& operator=(const messageParser&) = delete;

    // True when the bytes parse and their root is a JSON object.
    virtual bool insertMessageByDocument(const std::vector<char>& bytes);
    virtual bool insertMessageByDocument(const std::string& text);
    bool insertMessageByDocument(const char* data, std::size_t size);

    // The root's "ERR_CODE" as an int; 0 when absent or not an int.
    int getERR_CODE() const;

    rapidjson::Document& getDocument() { return _document; }
    const rapidjson::Document& getDocument() const { return _document; }

protected:
    rapidjson::Document _document;
};

// Named after the reply each handler reads; they add nothing.
class ServerClosedMsgParser : public messageParser {};
class GuestLoginMsgParser : public messageParser {};
class FacebookLoginMsgParser : public messageParser {};
class CheckGoogleMailBindMsgParser : public messageParser {};
class GuestConnectFacebookMsgParser : public messageParser {};
class NewGuestMsgParser : public messageParser {};
class SelectSlotMsgParser : public messageParser {};
class SyncPlayeDataMsgParser : public messageParser {};
class SyncServerTimeMsgParser : public messageParser {};
class SearchFriendMsgParser : public messageParser {};
class SimplePlayerIDMsgParser : public messageParser {};
class InviteFBFriendMsgParser : public messageParser {};
class MyInviteCodeMsgParser : public messageParser {};
class InputInviteCodeMsgParser : public messageParser {};
class getVersionMsgParser : public messageParser {};
class ClickEventMsgParser : public messageParser {};
class GetPurchaseOrderMsgParser : public messageParser {};
class GetPurchaseProuductMsgParser : public messageParser {};
class GetLobbyBonusMsgParser : public messageParser {};

// Members of the root object with defaults. int: a JSON integer in the signed 32-bit range; u64: a
// non-negative integer in 64 bits; text: a JSON string. Anything else, an absent member or a root
// that is not an object gives 0 or an empty text.
int intInDocument(const rapidjson::Document& document, const char* name);
uint64_t uint64InDocument(const rapidjson::Document& document, const char* name);
std::string stringInDocument(const rapidjson::Document& document, const char* name);

// The same tests on any object value, for the list readers: the member, or null when the value is
// not an object or lacks it.
const rapidjson::Value* memberOf(const rapidjson::Value& object, const char* name);
