/*
 * Gives native code a JNI environment on whatever thread it runs, looks up static Java methods and
 * converts strings between UTF-8 and Java's UTF-16. setJavaVM must come first: until then getEnv
 * returns null and the lookups that depend on it come back empty. A Java exception raised by a
 * lookup or string call here is cleared and logged, so the caller sees an empty result and not a
 * pending exception. The VM pointer and main thread id are atomics, since different threads may
 * read them.
 */
#include "engine/jni/jni_helper.h"

#include <atomic>

#include "engine/base/log.h"

namespace engine {

namespace {

std::atomic<JavaVM*> s_vm{nullptr};
// The default id stands for no thread, so isMainThread() is false everywhere until setMainThread
// is called.
std::atomic<std::thread::id> s_mainThread{std::thread::id()};

// Detaches a thread that getEnv() attached when the thread ends; a thread that ends attached
// leaves the VM holding its Java thread object.
struct AttachedThread {
    // Stays null on a thread that was already attached by someone else, so the destructor leaves
    // that attachment alone.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm != nullptr) {
            vm->DetachCurrentThread();
        }
    }
};

thread_local AttachedThread t_attached;

constexpr char32_t kReplacement = 0xFFFD;

// Writes one code point as one to four bytes, six bits in each continuation byte. U+20AC takes the
// three-byte branch and becomes E2 82 AC. Range checks are the caller's job.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Code points from 0x10000 up become a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
// bits 0x3D give D83D and whose low ten bits 0x200 give DE00.
void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (c >> 10));
        out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
}

// Clears the pending exception and gives its class name: enough to tell a missing method from a
// fault in Java code.
std::string takeException(JNIEnv* env) {
    LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
    // Must come before the lookups below, because most JNI functions may not be called while an
    // exception is pending. The local reference taken above keeps the thrown object usable.
    env->ExceptionClear();
    std::string name = "an exception";
    if (!thrown) {
        return name;
    }
    LocalRef<jclass> thrownClass(env, env->GetObjectClass(thrown.get()));
    LocalRef<jclass> classClass(env, env->FindClass("java/lang/Class"));
    jmethodID getName =
        classClass ? env->GetMethodID(classClass.get(), "getName", "()Ljava/lang/String;") : nullptr;
    if (getName != nullptr) {
        LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(thrownClass.get(), getName)));
        if (!env->ExceptionCheck() && text) {
            name = JniHelper::jstring2string(env, text.get());
        }
    }
    // Finding or calling getName can throw as well; that second exception is dropped so that none
    // is left pending.
    env->ExceptionClear();
    return name;
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) { s_vm.store(vm); }

JavaVM* JniHelper::getJavaVM() { return s_vm.load(); }

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = s_vm.load();
    if (vm == nullptr) {
        return nullptr;
    }
    void* env = nullptr;
    const jint state = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_OK) {
        return static_cast<JNIEnv*>(env);
    }
    if (state != JNI_EDETACHED) {
        log("JNI : GetEnv failed (%d)", static_cast<int>(state));
        return nullptr;
    }
    // Attached as a daemon, so the VM does not wait for this thread when it shuts down.
    if (vm->AttachCurrentThreadAsDaemon(&env, nullptr) != JNI_OK) {
        log("JNI : could not attach the thread to the VM");
        return nullptr;
    }
    // Touching the thread-local here arms its destructor, which detaches the thread when it ends.
    t_attached.vm = vm;
    return static_cast<JNIEnv*>(env);
}

// The result is filled in only after both lookups succeed; on failure it is returned as
// default-constructed. The class is held by a local reference, so the result belongs to the
// calling thread and must not be handed to another.
JniMethodInfo JniHelper::getStaticMethodInfo(const char* className, const char* methodName,
                                             const char* signature) {
    JniMethodInfo info;
    JNIEnv* env = getEnv();
    if (env == nullptr || className == nullptr || methodName == nullptr || signature == nullptr) {
        return info;
    }
    LocalRef<jclass> cls(env, env->FindClass(className));
    if (!cls) {
        const std::string thrown = takeException(env);
        log("JNI : class %s not found (%s)", className, thrown.c_str());
        return info;
    }
    jmethodID id = env->GetStaticMethodID(cls.get(), methodName, signature);
    if (id == nullptr) {
        const std::string thrown = takeException(env);
        log("JNI : static method %s.%s%s not found (%s)", className, methodName, signature, thrown.c_str());
        return info;
    }
    info.env = env;
    info.classID = std::move(cls);
    info.methodID = id;
    return info;
}

// Copies the UTF-16 units and converts them here, because JNI's own UTF functions use a modified
// UTF-8 that encodes U+0000 and characters above U+FFFF differently.
std::string JniHelper::jstring2string(JNIEnv* env, jstring text) {
    if (env == nullptr || text == nullptr) {
        return std::string();
    }
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    static_assert(sizeof(jchar) == sizeof(char16_t), "Java chars are UTF-16 units");
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    if (clearException(env, "GetStringRegion")) {
        return std::string();
    }
    return utf16ToUtf8(units);
}

LocalRef<jstring> JniHelper::newString(JNIEnv* env, const std::string& utf8) {
    if (env == nullptr) {
        return LocalRef<jstring>();
    }
    const std::u16string units = utf8ToUtf16(utf8);
    // The length is passed explicitly, so zero characters inside the text are kept.
    LocalRef<jstring> text(
        env, env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size())));
    if (!text) {
        clearException(env, "NewString");
    }
    return text;
}

// Returns true only if an exception was pending, so callers can use it as the failure test after a
// JNI call.
bool JniHelper::clearException(JNIEnv* env, const char* context) {
    if (env == nullptr || !env->ExceptionCheck()) {
        return false;
    }
    const std::string thrown = takeException(env);
    log("JNI : %s threw %s", context ? context : "a call", thrown.c_str());
    return true;
}

void JniHelper::setMainThread(std::thread::id id) { s_mainThread.store(id); }

bool JniHelper::isMainThread() {
    const std::thread::id main = s_mainThread.load();
    return main != std::thread::id() && main == std::this_thread::get_id();
}

std::u16string JniHelper::utf8ToUtf16(const std::string& utf8) {
    std::u16string out;
    // Enough for any input, since no sequence yields more UTF-16 units than it has bytes.
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char lead = s[i];
        int extra = 0;
        char32_t c = 0;
        // The smallest code point that needs this sequence length. The bytes C0 80 decode to 0,
        // below the minimum of 0x80, and are therefore replaced.
        char32_t min = 0;
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            c = lead & 0x1F;
            min = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            c = lead & 0x0F;
            min = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            c = lead & 0x07;
            min = 0x10000;
        } else {
            out += static_cast<char16_t>(kReplacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        for (; j < n && j <= i + static_cast<std::size_t>(extra); ++j) {
            if ((s[j] & 0xC0) != 0x80) {
                break;
            }
            // For E2 82 AC, c goes from 0x2 to 0x82 and then to 0x20AC.
            c = (c << 6) | (s[j] & 0x3F);
        }
        const bool complete = j == i + 1 + static_cast<std::size_t>(extra);
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if (!complete || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += static_cast<char16_t>(kReplacement);
        } else {
            appendUtf16(out, c);
        }
        // Continues at the first byte not consumed, so a broken sequence costs one replacement and
        // the byte that broke it is read afresh: E2 82 41 gives U+FFFD and then "A". j is at least
        // i + 1, so the loop always advances.
        i = j;
    }
    return out;
}

std::string JniHelper::utf16ToUtf8(const std::u16string& utf16) {
    std::string out;
    out.reserve(utf16.size());
    const std::size_t n = utf16.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < n && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            // Reverses appendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            const char32_t c =
                0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            appendUtf8(out, c);
            // Skips the low half, which has just been used; the loop's own step moves past the
            // high one.
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, kReplacement);  // an unpaired half
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace engine
