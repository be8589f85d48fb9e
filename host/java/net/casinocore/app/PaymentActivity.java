package net.casinocore.app;

/** Stands in for the app's payment activity, which only calls into the library. */
public final class PaymentActivity {
    private PaymentActivity() {}

    public static native void RequestPurchase(String originalJson, String signature, String currency, String price,
                                              String productId);

    public static native void RequestPurchaseResend(String originalJson, String signature, String currency,
                                                    String price, String productId);

    public static native String GetPublicKey();
}
