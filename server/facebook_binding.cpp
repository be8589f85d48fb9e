// "login/binding_fb": a guest account takes on the Facebook login whose token it sends, so that
// the next start logs in through Facebook into the same account.
#include <string>

#include "server/local_game_server.h"
#include "server/server_json.h"

namespace localserver {

namespace {

constexpr int kOk = 1;
constexpr int kRefused = 1400;
constexpr int kFacebookHasPlayer = 1408;

}  // namespace

std::string LocalGameServer::answerFacebookBinding(const std::map<std::string, std::string>& form, Account& account) {
    const std::string token = formText(form, "token");
    if (token.empty() || account.guestAuth.empty()) {
        return Reply(kRefused).str();
    }
    for (const Account& other : _accounts) {
        if (&other != &account && other.facebookToken == token) {
            // That Facebook login has an account of its own: the client restarts into it.
            return Reply(kFacebookHasPlayer).str();
        }
    }
    if (account.facebookAuth.empty()) {
        account.facebookToken = token;
        account.facebookAuth = newToken("f");
        saveState();
    } else if (account.facebookToken != token) {
        return Reply(kRefused).str();
    }
    return Reply(kOk).add("auth", account.facebookAuth).str();
}

}  // namespace localserver
