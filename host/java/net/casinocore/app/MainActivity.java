package net.casinocore.app;

/** Stands in for the app's main activity. */
public final class MainActivity {
    private MainActivity() {}

    public static native void ConfirmExitGame();

    public static void facebookLoin(boolean wasFacebookLogin) {
        StandIn.record(wasFacebookLogin);
    }

    public static void openExitGameDialog(String a, String b, String c, String d) {
        StandIn.record(a, b, c, d);
    }
}
