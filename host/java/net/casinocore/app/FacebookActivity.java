package net.casinocore.app;

/** Stands in for the app's Facebook activity. */
public final class FacebookActivity {
    private FacebookActivity() {}

    public static native void FacebookLoginOnSuccess();

    public static native void FacebookLoginFail();

    public static native void FacebookInviteFriend(boolean success);

    public static boolean getLoginFinish() {
        return StandIn.bool(StandIn.record(), false);
    }

    public static boolean getLoginSuccess() {
        return StandIn.bool(StandIn.record(), false);
    }

    public static String getFacebookUserID() {
        return StandIn.text(StandIn.record(), "");
    }

    public static String getFacebookUserName() {
        return StandIn.text(StandIn.record(), "");
    }

    public static String getUserFacebookPictureURL() {
        return StandIn.text(StandIn.record(), "");
    }

    public static String getFacebookAccessToken() {
        return StandIn.text(StandIn.record(), "");
    }

    public static void facebookShareLevelUp(String title, String text) {
        StandIn.record(title, text);
    }

    public static void facebookShareBigWin(String title, String text) {
        StandIn.record(title, text);
    }

    public static void facebookShareMegaWin(String title, String text) {
        StandIn.record(title, text);
    }

    public static void facebookShareUltraWin(String title, String text) {
        StandIn.record(title, text);
    }

    public static void facebookShareJackpot(String title, String text) {
        StandIn.record(title, text);
    }

    public static void facebookLogout() {
        StandIn.record();
    }

    public static int getFriendCount() {
        return StandIn.integer(StandIn.record(), 0);
    }

    public static String getFriendIDByIndex(int index) {
        return StandIn.text(StandIn.record(index), "");
    }

    public static String getFriendNameByIndex(int index) {
        return StandIn.text(StandIn.record(index), "");
    }

    public static String getFriendPicByIndex(int index) {
        return StandIn.text(StandIn.record(index), "");
    }

    public static void inviteFriend(int[] indexes, int count, String message) {
        StandIn.record(indexes, count, message);
    }

    public static void facebookLoggerEvent(String name) {
        StandIn.record(name);
    }

    public static void facebookLoggerEventWithDescription(String name, String description) {
        StandIn.record(name, description);
    }
}
