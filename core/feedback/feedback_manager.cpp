/*
 * Mirrors the support mail box from the server's reply and answers the screen's questions about
 * it. An accepted reply empties the box and refills it through addFeedbackMail(), which keeps the
 * unanswered count and the full flag in step with the list. Both change only there and in
 * clearMailBox(), so mails must enter through that method. Lookups return copies, so editing a
 * result does not change the box.
 */
#include "core/feedback/feedback_manager.h"

#include "core/net/reply_reader.h"
#include "core/player/player.h"

namespace {

// Its answer time reads 1-1-1 00:00:00.
FeedbackMailData emptyMail() { return FeedbackMailData(); }

}  // namespace

FeedbackManager* FeedbackManager::s_instance = nullptr;

FeedbackManager* FeedbackManager::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new FeedbackManager();
    }
    return s_instance;
}

void FeedbackManager::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void FeedbackManager::clearMailBox() {
    _mails.clear();
    _unansweredCount = 0;
    _boxFull = false;
}

// Unanswered statuses raise the count, and the third one sets the full flag: statuses 1, 3, 0, 2
// give counts 1, 1, 2, 3. A full box still stores the mail; the flag only informs callers.
void FeedbackManager::addFeedbackMail(FeedbackMailData& mail) {
    if (mail.status != kAnsweredStatus) {
        ++_unansweredCount;
        if (_unansweredCount >= _maxUnanswered) {
            _boxFull = true;
        }
    }
    _mails.push_back(mail);
}

bool FeedbackManager::isOverDailySendLimit() const {
    // The count comes from the player model, not from the box; with a limit of 3, two sent mails
    // give false and three give true.
    return Player::getInstance()->getGameCounter(kSentTodayCounter) >= _dailyLimit;
}

bool FeedbackManager::isMailUnread() const {
    for (const FeedbackMailData& mail : _mails) {
        // A mail still waiting for its answer does not count as unread, whatever its read flag
        // says.
        if (mail.status == kAnsweredStatus && !mail.isPlayerRead) {
            return true;
        }
    }
    return false;
}

void FeedbackManager::setMailRead(int fid) {
    // Goes through the whole list, so mails sharing an ID are all marked. Only the local copy
    // changes; no request is sent from here.
    for (FeedbackMailData& mail : _mails) {
        if (mail.fid == fid) {
            mail.isPlayerRead = true;
        }
    }
}

FeedbackMailData FeedbackManager::getFeedbackMailByIndex(int place) const {
    // Place 1 is _mails[0]; 0 has to be caught here because its index would wrap around.
    if (place < 1 || static_cast<std::size_t>(place) > _mails.size()) {
        return emptyMail();
    }
    return _mails[static_cast<std::size_t>(place) - 1];
}

FeedbackMailData FeedbackManager::getFeedbackMailByMailIndex(int fid) const {
    FeedbackMailData found = emptyMail();
    for (const FeedbackMailData& mail : _mails) {
        if (mail.fid == fid) {
            found = mail;
        }
    }
    return found;
}

void FeedbackManager::onDispatchResponse(const std::string&, const std::string& body) {
    Reply reply(body);
    int code = 0;
    // A refused or unreadable reply returns before the clearing, so the previous box stays usable.
    if (!reply.ok() || !readInt(reply.document(), "ERR_CODE", code) || code != 1) {
        return;
    }
    // Done before the list is looked up: an accepted reply without "feedbackData" means an empty
    // box.
    clearMailBox();
    const rapidjson::Value* box = reply.object("feedbackData");
    if (box == nullptr) {
        return;
    }
    walkReplyList(*box, [this](const char*, const rapidjson::Value& entry) {
        FeedbackMailData mail = emptyMail();
        int read = 0;
        if (!entry.IsObject() || !readInt(entry, "fid", mail.fid) || !readInt(entry, "type", mail.type) ||
            !readInt(entry, "status", mail.status) || !readInt(entry, "isPlayerRead", read) ||
            !readText(entry, "issue", mail.issue) || !readText(entry, "response", mail.response)) {
            // One malformed mail ends the walk, but the mails added before it stay in the box and
            // in the count.
            return ReplyWalk::Stop;
        }
        mail.isPlayerRead = read != 0;
        // The date is required for answered mails only; if a part is missing, the mail is dropped
        // and the walk ends. Seconds are not read and keep their default.
        if (mail.status == kAnsweredStatus) {
            int parts[5] = {};
            const char* names[] = {"year", "mon", "day", "hour", "min"};
            for (int i = 0; i < 5; ++i) {
                if (!readInt(entry, names[i], parts[i])) {
                    return ReplyWalk::Stop;
                }
            }
            mail.answerTime.year = parts[0];
            mail.answerTime.month = parts[1];
            mail.answerTime.day = parts[2];
            mail.answerTime.hour = parts[3];
            mail.answerTime.minute = parts[4];
        }
        addFeedbackMail(mail);
        return ReplyWalk::Next;
    });
}
