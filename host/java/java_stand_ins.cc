/*
 * Drives one Java class through its static methods over JNI. Each call takes the same path: find
 * the method by name and descriptor, turn the C++ texts into Java strings, make the call, check
 * for an exception and only then read the result. A missing method or a Java exception aborts the
 * process, so callers get no error to handle. The state lives on the Java side; a test usually
 * resets it, scripts the answers, runs the library and then takes the recorded calls.
 */
#include "host/java/java_stand_ins.h"

#include <jni.h>

#include <cstdlib>

#include "engine/jni/jni_helper.h"

using engine::JniHelper;
using engine::LocalRef;

namespace {

// JNI class lookup wants slashes between the package parts, not dots.
constexpr char kStandIn[] = "net/casinocore/app/StandIn";
// Divides the fields of a recorded call in takeCalls; the Java side has to join them with the same
// character.
constexpr char kSeparator = '\x1f';

// Control calls must work: a failure here is a broken test set-up, not a case under test.
engine::JniMethodInfo method(const char* name, const char* signature) {
    // The descriptor must match the Java declaration exactly, so a changed parameter or return
    // type there has to be changed in the caller here too.
    engine::JniMethodInfo info = JniHelper::getStaticMethodInfo(kStandIn, name, signature);
    if (!info) {
        std::abort();
    }
    return info;
}

LocalRef<jobjectArray> textArray(JNIEnv* env, const JavaStandIns::Texts& texts) {
    LocalRef<jclass> stringClass(env, env->FindClass("java/lang/String"));
    LocalRef<jobjectArray> array(
        env, env->NewObjectArray(static_cast<jsize>(texts.size()), stringClass.get(), nullptr));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i]) {
            LocalRef<jstring> text = JniHelper::newString(env, *texts[i]);
            // The array holds its own reference to the string, so the local one need not outlast
            // this pass.
            env->SetObjectArrayElement(array.get(), static_cast<jsize>(i), text.get());
        }
    }
    return array;
}

LocalRef<jstring> optionalText(JNIEnv* env, const std::optional<std::string>& value) {
    // An empty text and nullopt stay different: the first becomes an empty Java string, the second
    // a null reference.
    return value ? JniHelper::newString(env, *value) : LocalRef<jstring>();
}

void expectNoException(JNIEnv* env, const char* what) {
    // Must come straight after each Java call, since most JNI functions may not be used while an
    // exception is pending.
    if (JniHelper::clearException(env, what)) {
        std::abort();
    }
}

}  // namespace

std::string JavaStandIns::classPath() { return CASINO_JAVA_STAND_INS_JAR; }

void JavaStandIns::reset() {
    engine::JniMethodInfo m = method("reset", "()V");
    m.env->CallStaticVoidMethod(m.classID.get(), m.methodID);
    expectNoException(m.env, "StandIn.reset");
}

void JavaStandIns::setResult(const std::string& name, const std::optional<std::string>& value) {
    engine::JniMethodInfo m = method("setResult", "(Ljava/lang/String;Ljava/lang/String;)V");
    LocalRef<jstring> jname = JniHelper::newString(m.env, name);
    // A nullopt reaches Java as null, which scripts a null answer rather than an empty one.
    LocalRef<jstring> jvalue = optionalText(m.env, value);
    m.env->CallStaticVoidMethod(m.classID.get(), m.methodID, jname.get(), jvalue.get());
    expectNoException(m.env, "StandIn.setResult");
}

void JavaStandIns::setThrows(const std::string& name) {
    engine::JniMethodInfo m = method("setThrows", "(Ljava/lang/String;)V");
    LocalRef<jstring> jname = JniHelper::newString(m.env, name);
    m.env->CallStaticVoidMethod(m.classID.get(), m.methodID, jname.get());
    expectNoException(m.env, "StandIn.setThrows");
}

void JavaStandIns::callBackOn(const std::string& name, const std::string& callback, bool otherThread,
                              const Texts& args) {
    engine::JniMethodInfo m =
        method("callBackOn", "(Ljava/lang/String;Ljava/lang/String;Z[Ljava/lang/String;)V");
    LocalRef<jstring> jname = JniHelper::newString(m.env, name);
    LocalRef<jstring> jcallback = JniHelper::newString(m.env, callback);
    LocalRef<jobjectArray> jargs = textArray(m.env, args);
    m.env->CallStaticVoidMethod(m.classID.get(), m.methodID, jname.get(), jcallback.get(),
                                static_cast<jboolean>(otherThread ? JNI_TRUE : JNI_FALSE), jargs.get());
    expectNoException(m.env, "StandIn.callBackOn");
}

void JavaStandIns::awaitCallbacks() {
    // Worth calling before takeCalls when a callback was scripted for another thread, as its calls
    // may otherwise not be recorded yet.
    engine::JniMethodInfo m = method("awaitCallbacks", "()V");
    m.env->CallStaticVoidMethod(m.classID.get(), m.methodID);
    expectNoException(m.env, "StandIn.awaitCallbacks");
}

std::vector<JavaCall> JavaStandIns::takeCalls() {
    engine::JniMethodInfo m = method("takeCalls", "()[Ljava/lang/String;");
    LocalRef<jobjectArray> lines(
        m.env, static_cast<jobjectArray>(m.env->CallStaticObjectMethod(m.classID.get(), m.methodID)));
    // Checked before the array is touched, because the result of a call that threw is not usable.
    expectNoException(m.env, "StandIn.takeCalls");
    std::vector<JavaCall> calls;
    // A null array counts as no calls.
    const jsize count = lines ? m.env->GetArrayLength(lines.get()) : 0;
    for (jsize i = 0; i < count; ++i) {
        LocalRef<jstring> line(m.env, static_cast<jstring>(m.env->GetObjectArrayElement(lines.get(), i)));
        const std::string text = JniHelper::jstring2string(m.env, line.get());
        std::vector<std::string> fields;
        std::size_t start = 0;
        // Has no end condition because the last field has no separator after it: the field is
        // stored first and the loop left afterwards. Empty fields are kept, so with | as the
        // separator "A|run|(II)V|1|" gives five fields, the last one empty.
        for (std::size_t end = text.find(kSeparator);; end = text.find(kSeparator, start)) {
            // The length is end minus start, or the rest of the text for the last field.
            fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        JavaCall call;
        // A line with too few fields leaves the remaining members empty instead of reading past
        // the end.
        call.className = fields.size() > 0 ? fields[0] : std::string();
        call.method = fields.size() > 1 ? fields[1] : std::string();
        call.signature = fields.size() > 2 ? fields[2] : std::string();
        // Arguments start at the fourth field. Exactly three fields mean a call without arguments,
        // while a trailing separator means one empty argument.
        if (fields.size() > 3) {
            call.args.assign(fields.begin() + 3, fields.end());
        }
        calls.push_back(std::move(call));
    }
    return calls;
}

std::string JavaStandIns::retainedArguments() {
    engine::JniMethodInfo m = method("retainedArguments", "()Ljava/lang/String;");
    LocalRef<jstring> result(
        m.env, static_cast<jstring>(m.env->CallStaticObjectMethod(m.classID.get(), m.methodID)));
    expectNoException(m.env, "StandIn.retainedArguments");
    return JniHelper::jstring2string(m.env, result.get());
}

std::string JavaStandIns::fire(const std::string& callback, bool otherThread, const Texts& args) {
    // The entry point has finished before this returns, on either thread, so the caller must not
    // hold a lock that the entry point needs.
    engine::JniMethodInfo m = method("fire", "(Ljava/lang/String;Z[Ljava/lang/String;)Ljava/lang/String;");
    LocalRef<jstring> jcallback = JniHelper::newString(m.env, callback);
    LocalRef<jobjectArray> jargs = textArray(m.env, args);
    LocalRef<jstring> result(m.env,
                             static_cast<jstring>(m.env->CallStaticObjectMethod(
                                 m.classID.get(), m.methodID, jcallback.get(),
                                 static_cast<jboolean>(otherThread ? JNI_TRUE : JNI_FALSE), jargs.get())));
    // An exception that comes out of the Java call ends the process here, before the result is
    // read.
    expectNoException(m.env, "StandIn.fire");
    return JniHelper::jstring2string(m.env, result.get());
}
