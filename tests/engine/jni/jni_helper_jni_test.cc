/*
 * Checks the bridge between native code and a running Java VM: one environment per thread, static
 * method lookup, text conversion and the clearing of exceptions. The tests go through JniHelper,
 * so a VM has to be up before they start. A lookup gives a JniMethodInfo whose env, classID and
 * methodID feed the raw JNI call, and clearException follows that call because most JNI functions
 * must not be used while a Java exception is pending.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/base/log.h"
#include "engine/jni/jni_helper.h"
#include "host/java/java_stand_ins.h"

namespace {

using engine::JniHelper;
using engine::LocalRef;

// Threads of the VM's main thread group: every attached thread of ours lands there.
int javaThreadCount() {
    engine::JniMethodInfo m = JniHelper::getStaticMethodInfo("java/lang/Thread", "activeCount", "()I");
    if (!m) {
        return -1;
    }
    const jint count = m.env->CallStaticIntMethod(m.classID.get(), m.methodID);
    // After a throw the returned count means nothing, so the exception is cleared first and -1
    // stands for it, as it does for a failed lookup.
    return JniHelper::clearException(m.env, "activeCount") ? -1 : count;
}

TEST(JniHelperTest, ThreadsGetTheirOwnEnvironmentAndAreDetachedWhenTheyEnd) {
    JNIEnv* mainEnv = JniHelper::getEnv();
    ASSERT_NE(mainEnv, nullptr);
    EXPECT_TRUE(JniHelper::isMainThread());
    const int before = javaThreadCount();

    JNIEnv* workerEnv = nullptr;
    JNIEnv* workerEnvAgain = nullptr;
    bool workerIsMain = true;
    int during = 0;
    // Asks twice to show that the second getEnv reuses the attachment, and counts while still
    // attached. The captured locals need no lock: the main thread reads them only after join.
    std::thread worker([&] {
        workerEnv = JniHelper::getEnv();
        workerEnvAgain = JniHelper::getEnv();
        workerIsMain = JniHelper::isMainThread();
        during = javaThreadCount();
    });
    // The detach belongs to the end of the thread, so the final count is taken after join: with N
    // threads before, the worker sees N + 1 and the last check N again.
    worker.join();

    EXPECT_NE(workerEnv, nullptr);
    EXPECT_NE(workerEnv, mainEnv);
    EXPECT_EQ(workerEnv, workerEnvAgain);  // attached once
    EXPECT_FALSE(workerIsMain);
    EXPECT_EQ(during, before + 1);
    EXPECT_EQ(javaThreadCount(), before);
}

TEST(JniHelperTest, LookupFindsOnlyTheExactStaticMethodAndClearsAMiss) {
    struct Case {
        const char* className;
        const char* method;
        const char* signature;
        bool found;
    };
    const Case cases[] = {
        {"net/casinocore/app/AppInvocation", "getVersionCode", "()I", true},
        {"net/casinocore/app/NearMisses", "getVersionCode", "()I", false},  // returns long
        {"net/casinocore/app/NearMisses", "getLoginFinish", "()Z", false},  // not static
        {"net/casinocore/app/NearMisses", "CopyToTClipboard", "(Ljava/lang/String;)V", false},  // spelling
        {"net/casinocore/app/AppInvocation", "getVersionCode", "()Ljava/lang/String;", false},
        {"net/casinocore/app/Absent", "getVersionCode", "()I", false},
        {"net.casinocore.app.AppInvocation", "getVersionCode", "()I", false},  // dots are not JNI names
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + "." + c.method + c.signature);
        engine::LogCapture log;
        engine::JniMethodInfo info = JniHelper::getStaticMethodInfo(c.className, c.method, c.signature);
        EXPECT_EQ(static_cast<bool>(info), c.found);
        // A failed class or method lookup leaves a Java exception pending; were it not cleared,
        // the next row would enter JNI with it still set.
        EXPECT_FALSE(JniHelper::getEnv()->ExceptionCheck());
        EXPECT_EQ(log.containsSubstring("not found"), !c.found);
    }
}

TEST(JniHelperTest, TextsCrossIntoJavaAsUtf16) {
    struct Case {
        std::string in;
        jsize javaLength;  // UTF-16 units
        std::string out;
    };
    const Case cases[] = {
        {"", 0, ""},
        {"plain", 5, "plain"},
        {"\xE7\xB9\x81\xE9\xAB\x94", 2, "\xE7\xB9\x81\xE9\xAB\x94"},  // two CJK characters
        {"\xF0\x9F\x98\x80!", 3, "\xF0\x9F\x98\x80!"},                // an emoji: a surrogate pair
        {std::string("a\0b", 3), 3, std::string("a\0b", 3)},          // a NUL inside
        {"\xFF"
         "a",
         2,
         "\xEF\xBF\xBD"
         "a"},                                // not UTF-8
        {"\xE4\xB8", 1, "\xEF\xBF\xBD"},      // cut short
        {"\xC0\x80", 1, "\xEF\xBF\xBD"},      // overlong
        {"\xED\xA0\x80", 1, "\xEF\xBF\xBD"},  // a surrogate as UTF-8
    };
    JNIEnv* env = JniHelper::getEnv();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        LocalRef<jstring> text = JniHelper::newString(env, c.in);
        ASSERT_TRUE(text);
        // Counts UTF-16 units, not bytes: the emoji's four bytes become two units and the
        // exclamation mark a third, so 3.
        EXPECT_EQ(env->GetStringLength(text.get()), c.javaLength);
        // Malformed bytes come back as U+FFFD, which is EF BF BD in UTF-8. C0 80 is how JNI's
        // modified UTF-8 writes a NUL, so that row would fail if the text were handed to
        // NewStringUTF.
        EXPECT_EQ(JniHelper::jstring2string(env, text.get()), c.out);
    }
    EXPECT_EQ(JniHelper::jstring2string(env, nullptr), "");
    EXPECT_EQ(JniHelper::utf16ToUtf8(std::u16string(1, u'\xD83D')), "\xEF\xBF\xBD");  // an unpaired half
}

TEST(JniHelperTest, AnExceptionFromJavaIsClearedAndNamed) {
    // Reset at both ends: an ASSERT that fails leaves the test before its last line, so this one
    // clears what an earlier test may have left set.
    JavaStandIns::reset();
    JavaStandIns::setThrows("getVersionName");
    engine::JniMethodInfo m = JniHelper::getStaticMethodInfo("net/casinocore/app/AppInvocation",
                                                             "getVersionName", "()Ljava/lang/String;");
    ASSERT_TRUE(m);
    LocalRef<jobject> result(m.env, m.env->CallStaticObjectMethod(m.classID.get(), m.methodID));
    // Capture starts after the lookup and the call, so the line checked below comes from
    // clearException.
    engine::LogCapture log;
    EXPECT_TRUE(JniHelper::clearException(m.env, "getVersionName"));
    EXPECT_TRUE(log.contains("JNI : getVersionName threw java.lang.IllegalStateException"));
    // Nothing is pending any more, so the second call reports false.
    EXPECT_FALSE(JniHelper::clearException(m.env, "getVersionName"));
    JavaStandIns::reset();
}

}  // namespace
