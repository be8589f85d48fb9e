/*
 * Turns the calls of the game's platform interface into JNI calls on static Java methods. An
 * operation gives its class, method name and descriptor to a JavaCall, directly or through a small
 * helper, checks that the lookup succeeded and only then calls through the wrapper for its return
 * type. The wrapper looks for a Java exception before a result is used, so a throw ends as a plain
 * default value. No lookup is kept here from one call to the next; the lasting state is the single
 * AndroidImpl and its class names.
 */
#include <jni.h>

#include <vector>

#include "core/platform/android_impl.h"
#include "engine/base/log.h"
#include "engine/jni/jni_helper.h"

using engine::JniHelper;
using engine::LocalRef;

namespace {

constexpr char kString2Void[] = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr char kString1Void[] = "(Ljava/lang/String;)V";
constexpr char kString1String[] = "(Ljava/lang/String;)Ljava/lang/String;";
constexpr char kVoid[] = "()V";
constexpr char kBool[] = "()Z";
constexpr char kString[] = "()Ljava/lang/String;";
constexpr char kIntString[] = "(I)Ljava/lang/String;";

// One call of a static Java method: looked up at construction, with the log lines of the lookup.
// Texts passed to Java live until the call object goes.
class JavaCall {
public:
    // `label` names the operation in the log line before the call, `failLabel` (when it differs) in
    // the line of a failed lookup; null writes no line.
    JavaCall(const std::string& className, const char* method, const char* signature,
             const char* label = nullptr, const char* failLabel = nullptr)
        : info_(JniHelper::getStaticMethodInfo(className.c_str(), method, signature)), method_(method) {
        if (!info_) {
            if (const char* fail = failLabel ? failLabel : label) {
                engine::log("JNI : %s func failed", fail);
            }
        } else if (label != nullptr) {
            // Written before the Java call is made: the line shows that the method was found, not
            // that the call succeeded.
            engine::log("JNI : %s", label);
        }
    }

    // Must be true before text() or a call wrapper is used: they take the env, class and method
    // from the lookup without checking them again.
    explicit operator bool() const { return static_cast<bool>(info_); }
    JNIEnv* env() const { return info_.env; }

    // Returns a raw handle whose reference strings_ owns, so it may be passed to Java but not kept
    // beyond this object. Each text gets an entry of its own, so it does not matter in which order
    // the compiler evaluates several text() arguments of one call.
    jstring text(const std::string& value) {
        strings_.push_back(JniHelper::newString(info_.env, value));
        return strings_.back().get();
    }

    // A call that throws gives the operation's "" / 0 / false; the exception is cleared and logged.
    template <class... Args>
    void callVoid(Args... args) {
        // The arguments travel through C varargs, so nothing checks them against the descriptor:
        // callers must pass JNI types such as jint, jboolean and jstring, in the order the
        // descriptor lists them.
        info_.env->CallStaticVoidMethod(info_.classID.get(), info_.methodID, args...);
        // JNI permits few calls while an exception is pending, so it is cleared at once.
        JniHelper::clearException(info_.env, method_);
    }
    template <class... Args>
    bool callBool(Args... args) {
        const jboolean result =
            info_.env->CallStaticBooleanMethod(info_.classID.get(), info_.methodID, args...);
        // The exception check stands first so that it runs whatever Java returned. With the
        // operands swapped, a false result would skip it and leave the exception pending for the
        // next JNI call.
        return !JniHelper::clearException(info_.env, method_) && result == JNI_TRUE;
    }
    template <class... Args>
    int callInt(Args... args) {
        const jint result = info_.env->CallStaticIntMethod(info_.classID.get(), info_.methodID, args...);
        // After a throw the returned number means nothing, so 0 takes its place; a caller cannot
        // tell it from a real 0.
        return JniHelper::clearException(info_.env, method_) ? 0 : static_cast<int>(result);
    }
    template <class... Args>
    std::string callString(Args... args) {
        // Owned from the start, so that the local reference is deleted on the early return below
        // as well as after the text has been converted.
        LocalRef<jstring> result(info_.env, static_cast<jstring>(info_.env->CallStaticObjectMethod(
                                                info_.classID.get(), info_.methodID, args...)));
        if (JniHelper::clearException(info_.env, method_)) {
            return std::string();
        }
        return JniHelper::jstring2string(info_.env, result.get());
    }

private:
    // What the constructor found. A JNIEnv belongs to one thread, so a JavaCall is used on the
    // thread that made it and is not stored.
    engine::JniMethodInfo info_;
    // Not copied: the name must outlive the call object, as the string literals passed here do.
    const char* method_;
    std::vector<LocalRef<jstring>> strings_;
};

// The helpers from here on each cover one descriptor. Declaring the JavaCall inside the condition
// keeps it, and the references it holds, alive through the Java call and drops them right after.
void callVoid(const std::string& cls, const char* method, const char* label = nullptr) {
    if (JavaCall call{cls, method, kVoid, label}) {
        call.callVoid();
    }
}

bool callBool(const std::string& cls, const char* method, const char* label) {
    JavaCall call(cls, method, kBool, label);
    return call ? call.callBool() : false;
}

std::string callString(const std::string& cls, const char* method, const char* label) {
    JavaCall call(cls, method, kString, label);
    return call ? call.callString() : std::string();
}

// The helpers that take texts pass no label, so JavaCall writes no line for them, whether the
// method is found or not.
void callText(const std::string& cls, const char* method, const std::string& a) {
    if (JavaCall call{cls, method, kString1Void}) {
        call.callVoid(call.text(a));
    }
}

void callTexts(const std::string& cls, const char* method, const std::string& a, const std::string& b) {
    if (JavaCall call{cls, method, kString2Void}) {
        call.callVoid(call.text(a), call.text(b));
    }
}

std::string callTextToString(const std::string& cls, const char* method, const std::string& a) {
    JavaCall call(cls, method, kString1String);
    // The Java string is made only in the branch that calls, so a failed lookup creates none.
    return call ? call.callString(call.text(a)) : std::string();
}

// The index is handed over as it is; what one outside the list gives is up to the Java method.
std::string callIndexToString(const std::string& cls, const char* method, int index, const char* label) {
    JavaCall call(cls, method, kIntString, label);
    return call ? call.callString(static_cast<jint>(index)) : std::string();
}

// Made by the first getInstance() and deleted by DestoryInstance(). No lock guards it, which is
// one reason for the main thread rule.
AndroidImpl* s_instance = nullptr;

}  // namespace

JavaClassNames JavaClassNames::app() {
    // Slashes instead of dots, as JNI's class lookup expects. The order is that of the fields:
    // invocation, facebook, main. Swapping two would still compile and then send the lookups to
    // the wrong class.
    return JavaClassNames{"net/casinocore/app/AppInvocation", "net/casinocore/app/FacebookActivity",
                          "net/casinocore/app/MainActivity"};
}

AndroidImpl* AndroidImpl::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new AndroidImpl();
    }
    return s_instance;
}

void AndroidImpl::DestoryInstance() {
    // Deleting null does nothing, so a second call has no effect. Setting the pointer to null lets
    // a later getInstance() build a new object instead of returning the deleted one; pointers
    // handed out earlier are no longer valid.
    delete s_instance;
    s_instance = nullptr;
}

AndroidImpl::AndroidImpl(JavaClassNames classes) : classes_(std::move(classes)) {}

// ---- billing ----

void AndroidImpl::BuyProduct(const std::string& productId, const std::string& billingAuth) {
    // Nothing about the outcome is returned here. A purchase that the Java side reports comes in
    // separately, through the RequestPurchase entry point.
    callTexts(classes_.invocation, "buyGameProduct", productId, billingAuth);
}

void AndroidImpl::insertProductID(const std::string& productId) {
    callText(classes_.invocation, "insertProductID", productId);
}

void AndroidImpl::consumeProduct(const std::string& productId) {
    callText(classes_.invocation, "consumeProduct", productId);
}

std::string AndroidImpl::getProductPrice(const std::string& productId) {
    return callTextToString(classes_.invocation, "getGameProductPrice", productId);
}

std::string AndroidImpl::getProductPrice_Amount_Micros(const std::string& productId) {
    return callTextToString(classes_.invocation, "getGameProductPrice_Amount_Micros", productId);
}

std::string AndroidImpl::getCurrency() { return callString(classes_.invocation, "getCurrency", nullptr); }

void AndroidImpl::initPayment() { callVoid(classes_.invocation, "initPayment"); }

// ---- Facebook ----

void AndroidImpl::facebookLogin(bool wasFacebookLogin) {
    // The name has to match the Java method letter for letter. The two labels differ: a method
    // that is found logs "JNI : Facebook Login", a missing one "JNI : FacebookLoin func failed".
    if (JavaCall call{classes_.main, "facebookLoin", "(Z)V", "Facebook Login", "FacebookLoin"}) {
        call.callVoid(static_cast<jboolean>(wasFacebookLogin ? JNI_TRUE : JNI_FALSE));
    }
}

bool AndroidImpl::isFacebookLoginFinish() {
    // False covers a failed lookup and a Java exception as well as Java's own false, so it does
    // not prove that a login is still running.
    return callBool(classes_.facebook, "getLoginFinish", "isFacebookLoginFinish");
}

bool AndroidImpl::isFacebookLoginSuccess() {
    return callBool(classes_.facebook, "getLoginSuccess", "getLoginSuccess");
}

std::string AndroidImpl::getFacebookID() {
    return callString(classes_.facebook, "getFacebookUserID", "getFacebookUserID");
}

std::string AndroidImpl::getFacebookName() {
    return callString(classes_.facebook, "getFacebookUserName", "getFacebookName");
}

std::string AndroidImpl::getFacebookHeadURL() {
    return callString(classes_.facebook, "getUserFacebookPictureURL", "getFacebookHeadURL");
}

std::string AndroidImpl::getFacebookAccessToken() {
    // JavaCall logs the label only; the token goes to the caller and is not written.
    return callString(classes_.facebook, "getFacebookAccessToken", "getFacebookAccessToken");
}

void AndroidImpl::facebookShareLevelUp(const std::string& title, const std::string& text) {
    callTexts(classes_.facebook, "facebookShareLevelUp", title, text);
}

void AndroidImpl::facebookShareBigWin(const std::string& title, const std::string& text) {
    callTexts(classes_.facebook, "facebookShareBigWin", title, text);
}

void AndroidImpl::facebookShareMegaWin(const std::string& title, const std::string& text) {
    callTexts(classes_.facebook, "facebookShareMegaWin", title, text);
}

void AndroidImpl::facebookShareUltraWin(const std::string& title, const std::string& text) {
    callTexts(classes_.facebook, "facebookShareUltraWin", title, text);
}

void AndroidImpl::facebookShareJackpot(const std::string& title, const std::string& text) {
    callTexts(classes_.facebook, "facebookShareJackpot", title, text);
}

void AndroidImpl::facebookLogout() { callVoid(classes_.facebook, "facebookLogout", "facebookLogout"); }

void AndroidImpl::facebookRestart() {}

int AndroidImpl::getFacebookFriendCount() {
    JavaCall call(classes_.facebook, "getFriendCount", "()I", "getFriendCount");
    return call ? call.callInt() : 0;
}

std::string AndroidImpl::getFacebookFriendIDByIndex(int index) {
    return callIndexToString(classes_.facebook, "getFriendIDByIndex", index, "getFriendIDByIndex");
}

std::string AndroidImpl::getFacebookFriendNameByIndex(int index) {
    return callIndexToString(classes_.facebook, "getFriendNameByIndex", index, "getFriendNameByIndex");
}

std::string AndroidImpl::getFacebookFriendPicByIndex(int index) {
    return callIndexToString(classes_.facebook, "getFriendPicByIndex", index, "getFriendPicByIndex");
}

// Java gets the indexes as an int array, then their count, then the message, in the order of the
// descriptor ([IILjava/lang/String;)V. The indexes {2, 5} arrive as a two-element array and the
// count 2.
void AndroidImpl::facebookInviteFriend(const std::vector<int>& indexes, const std::string& message) {
    JavaCall call(classes_.facebook, "inviteFriend", "([IILjava/lang/String;)V", "inviteFriend");
    if (!call) {
        return;
    }
    JNIEnv* env = call.env();
    const jsize size = static_cast<jsize>(indexes.size());
    engine::log("JNI : Size %d", static_cast<int>(size));
    // SetIntArrayRegion copies from one contiguous block of jint, so the indexes are gathered in
    // that type first.
    std::vector<jint> data;
    data.reserve(indexes.size());
    for (int index : indexes) {
        engine::log("JNI : data %d", index);
        data.push_back(static_cast<jint>(index));
    }
    LocalRef<jintArray> array(env, env->NewIntArray(size));
    // NewIntArray returns null when Java is out of memory and leaves an exception pending. The
    // invitation is given up, but the exception still has to be cleared for the JNI calls that
    // follow elsewhere.
    if (!array) {
        JniHelper::clearException(env, "NewIntArray");
        return;
    }
    engine::log("JNI : new int array success");
    // Without indexes there is nothing to copy and data() may be null, so the copy is skipped.
    // Java is still called, with an empty array and the count 0.
    if (size > 0) {
        env->SetIntArrayRegion(array.get(), 0, size, data.data());
    }
    engine::log("JNI : set array data success");
    call.callVoid(array.get(), size, call.text(message));
}

void AndroidImpl::facebookLoggerEvent(const std::string& name) {
    callText(classes_.facebook, "facebookLoggerEvent", name);
}

void AndroidImpl::facebookLoggerEventWithDescription(const std::string& name,
                                                     const std::string& description) {
    callTexts(classes_.facebook, "facebookLoggerEventWithDescription", name, description);
}

// ---- local notifications ----

void AndroidImpl::registerNotification(const std::string& title, const std::string& text, int delaySeconds,
                                       int id) {
    if (JavaCall call{classes_.invocation, "registerNotification",
                      "(Ljava/lang/String;Ljava/lang/String;II)V"}) {
        // The delay comes before the id. Both are ints, so swapping them would still compile and
        // still match the Java method.
        call.callVoid(call.text(title), call.text(text), static_cast<jint>(delaySeconds),
                      static_cast<jint>(id));
    }
}

void AndroidImpl::cancelNotification(int id) {
    if (JavaCall call{classes_.invocation, "cancelNotification", "(I)V"}) {
        call.callVoid(static_cast<jint>(id));
    }
}

// ---- device and app ----

void AndroidImpl::copyToClipboard(const std::string& text) {
    callText(classes_.invocation, "CopyToTClipboard", text);
}

void AndroidImpl::sendEmail() { callVoid(classes_.invocation, "sendEmail", "sendEmail"); }

void AndroidImpl::openStore() { callVoid(classes_.invocation, "openPlayStore", "openStore"); }

std::string AndroidImpl::getConnectAccount() {
    return callString(classes_.invocation, "getAccountData", "getConnectAccount");
}

int AndroidImpl::getVersionCode() {
    JavaCall call(classes_.invocation, "getVersionCode", "()I", "getVersionCode");
    // 0 also stands for a failed lookup or a Java exception, so it should not be read as a real
    // version code.
    return call ? call.callInt() : 0;
}

std::string AndroidImpl::getVersionName() {
    return callString(classes_.invocation, "getVersionName", "getVersionName");
}

// There is no game centre login on Android: the request does nothing, the login counts as done
// from the start and the name is empty.
void AndroidImpl::loginGameCenter() {}

bool AndroidImpl::isLoginGameCenterDone() { return true; }

std::string AndroidImpl::getGameCenterName() { return std::string(); }

bool AndroidImpl::isNetworkAvailable() {
    return callBool(classes_.invocation, "isNetworkAvailable", "isNetworkAvailable");
}

bool AndroidImpl::isNetworkConnected() {
    return callBool(classes_.invocation, "isNetworkConnected", "isNetworkConnected");
}

void AndroidImpl::openVersionUpdate(const std::string& a, const std::string& b, const std::string& c) {
    if (JavaCall call{classes_.invocation, "openVersionUpdate",
                      "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"}) {
        call.callVoid(call.text(a), call.text(b), call.text(c));
    }
}

void AndroidImpl::openExitGame(const std::string& a, const std::string& b, const std::string& c,
                               const std::string& d) {
    // This one goes to the main activity's class, unlike openVersionUpdate, which uses the
    // invocation class. The player's answer is not returned here; a confirmed exit comes in
    // through the ConfirmExitGame entry point.
    if (JavaCall call{classes_.main, "openExitGameDialog",
                      "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"}) {
        call.callVoid(call.text(a), call.text(b), call.text(c), call.text(d));
    }
}
