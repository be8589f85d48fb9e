package net.casinocore.app;

import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;

/**
 * Stands in for the app's Java part in the host and tests: records every call that the library
 * makes, with the method's descriptor and arguments, answers as it was told, and calls the
 * library's entry points back. Unscripted answers are those of a phone without the service:
 * "", 0 or false.
 */
public final class StandIn {
    /** Separates the fields of one recorded call. */
    static final char SEP = '\u001f';
    /** How a null text appears in a recorded call. */
    static final String NULL = "<null>";

    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, Optional<String>> results = new ConcurrentHashMap<>();
    private static final Set<String> throwing = ConcurrentHashMap.newKeySet();
    private static final Map<String, Callback> callbacks = new ConcurrentHashMap<>();
    private static final List<Thread> threads = new ArrayList<>();
    private static final List<Held> held = new ArrayList<>();
    private static final StackWalker walker = StackWalker.getInstance(StackWalker.Option.RETAIN_CLASS_REFERENCE);

    private StandIn() {}

    private static final class Callback {
        final String name;
        final boolean otherThread;
        final String[] args;

        Callback(String name, boolean otherThread, String[] args) {
            this.name = name;
            this.otherThread = otherThread;
            this.args = args == null ? new String[0] : args.clone();
        }
    }

    /** An argument of a recorded call, weakly: the library must not keep it referenced. */
    private static final class Held {
        final String method;
        final WeakReference<Object> ref;

        Held(String method, Object arg) {
            this.method = method;
            this.ref = new WeakReference<>(arg);
        }
    }

    // ---- control, from the C++ side ----

    public static void reset() {
        awaitCallbacks();
        synchronized (calls) {
            calls.clear();
        }
        results.clear();
        throwing.clear();
        callbacks.clear();
        synchronized (held) {
            held.clear();
        }
    }

    /** The answer of `method` from now on; null answers a null string. */
    public static void setResult(String method, String value) {
        results.put(method, Optional.ofNullable(value));
    }

    /** `method` throws from now on. */
    public static void setThrows(String method) {
        throwing.add(method);
    }

    /** When `method` is called, the entry point `callback` is called with `args`. */
    public static void callBackOn(String method, String callback, boolean otherThread, String[] args) {
        callbacks.put(method, new Callback(callback, otherThread, args));
    }

    /** Waits for the callbacks started on other threads. */
    public static void awaitCallbacks() {
        List<Thread> started;
        synchronized (threads) {
            started = new ArrayList<>(threads);
            threads.clear();
        }
        for (Thread thread : started) {
            joinQuietly(thread);
        }
    }

    /** The calls recorded since the last take, oldest first. */
    public static String[] takeCalls() {
        synchronized (calls) {
            String[] taken = calls.toArray(new String[0]);
            calls.clear();
            return taken;
        }
    }

    /**
     * The methods whose text or array arguments are still referenced after a collection: a
     * reference the library failed to release. Empty when all were released; forgets them.
     */
    public static String retainedArguments() {
        List<Held> all;
        synchronized (held) {
            all = new ArrayList<>(held);
            held.clear();
        }
        for (int attempt = 0; attempt < 5 && all.stream().anyMatch(h -> h.ref.get() != null); ++attempt) {
            System.gc();
            try {
                Thread.sleep(5);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                break;
            }
        }
        StringBuilder retained = new StringBuilder();
        for (Held h : all) {
            if (h.ref.get() != null) {
                retained.append(retained.length() == 0 ? "" : ",").append(h.method);
            }
        }
        return retained.toString();
    }

    /**
     * Calls the entry point `callback`, on this thread or on a new one that has ended before this
     * returns. Gives the entry point's text result, if it has one.
     */
    public static String fire(String callback, boolean otherThread, String[] args) {
        String[] a = args == null ? new String[0] : args;
        if (!otherThread) {
            return invoke(callback, a);
        }
        String[] result = new String[1];
        Thread thread = new Thread(() -> result[0] = invoke(callback, a), "stand-in-callback");
        thread.start();
        joinQuietly(thread);
        return result[0];
    }

    // ---- for the stand-in classes ----

    /** Records a call of the calling method and gives its name. */
    static String record(Object... args) {
        StackWalker.StackFrame caller = walker.walk(frames -> frames.skip(1).findFirst()).orElseThrow();
        StringBuilder line = new StringBuilder();
        line.append(caller.getDeclaringClass().getSimpleName()).append(SEP).append(caller.getMethodName())
            .append(SEP).append(caller.getDescriptor());
        for (Object arg : args) {
            line.append(SEP).append(format(arg));
        }
        String method = caller.getMethodName();
        synchronized (held) {
            for (Object arg : args) {
                if (arg instanceof String || arg instanceof int[]) {
                    held.add(new Held(method, arg));
                }
            }
        }
        synchronized (calls) {
            calls.add(line.toString());
        }
        if (throwing.contains(method)) {
            throw new IllegalStateException("scripted failure of " + method);
        }
        Callback callback = callbacks.get(method);
        if (callback != null) {
            if (callback.otherThread) {
                Thread thread = new Thread(() -> invoke(callback.name, callback.args), "stand-in-callback");
                synchronized (threads) {
                    threads.add(thread);
                }
                thread.start();
            } else {
                invoke(callback.name, callback.args);
            }
        }
        return method;
    }

    static String text(String method, String fallback) {
        Optional<String> value = results.get(method);
        return value == null ? fallback : value.orElse(null);
    }

    static int integer(String method, int fallback) {
        Optional<String> value = results.get(method);
        return value == null || value.isEmpty() ? fallback : Integer.parseInt(value.get());
    }

    static boolean bool(String method, boolean fallback) {
        Optional<String> value = results.get(method);
        return value == null || value.isEmpty() ? fallback : Boolean.parseBoolean(value.get());
    }

    private static String format(Object arg) {
        if (arg == null) {
            return NULL;
        }
        if (arg instanceof int[]) {
            return Arrays.toString((int[]) arg);
        }
        return arg.toString();
    }

    private static String invoke(String callback, String[] a) {
        switch (callback) {
            case "FacebookLoginOnSuccess":
                FacebookActivity.FacebookLoginOnSuccess();
                return null;
            case "FacebookLoginFail":
                FacebookActivity.FacebookLoginFail();
                return null;
            case "FacebookInviteFriend":
                FacebookActivity.FacebookInviteFriend(Boolean.parseBoolean(a[0]));
                return null;
            case "RequestPurchase":
                PaymentActivity.RequestPurchase(a[0], a[1], a[2], a[3], a[4]);
                return null;
            case "RequestPurchaseResend":
                PaymentActivity.RequestPurchaseResend(a[0], a[1], a[2], a[3], a[4]);
                return null;
            case "GetPublicKey":
                return PaymentActivity.GetPublicKey();
            case "ConfirmExitGame":
                MainActivity.ConfirmExitGame();
                return null;
            default:
                throw new IllegalArgumentException("no entry point " + callback);
        }
    }

    private static void joinQuietly(Thread thread) {
        boolean interrupted = false;
        while (true) {
            try {
                thread.join();
                break;
            } catch (InterruptedException e) {
                interrupted = true;
            }
        }
        if (interrupted) {
            Thread.currentThread().interrupt();
        }
    }
}
