#pragma once

// The numeric tags by which the UI controller makes, caches and finds every UI unit. This is their
// one definition; the unit classes are named beside each tag. Tags 27, 36 and 513 are not assigned.
enum EUITAG : int {
    EUITAG_DUMMY = 0,  // UIDummy: stands for every tag whose unit does not exist

    // Top bar, lobby parts, overlays, windows, pop-ups, bonus games and the machines' windows.
    EUITAG_MAINMENU = 1,                        // UIMainMenu: top bar
    EUITAG_BIGWIN = 2,                          // UIBigWin
    EUITAG_LOBBY = 3,                           // UILobby
    EUITAG_LOBBY_BUTTONS = 4,                   // UILobbyButtons
    EUITAG_COIN_EXPLODE = 5,                    // UICoinExplode
    EUITAG_FIVE_OF_A_KIND = 6,                  // UIFiveOfAKind
    EUITAG_JACKPOT = 7,                         // UIJackpot
    EUITAG_PIRATE_PAYTABLE = 8,                 // UIPayTable
    EUITAG_CLEOPATRA_PAYTABLE = 9,              // UIPayTable
    EUITAG_CLEOPATRA_BONUS_GAME = 10,           // UISlotCleopatraBonusGame
    EUITAG_CLEOPATRA_FREE_SPIN_START = 11,      // UISlotCleopatraFreeSpinStart
    EUITAG_CLEOPATRA_FREE_SPIN_RESULT = 12,     // UISlotCleopatraFreeSpinResult
    EUITAG_SUPERCLASSIC_PAYTABLE = 13,          // UIPayTable
    EUITAG_PIRATE_BONUS_GAME = 14,              // UIBonusGamePoke
    EUITAG_WATERMARGIN_BONUS_GAME = 15,         // UIWaterMarginBonusGame
    EUITAG_LEVEL_UP = 16,                       // UILevelUp
    EUITAG_SHORT_MESSAGE = 17,                  // UIShortMessage: toast
    EUITAG_OUT_OF_COIN = 18,                    // UIOutOfCoin
    EUITAG_MESSAGE_WINDOW = 19,                 // UIMessageWindow
    EUITAG_CONFIRM_WINDOW = 20,                 // UIConfirmWindow
    EUITAG_LOADING = 21,                        // UILoading
    EUITAG_LOADING_REQUEST = 22,                // UILoading: the request queue's overlay
    EUITAG_PIRATE_FREE_SPIN_START = 23,         // UISlotPirateFreeSpinStart
    EUITAG_PIRATE_FREE_SPIN_RESULT = 24,        // UISlotPirateFreeSpinResult
    EUITAG_WATERMARGIN_PAYTABLE = 25,           // UISlotWaterMarginPaytable
    EUITAG_SEND_GIFT = 26,                      // UISendGift
    EUITAG_UNLOCK_SLOT_MACHINE = 28,            // UIUnlockSlotMachine
    EUITAG_CONNECT_FB_BENEFIT = 29,             // UIConnectFBBenefit
    EUITAG_WELCOME_BONUS = 30,                  // UIWelcomeBonus
    EUITAG_FB_LOGIN_BONUS = 31,                 // UIFBLoginBonus
    EUITAG_SUPERCLASSIC_FREE_SPIN_START = 32,   // UISlotSuperClassicFreeSpinStart
    EUITAG_SUPERCLASSIC_FREE_SPIN_RESULT = 33,  // UISlotSuperClassicFreeSpinResult
    EUITAG_TUTORIAL_LOBBY = 34,                 // UITutorial_01_Lobby
    EUITAG_TUTORIAL_SLOT_PIRATE = 35,           // UITutorial_02_SlotPirate
    EUITAG_FEEDBACK_RESPONSE_MAIL = 37,         // UIFeedbackResponseMail
    EUITAG_FEEDBACK_MAIL_HINT = 38,             // UIFeedbackMailHint
    EUITAG_CB_GUEST_PURCHASE = 39,              // UICBGuestPurchase
    EUITAG_TRANSITION = 40,                     // UITransition
    EUITAG_AUTO_SPIN_SETTING = 41,              // UIAutoSpinSetting
    EUITAG_VIP_UP = 42,                         // UIVIPUp
    EUITAG_VIP_ROOM = 43,                       // UIVIPRoom
    EUITAG_VIP_ROOM_ENTER = 44,                 // UIVIPRoomEnter
    EUITAG_LEADERS_RULES = 45,                  // UILeadersRules
    EUITAG_LEADERS_REWARD = 46,                 // UILeadersReward
    EUITAG_CHILI_PAYTABLE = 47,                 // UISlotChiliPayTable
    EUITAG_CHILI_BONUS_GAME = 48,               // UISlotChiliBonusGame
    EUITAG_CHILI_FREE_SPIN_START = 49,          // UISlotChiliFreeSpinStart
    EUITAG_CHILI_FREE_SPIN_RESULT = 50,         // UISlotChiliFreeSpinResult
    EUITAG_MAHJONG_BONUS_GAME = 51,             // UISlotMahjongBonusGame
    EUITAG_MAHJONG_PAYTABLE = 52,               // UISlotMahjongPaytable
    EUITAG_CUSTOM_WEBVIEW = 53,                 // UICustomWebView
    EUITAG_PAYMENT_NOTICE = 54,                 // UIPaymentNotice
    EUITAG_FRUIT_PAYTABLE = 55,                 // UISlotFruitPayTable
    EUITAG_FRUIT_FEVER_GAME_START = 56,         // UISlotFruitFeverGameStart
    EUITAG_OCEAN_PAYTABLE = 57,                 // UIPayTable
    EUITAG_OCEAN_BONUS_GAME = 58,               // UISlotOceanBonusGame
    EUITAG_OCEAN_FREE_SPIN_START = 59,          // UISlotOceanFreeSpinStart
    EUITAG_OCEAN_FREE_SPIN_RESULT = 60,         // UISlotOceanFreeSpinResult
    EUITAG_DRAGON_PAYTABLE = 61,                // UISlotDragonPayTable
    EUITAG_DRAGON_BONUS_GAME = 62,              // UISlotDragonBonusGame
    EUITAG_HUGO_PAYTABLE = 63,                  // UISlotHuGoPayTable
    EUITAG_HUGO_BONUS_GAME = 64,                // UIHugoBonusGame
    EUITAG_HOLMES_PAYTABLE = 65,                // UISlotHolmesPayTable
    EUITAG_HOLMES_BONUS_GAME = 66,              // UISlotHolmesBonusGame
    EUITAG_HOLMES_FREE_SPIN_START = 67,         // UISlotHolmesFreeSpinStart
    EUITAG_HOLMES_FREE_SPIN_RESULT = 68,        // UISlotHolmesFreeSpinResult
    EUITAG_DIAMOND_PAYTABLE = 69,               // UISlotDiamondPayTable
    EUITAG_DIAMOND_FEVER_GAME_START = 70,       // UISlotDiamondFeverGameStart
    EUITAG_TARZAN_PAYTABLE = 71,                // UISlotTarzanPayTable
    EUITAG_TARZAN_FREE_SPIN_START = 72,         // UISlotTarzanFreeSpinStart
    EUITAG_TARZAN_FREE_SPIN_RESULT = 73,        // UISlotTarzanFreeSpinResult
    EUITAG_HEROINE_PAYTABLE = 74,               // UISlotHeroinePayTable
    EUITAG_HEROINE_FREE_SPIN_START = 75,        // UISlotHeroineFreeSpinStart
    EUITAG_HEROINE_FREE_SPIN_RESULT = 76,       // UISlotHeroineFreeSpinResult

    // Full screens.
    EUITAG_IAP_SHOP = 501,      // UIIAPShop
    EUITAG_EVENT = 502,         // UIEvent
    EUITAG_VIP = 503,           // UIVip
    EUITAG_FRIENDS = 504,       // UIFriends
    EUITAG_ADD_FRIEND = 505,    // UIAddFriend
    EUITAG_INVITE = 506,        // UIInvite
    EUITAG_GAME_SETTING = 507,  // UIGameSetting
    EUITAG_GIFT = 508,          // UIGift
    EUITAG_PROFILE = 509,       // UIProfile
    EUITAG_INVITE_CODE = 510,   // UIInviteCode
    EUITAG_FEEDBACK = 511,      // UIFeedback
    EUITAG_LEADER = 512,        // UILeader
    EUITAG_BAG = 514,           // UIBag

    // Pop-up banners: 600 + the banner's dialog kind.
    EUITAG_POP_BANNER_BASE = 600,
    EUITAG_POP_ALL_SLOT = 601,          // UIPopAllSlot
    EUITAG_POP_BEST_GAME = 602,         // UIPopBestGame
    EUITAG_POP_FB_BONUS = 603,          // UIPopFBBonus
    EUITAG_POP_FB_LIKE = 604,           // UIPopFBLike
    EUITAG_POP_FIRST_BUY = 605,         // UIPopFirstBuy
    EUITAG_POP_OB_DOUBLE_RETURN = 606,  // UIPopOBDoubleReturn
    EUITAG_POP_OMAMORI = 607,           // UIPopOmamori
    EUITAG_POP_QUESTIONNAIRE = 608,     // UIPopQuestionnaire
    EUITAG_POP_RATE_US = 609,           // UIPopRateUs
    EUITAG_POP_FIRST_BUY_DRINK = 610,   // UIPopFirstBuyDrink
    EUITAG_POP_MOON_FESTIVAL = 611,     // UIPopMoonFestival
    EUITAG_POP_WATER_MARGIN = 612,      // UIPopWaterMargin

#ifdef CASINO_DEVELOPER_TOOLS
    // Developer panels (developer builds only); opened by F12 and F11, or by a play script.
    EUITAG_DEV_DASHBOARD = 900,      // UIDashBoard
    EUITAG_DEV_SLOT_DEBUGGER = 901,  // UISlotDebugger, over the open machine
#endif

    // Slot machines: 10000 + machine id. The room variants 14000, 16000 and 18000 + base id make
    // further instances of the same classes (machine ids 4000, 6000 and 8000 + base id).
    EUITAG_SLOT_MACHINE_BASE = 10000,
    EUITAG_SLOT_PIRATE = 10001,        // UISlotPirate
    EUITAG_SLOT_WATERMARGIN = 10002,   // UISlotWaterMargin
    EUITAG_SLOT_CLEOPATRA = 10003,     // UISlotCleopatra
    EUITAG_SLOT_SUPERCLASSIC = 10004,  // UISlotSuperClassic
    EUITAG_SLOT_CHILI = 10005,         // UISlotChili
    EUITAG_SLOT_MAHJONG = 10006,       // UISlotMahjong
    EUITAG_SLOT_FRUIT = 10007,         // UISlotFruit
    EUITAG_SLOT_OCEAN = 10008,         // UISlotOcean
    EUITAG_SLOT_DRAGON = 10009,        // UISlotDragon
    EUITAG_SLOT_HUGO = 10010,          // UISlotHuGo
    EUITAG_SLOT_HOLMES = 10011,        // UISlotHolmes
    EUITAG_SLOT_DIAMOND = 10012,       // UISlotDiamond
    EUITAG_SLOT_HEROINE = 10015,       // UISlotHeroine
    EUITAG_SLOT_TARZAN = 10016,        // UISlotTarzan
    EUITAG_SLOT_ROOM_4000_BASE = 14000,
    EUITAG_SLOT_ROOM_6000_BASE = 16000,
    EUITAG_SLOT_ROOM_8000_BASE = 18000,
};

// The base ids of the machines that exist: 1 to 12, 15 and 16.
bool isSlotMachineBaseId(int baseId);

// The base id of a machine id (a base id, or 4000, 6000 or 8000 + one); 0 for any other value.
int slotMachineBaseId(int machineId);

// The machine id of a slot-machine tag (tag - 10000) when it names an existing machine, else 0.
int slotMachineIdOfTag(int tag);

inline EUITAG slotMachineTagOfId(int machineId) {
    return static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + machineId);
}
