#pragma once

#include <jni.h>

#include <string>
#include <thread>
#include <utility>

namespace engine {

// A JNI local reference, deleted when the holder goes. Threads that never return to Java (the
// frame loop's) would otherwise pile references up for good.
template <class T>
class LocalRef {
public:
    LocalRef() = default;
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~LocalRef() { reset(); }
    LocalRef(LocalRef&& other) noexcept : env_(other.env_), ref_(other.release()) {}
    LocalRef& operator=(LocalRef&& other) noexcept {
        if (this != &other) {
            reset();
            env_ = other.env_;
            ref_ = other.release();
        }
        return *this;
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;

    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }
    // Hands the reference over, for a value returned to Java.
    T release() { return std::exchange(ref_, nullptr); }
    void reset() {
        if (ref_ != nullptr && env_ != nullptr) {
            env_->DeleteLocalRef(ref_);
        }
        ref_ = nullptr;
    }

private:
    JNIEnv* env_ = nullptr;
    T ref_ = nullptr;
};

// A static method found by class, name and signature. It holds the class as a local reference.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    LocalRef<jclass> classID;
    jmethodID methodID = nullptr;

    explicit operator bool() const { return methodID != nullptr; }
};

// The engine's JNI utility: the VM, each thread's environment, method lookup and string conversion.
class JniHelper {
public:
    // The VM of the process; set once when the library is loaded or the VM is started.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The calling thread's environment. A thread the VM does not know yet is attached (as a
    // daemon, so it never holds the VM up) and detached again when it ends. Null without a VM.
    static JNIEnv* getEnv();

    // Looks the method up now; nothing is cached, so a class loaded or replaced later is found.
    // A missing class or method gives an empty result, with its exception cleared and the miss logged.
    static JniMethodInfo getStaticMethodInfo(const char* className, const char* methodName,
                                             const char* signature);

    // Java strings are UTF-16; these convert through it rather than through JNI's modified UTF-8,
    // so characters outside the basic plane (emoji in a Facebook name) survive. Malformed input
    // becomes U+FFFD. A null Java string gives "".
    static std::string jstring2string(JNIEnv* env, jstring text);
    static std::string jstring2string(jstring text) { return jstring2string(getEnv(), text); }
    // Null only when the VM is out of memory (its exception is then cleared and logged).
    static LocalRef<jstring> newString(JNIEnv* env, const std::string& utf8);

    // Clears a pending exception and logs it with `context`; false when there was none. A call
    // into Java must check: any further JNI call with an exception pending is undefined.
    static bool clearException(JNIEnv* env, const char* context);

    // The thread that runs the frame loop. Calls from Java that arrive on another thread are handed
    // to it. Set by whoever starts the loop; until then no thread counts as the main thread.
    static void setMainThread(std::thread::id id = std::this_thread::get_id());
    static bool isMainThread();

    // UTF-8 <-> UTF-16 as used above, exposed for tests.
    static std::u16string utf8ToUtf16(const std::string& utf8);
    static std::string utf16ToUtf8(const std::u16string& utf16);
};

}  // namespace engine
