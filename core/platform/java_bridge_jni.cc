/*
 * Carries reports from Java into the game and sets up the bridge for a VM started in this process.
 * An entry point with arguments turns them into C++ values while the Java call lasts; the reports
 * then go as lambdas through runOnMainThread to PlatformCallbacks. The set-up has a fixed order:
 * start the VM, bind the entry points to their classes, then name AndroidImpl as the source for
 * PlatformProxy. That last step counts for a proxy created afterwards, since a proxy reads its
 * source once, when it is initialised.
 */
#include <jni.h>

#include <functional>
#include <initializer_list>
#include <utility>

#include "casino/build_settings.h"
#include "core/platform/android_impl.h"
#include "core/platform/java_bridge.h"
#include "core/platform/platform_callbacks.h"
#include "core/platform/platform_proxy.h"
#include "engine/base/log.h"
#include "engine/jni/java_vm.h"
#include "engine/jni/jni_helper.h"
#include "engine/scene/director.h"
#include "engine/scene/scheduler.h"

using engine::JniHelper;

namespace {

// The Java side may call from any of its threads; the game's state has no locks, so work that
// arrives elsewhere waits for the main thread's next frame.
void runOnMainThread(std::function<void()> work) {
    // On the main thread the work is finished before the Java call returns; from another thread
    // the Java call may return first. The work must therefore own what it uses and must not hold a
    // JNIEnv or a jstring.
    if (JniHelper::isMainThread()) {
        work();
    } else {
        engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(work));
    }
}

// The five texts of a purchase, copied before anything else: the Java strings are only valid during
// the call.
GooglePurchaseRequestData purchaseFrom(JNIEnv* env, jstring originalJson, jstring signature, jstring currency,
                                       jstring price, jstring productId) {
    GooglePurchaseRequestData data;
    data.payment = 1;
    data.purchaseJson = JniHelper::jstring2string(env, originalJson);
    data.signature = JniHelper::jstring2string(env, signature);
    data.currency = JniHelper::jstring2string(env, currency);
    data.price = JniHelper::jstring2string(env, price);
    data.productID = JniHelper::jstring2string(env, productId);
    return data;
}

// The VM would drop these local references when the native method returns; this does it sooner.
// The jstrings must not be used afterwards. Null arguments are skipped.
void releaseTexts(JNIEnv* env, std::initializer_list<jstring> texts) {
    for (jstring text : texts) {
        if (text != nullptr) {
            env->DeleteLocalRef(text);
        }
    }
}

}  // namespace

const char* billingPublicKey() { return casino::build_settings::kBillingPublicKey; }

extern "C" {

// The name spells out package, class and method, which is how a VM that has loaded the library
// finds the function; extern "C" keeps C++ from mangling it. Renaming the Java class or method
// means a change here and in registerJavaCallbacks().
JNIEXPORT void JNICALL Java_net_casinocore_app_FacebookActivity_FacebookLoginOnSuccess(JNIEnv*, jobject) {
    engine::log("FacebookLoginOnSuccess");
    runOnMainThread([] { PlatformCallbacks::getInstance()->facebookLoginOnSuccess(); });
}

JNIEXPORT void JNICALL Java_net_casinocore_app_FacebookActivity_FacebookLoginFail(JNIEnv*, jobject) {
    engine::log("FacebookLoginFail");
    runOnMainThread([] { PlatformCallbacks::getInstance()->facebookLoginFail(); });
}

JNIEXPORT void JNICALL Java_net_casinocore_app_FacebookActivity_FacebookInviteFriend(JNIEnv*, jobject,
                                                                                     jboolean success) {
    engine::log("FacebookInviteFriend");
    const bool ok = success != JNI_FALSE;
    runOnMainThread([ok] { PlatformCallbacks::getInstance()->facebookInviteFriend(ok); });
}

JNIEXPORT void JNICALL Java_net_casinocore_app_PaymentActivity_RequestPurchase(
    JNIEnv* env, jobject, jstring originalJson, jstring signature, jstring currency, jstring price,
    jstring productId) {
    GooglePurchaseRequestData data = purchaseFrom(env, originalJson, signature, currency, price, productId);
    runOnMainThread([data = std::move(data)] { PlatformCallbacks::getInstance()->requestPurchase(data); });
    // The lambda owns copies of the texts by now, so the references can go even if the work is
    // still waiting for the main thread.
    releaseTexts(env, {originalJson, signature, currency, price, productId});
}

JNIEXPORT void JNICALL Java_net_casinocore_app_PaymentActivity_RequestPurchaseResend(
    JNIEnv* env, jobject, jstring originalJson, jstring signature, jstring currency, jstring price,
    jstring productId) {
    GooglePurchaseRequestData data = purchaseFrom(env, originalJson, signature, currency, price, productId);
    runOnMainThread(
        [data = std::move(data)] { PlatformCallbacks::getInstance()->requestPurchaseResend(data); });
    releaseTexts(env, {originalJson, signature, currency, price, productId});
}

// A constant of the build: safe to answer on any thread.
JNIEXPORT jstring JNICALL Java_net_casinocore_app_PaymentActivity_GetPublicKey(JNIEnv* env, jobject) {
    // release() takes the local reference away from its LocalRef so that it can be returned to
    // Java. Without it the reference would be deleted before the VM reads the result.
    return JniHelper::newString(env, billingPublicKey()).release();
}

JNIEXPORT void JNICALL Java_net_casinocore_app_MainActivity_ConfirmExitGame(JNIEnv*, jobject) {
    runOnMainThread([] { PlatformCallbacks::getInstance()->confirmExitGame(); });
}

}  // extern "C"

namespace {

// Not among the JavaClassNames, since AndroidImpl calls no method of this class; the name serves
// to bind its native methods.
constexpr char kPaymentActivity[] = "net/casinocore/app/PaymentActivity";

// JNINativeMethod holds its texts as non-const pointers.
char* text(const char* value) { return const_cast<char*>(value); }

// Five Strings and no result, matching what both purchase entry points take after the env and the
// object.
constexpr char kPurchaseSignature[] =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

// JNINativeMethod keeps the function as void*, which loses its type. The compiler cannot compare
// it with the descriptor beside it, so the two must be kept in step by hand.
template <class F>
void* fn(F* function) {
    return reinterpret_cast<void*>(function);
}

}  // namespace

bool registerJavaCallbacks() {
    const JNINativeMethod facebook[] = {
        {text("FacebookLoginOnSuccess"), text("()V"),
         fn(&Java_net_casinocore_app_FacebookActivity_FacebookLoginOnSuccess)},
        {text("FacebookLoginFail"), text("()V"),
         fn(&Java_net_casinocore_app_FacebookActivity_FacebookLoginFail)},
        {text("FacebookInviteFriend"), text("(Z)V"),
         fn(&Java_net_casinocore_app_FacebookActivity_FacebookInviteFriend)},
    };
    const JNINativeMethod payment[] = {
        {text("RequestPurchase"), text(kPurchaseSignature),
         fn(&Java_net_casinocore_app_PaymentActivity_RequestPurchase)},
        {text("RequestPurchaseResend"), text(kPurchaseSignature),
         fn(&Java_net_casinocore_app_PaymentActivity_RequestPurchaseResend)},
        {text("GetPublicKey"), text("()Ljava/lang/String;"),
         fn(&Java_net_casinocore_app_PaymentActivity_GetPublicKey)},
    };
    const JNINativeMethod main[] = {
        {text("ConfirmExitGame"), text("()V"), fn(&Java_net_casinocore_app_MainActivity_ConfirmExitGame)},
    };
    const JavaClassNames classes = JavaClassNames::app();
    // The last argument is the number of entries in the array and must grow with it, or the added
    // methods stay unbound.
    bool ok = engine::JavaVirtualMachine::registerNatives(classes.facebook.c_str(), facebook, 3);
    // The call stands before "&& ok" so that it runs even after a failure. If the Facebook class
    // fails, the payment and main classes are still bound, and the result is false.
    ok = engine::JavaVirtualMachine::registerNatives(kPaymentActivity, payment, 3) && ok;
    ok = engine::JavaVirtualMachine::registerNatives(classes.main.c_str(), main, 1) && ok;
    return ok;
}

void installAndroidPlatform() {
    // Neither function runs here. AndroidImpl is created when a PlatformProxy is initialised and
    // deleted when that proxy goes.
    PlatformProxy::setImplementationSource([] { return AndroidImpl::getInstance(); },
                                           [] { AndroidImpl::DestoryInstance(); });
}

bool startJavaBridge(const std::string& classPath, const std::vector<std::string>& vmOptions) {
    if (engine::JavaVirtualMachine::start(classPath, vmOptions) == nullptr) {
        return false;
    }
    // When binding fails, the VM has already been started and is not stopped here, and the facade
    // keeps the source it had.
    if (!registerJavaCallbacks()) {
        engine::log("JNI : the app's callbacks could not be bound");
        return false;
    }
    installAndroidPlatform();
    return true;
}
