#pragma once

#include <string>

// IAPProduct and PopBannerProduct, the two product records that the player model keeps.
#include "core/player/player_records.h"

// Which of the player model's product lists an operation works on.
enum class EProductType : int {
    Shop = 1,       // the coin-shop list of IAPProduct
    PopBanner = 2,  // the pop-up offer list of PopBannerProduct
};

// One completed Google Play purchase on its way to the server. The signature and the purchase JSON
// prove the purchase: they are sent, never logged.
struct GooglePurchaseRequestData {
    int payment = 0;  // the payment channel: 1 Google Play, the only one set
    std::string productID;
    std::string currency;
    std::string price;
    std::string signature;
    std::string purchaseJson;  // the store's purchase data, unchanged ("original_json")
};
