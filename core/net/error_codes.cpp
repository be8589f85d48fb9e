/*
 * Turns the numeric code of a reply into what the player sees and into a go-ahead for the caller.
 * The switch lets 1 pass, gives most other listed codes a toast, dialog, window or silence, and
 * leaves unlisted ones to defaultNotice. Code 1503 goes to resendSpin, which rebuilds the spin
 * found in the response and puts it back on MessageCenter's queue, within a budget that the queue
 * counts. A false result says only that the code was not 1, not that a notice appeared.
 */
#include "core/net/error_codes.h"

#include <cstdlib>

#include "core/net/message_center.h"
#include "core/net/net_ui.h"
#include "core/tables/string_table.h"
#include "engine/network/http_response.h"

using engine::network::HttpRequest;
using engine::network::HttpResponse;

namespace {

// The guest purchase window (UI tag 39).
constexpr int kGuestPurchaseTag = 39;

void toast(int stringID) { netui::showToast(safeGetStringData(stringID)); }

// Codes without a row of their own: the string (code + 30000) when the table has a text for it.
void defaultNotice(ErrorCode code) {
    // Code 1210, for example, looks up string 31210.
    const std::string text = safeGetStringData(code + kErrorCodeStringOffset);
    if (!text.empty()) {
        netui::showToast(text);
    }
}

// The same call again with the same body, queued behind whatever waits; a server that keeps
// answering 1503 gets the code's own notice after the last allowed re-send.
void resendSpin(ErrorCode code, HttpResponse* response) {
    // A 1503 handled without a response, the default argument, ends here before the budget is
    // touched.
    const HttpRequest* spin = response != nullptr ? response->getHttpRequest() : nullptr;
    if (spin == nullptr) {
        return;
    }
    MessageCenter* queue = MessageCenter::getInstance();
    // The refusal also resets the count, so the next spin starts with a full budget.
    if (!queue->takeSpinResend()) {
        queue->resetSpinResends();
        defaultNotice(code);
        return;
    }
    // The tag travels as decimal text. The table lookup restores URL, type and callback, but not
    // the body.
    HttpRequest* again = queue->getHttpRequestByTag(static_cast<EMessageTag>(std::atoi(spin->getTag())));
    if (again == nullptr) {
        return;
    }
    again->setRequestData(spin->getRequestData(), spin->getRequestDataSize());
    // With dedupe on, another queued spin would make the queue release this one. The queue owns
    // the request from here.
    queue->sendRequest(again, false, false);
}

}  // namespace

bool handleERR_CODE(ErrorCode code, HttpResponse* response) {
    switch (code) {
        case 1:
            return true;
        case 1301:
            toast(371);
            break;
        case 1400:
        case 1401:
            // The loading overlay goes first, since it would cover the dialog's button.
            netui::closeRequestOverlay();
            netui::showMessage(safeGetStringData(1), safeGetStringData(2), netui::restartGame);
            break;
        case 1503:
            resendSpin(code, response);
            break;
        case 1504:
        case 1505:
        case 1506:
        case 1507:
            netui::showMessage(safeGetStringData(1627), safeGetStringData(694), netui::restartGame);
            break;
        case 1604:
            toast(363);
            break;
        case 1607:
            toast(373);
            break;
        case 1615:
            toast(361);
            break;
        case 1616:
            toast(379);
            break;
        case 1701:
        case 1704:
            toast(273);
            break;
        case 1702:
            toast(274);
            break;
        case 1703:
            toast(275);
            break;
        case 1706:
            toast(1501);
            break;
        case 2000:
        case 2001:
        case 2008:
            toast(204);
            break;
        case 2002:
        case 2003:
        case 2004:
        case 2005:
        case 2006:
        case 2007:
            toast(205);
            break;
        case 2019:
        case 2020:
            netui::openUnit(kGuestPurchaseTag);
            break;
        case 2021:
            netui::showMessage(std::string(), safeGetStringData(209), nullptr);
            break;
        // Listed to stay silent: the default branch would show string 31200 for 1200 if the table
        // had one.
        case 1200:
        case 1201:
        case 1202:
        case 1300:
        case 1402:
        case 1403:
        case 1404:
        case 1405:
        case 1406:
        case 1407:
        case 1408:
        case 1500:
        case 1501:
        case 1502:
        case 1600:
        case 1601:
        case 1602:
        case 1603:
        case 1605:
        case 1705:
            break;
        default:
            defaultNotice(code);
            break;
    }
    return false;
}
