package net.casinocore.app;

/** Stands in for the app's invocation class: billing, notifications and the device. */
public final class AppInvocation {
    private AppInvocation() {}

    public static void buyGameProduct(String productId, String billingAuth) {
        StandIn.record(productId, billingAuth);
    }

    public static void insertProductID(String productId) {
        StandIn.record(productId);
    }

    public static void consumeProduct(String productId) {
        StandIn.record(productId);
    }

    public static String getGameProductPrice(String productId) {
        return StandIn.text(StandIn.record(productId), "");
    }

    public static String getGameProductPrice_Amount_Micros(String productId) {
        return StandIn.text(StandIn.record(productId), "");
    }

    public static String getCurrency() {
        return StandIn.text(StandIn.record(), "");
    }

    public static void initPayment() {
        StandIn.record();
    }

    public static void registerNotification(String title, String text, int delaySeconds, int id) {
        StandIn.record(title, text, delaySeconds, id);
    }

    public static void cancelNotification(int id) {
        StandIn.record(id);
    }

    public static void CopyToTClipboard(String text) {
        StandIn.record(text);
    }

    public static void sendEmail() {
        StandIn.record();
    }

    public static void openPlayStore() {
        StandIn.record();
    }

    public static String getAccountData() {
        return StandIn.text(StandIn.record(), "");
    }

    public static int getVersionCode() {
        return StandIn.integer(StandIn.record(), 0);
    }

    public static String getVersionName() {
        return StandIn.text(StandIn.record(), "");
    }

    public static boolean isNetworkAvailable() {
        return StandIn.bool(StandIn.record(), false);
    }

    public static boolean isNetworkConnected() {
        return StandIn.bool(StandIn.record(), false);
    }

    public static void openVersionUpdate(String a, String b, String c) {
        StandIn.record(a, b, c);
    }
}
