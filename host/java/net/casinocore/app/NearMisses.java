package net.casinocore.app;

/**
 * A class without any method the library calls, only near misses of some (another type, a
 * parameter, the usual spelling, an instance method): tests point every class role at it to see
 * each lookup fail.
 */
public final class NearMisses {
    private NearMisses() {}

    public static long getVersionCode() {
        return 1;
    }

    public static void facebookLoin(int wasFacebookLogin) {}

    public static void copyToClipboard(String text) {}

    public static String getFacebookUserId() {
        return "near miss";
    }

    public boolean getLoginFinish() {
        return true;
    }
}
