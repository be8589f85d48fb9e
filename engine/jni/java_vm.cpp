/*
 * Starts a Java VM in this process and binds native functions to Java classes. A successful start
 * records the VM and its class path under one mutex and then passes the VM to JniHelper.
 * registerNatives gets its environment from JniHelper, so it returns false until a VM has been set
 * there.
 */
#include "engine/jni/java_vm.h"

#include <mutex>

#include "engine/base/log.h"
#include "engine/jni/jni_helper.h"

namespace engine {

namespace {

// Guards both values below and stays locked through the whole start, so two threads cannot both
// try to create the VM.
std::mutex s_mutex;
JavaVM* s_vm = nullptr;
std::string s_classPath;

}  // namespace

JavaVM* JavaVirtualMachine::start(const std::string& classPath, const std::vector<std::string>& options) {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (s_vm != nullptr) {
        if (classPath != s_classPath) {
            log("JNI : the VM already runs with class path %s", s_classPath.c_str());
            return nullptr;
        }
        return s_vm;
    }
    std::vector<std::string> texts;
    texts.push_back("-Djava.class.path=" + classPath);
    // Signals stay with the program: the VM must not take over Ctrl-C or a termination request.
    texts.push_back("-Xrs");
    texts.insert(texts.end(), options.begin(), options.end());
    // The options hold bare pointers into the strings of texts, so texts must not change from here
    // until JNI_CreateJavaVM returns.
    std::vector<JavaVMOption> vmOptions(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        vmOptions[i].optionString = texts[i].data();
        vmOptions[i].extraInfo = nullptr;
    }
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option the VM does not know makes the start fail instead of being dropped.
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint result = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (result != JNI_OK) {
        log("JNI : the VM did not start (%d)", static_cast<int>(result));
        return nullptr;
    }
    // Recorded only after success, so a failed start leaves isRunning() false.
    s_vm = vm;
    s_classPath = classPath;
    JniHelper::setJavaVM(vm);
    JniHelper::setMainThread();
    return vm;
}

bool JavaVirtualMachine::isRunning() {
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_vm != nullptr;
}

bool JavaVirtualMachine::registerNatives(const char* className, const JNINativeMethod* methods, int count) {
    JNIEnv* env = JniHelper::getEnv();
    if (env == nullptr) {
        return false;
    }
    LocalRef<jclass> cls(env, env->FindClass(className));
    if (!cls) {
        // A failed FindClass leaves a Java exception pending, which must be cleared before further
        // JNI calls on this thread.
        JniHelper::clearException(env, className);
        return false;
    }
    if (env->RegisterNatives(cls.get(), methods, count) != JNI_OK) {
        JniHelper::clearException(env, className);
        log("JNI : native methods of %s not registered", className);
        return false;
    }
    return true;
}

}  // namespace engine
