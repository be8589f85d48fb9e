#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/android_impl.h"
#include "core/platform/platform_proxy.h"
#include "engine/base/log.h"
#include "engine/jni/jni_helper.h"
#include "host/java/java_stand_ins.h"

namespace {

// One operation: how to call it, the Java call it must make (class, method, JNI signature and
// arguments as Java received them), what Java answers (the operation then returns just that) and
// the label of its log line ("" for none).
struct Operation {
    // Shown in failure traces, and compared as text to single out two rows whose log lines do not
    // follow the label, facebookLogin and facebookInviteFriend. Renaming either row would switch
    // its special case off.
    const char* name;
    std::function<std::string(AndroidImpl&)> call;
    const char* className;
    const char* method;
    const char* signature;
    std::vector<std::string> args;
    std::optional<std::string> javaAnswer;
    std::string label;

    // An unset answer reads as empty text, which is also what noResult returns, so rows without a
    // result need no separate check.
    std::string result() const { return javaAnswer.value_or(""); }
    // A missing method gives false, 0 or "" by the result type.
    std::string missingResult() const {
        const std::string sig = signature;
        return sig.back() == 'Z' ? "false" : sig.back() == 'I' ? "0" : "";
    }
};

// Adapts a void operation to the table's call type by running f and returning empty text. The
// lambda keeps its own copy of f, since the rows outlive the expression that built them.
template <class F>
std::function<std::string(AndroidImpl&)> noResult(F f) {
    return [f](AndroidImpl& impl) {
        f(impl);
        return std::string();
    };
}

std::string flag(bool b) { return b ? "true" : "false"; }

constexpr char I[] = "AppInvocation";
constexpr char F[] = "FacebookActivity";
constexpr char A[] = "MainActivity";
constexpr char kTwoTexts[] = "(Ljava/lang/String;Ljava/lang/String;)V";
// The first four bytes are one UTF-8 character beyond the 16-bit range. JNI's modified UTF-8 has
// no four-byte form, so such text needs a conversion to arrive intact. The table sends it both
// ways: as an argument of facebookShareLevelUp and as the answer for getFacebookName.
const std::string kEmoji = "\xF0\x9F\x8E\xB0 \xE8\x80\x81\xE8\x99\x8E\xE6\xA9\x9F";

// clang-format off
const std::vector<Operation>& operations() {
    // Built on the first call, when the tests are already running, so kEmoji has been initialised
    // before the rows copy it. Java method names are matched exactly, facebookLoin and
    // CopyToTClipboard included, and can differ from the C++ name: openStore calls openPlayStore.
    // An index goes through unchanged, even -1, and an invite list becomes an int array followed
    // by its length, [4, 0, 9] and 3.
    static const std::vector<Operation> ops = {
        {"BuyProduct", noResult([](AndroidImpl& i) { i.BuyProduct("coins_1", "auth-1"); }),
         I, "buyGameProduct", kTwoTexts, {"coins_1", "auth-1"}, std::nullopt, ""},
        {"insertProductID", noResult([](AndroidImpl& i) { i.insertProductID("coins_2"); }),
         I, "insertProductID", "(Ljava/lang/String;)V", {"coins_2"}, std::nullopt, ""},
        {"consumeProduct", noResult([](AndroidImpl& i) { i.consumeProduct("coins_3"); }),
         I, "consumeProduct", "(Ljava/lang/String;)V", {"coins_3"}, std::nullopt, ""},
        {"getProductPrice", [](AndroidImpl& i) { return i.getProductPrice("coins_1"); },
         I, "getGameProductPrice", "(Ljava/lang/String;)Ljava/lang/String;", {"coins_1"}, "NT$30", ""},
        {"getProductPrice_Amount_Micros", [](AndroidImpl& i) { return i.getProductPrice_Amount_Micros("c"); },
         I, "getGameProductPrice_Amount_Micros", "(Ljava/lang/String;)Ljava/lang/String;", {"c"}, "30000000",
         ""},
        {"getCurrency", [](AndroidImpl& i) { return i.getCurrency(); },
         I, "getCurrency", "()Ljava/lang/String;", {}, "TWD", ""},
        {"initPayment", noResult([](AndroidImpl& i) { i.initPayment(); }),
         I, "initPayment", "()V", {}, std::nullopt, ""},
        {"facebookLogin", noResult([](AndroidImpl& i) { i.facebookLogin(true); }),
         A, "facebookLoin", "(Z)V", {"true"}, std::nullopt, "Facebook Login"},
        {"isFacebookLoginFinish", [](AndroidImpl& i) { return flag(i.isFacebookLoginFinish()); },
         F, "getLoginFinish", "()Z", {}, "true", "isFacebookLoginFinish"},
        {"isFacebookLoginSuccess", [](AndroidImpl& i) { return flag(i.isFacebookLoginSuccess()); },
         F, "getLoginSuccess", "()Z", {}, "true", "getLoginSuccess"},
        {"getFacebookID", [](AndroidImpl& i) { return i.getFacebookID(); },
         F, "getFacebookUserID", "()Ljava/lang/String;", {}, "1000123", "getFacebookUserID"},
        {"getFacebookName", [](AndroidImpl& i) { return i.getFacebookName(); },
         F, "getFacebookUserName", "()Ljava/lang/String;", {}, kEmoji, "getFacebookName"},
        {"getFacebookHeadURL", [](AndroidImpl& i) { return i.getFacebookHeadURL(); },
         F, "getUserFacebookPictureURL", "()Ljava/lang/String;", {}, "https://p/1", "getFacebookHeadURL"},
        {"getFacebookAccessToken", [](AndroidImpl& i) { return i.getFacebookAccessToken(); },
         F, "getFacebookAccessToken", "()Ljava/lang/String;", {}, "EAAB", "getFacebookAccessToken"},
        {"facebookShareLevelUp", noResult([](AndroidImpl& i) { i.facebookShareLevelUp("t", kEmoji); }),
         F, "facebookShareLevelUp", kTwoTexts, {"t", kEmoji}, std::nullopt, ""},
        {"facebookShareBigWin", noResult([](AndroidImpl& i) { i.facebookShareBigWin("t", "x"); }),
         F, "facebookShareBigWin", kTwoTexts, {"t", "x"}, std::nullopt, ""},
        {"facebookShareMegaWin", noResult([](AndroidImpl& i) { i.facebookShareMegaWin("t", "x"); }),
         F, "facebookShareMegaWin", kTwoTexts, {"t", "x"}, std::nullopt, ""},
        {"facebookShareUltraWin", noResult([](AndroidImpl& i) { i.facebookShareUltraWin("t", "x"); }),
         F, "facebookShareUltraWin", kTwoTexts, {"t", "x"}, std::nullopt, ""},
        {"facebookShareJackpot", noResult([](AndroidImpl& i) { i.facebookShareJackpot("t", "x"); }),
         F, "facebookShareJackpot", kTwoTexts, {"t", "x"}, std::nullopt, ""},
        {"facebookLogout", noResult([](AndroidImpl& i) { i.facebookLogout(); }),
         F, "facebookLogout", "()V", {}, std::nullopt, "facebookLogout"},
        {"getFacebookFriendCount", [](AndroidImpl& i) { return std::to_string(i.getFacebookFriendCount()); },
         F, "getFriendCount", "()I", {}, "57", "getFriendCount"},
        {"getFacebookFriendIDByIndex", [](AndroidImpl& i) { return i.getFacebookFriendIDByIndex(3); },
         F, "getFriendIDByIndex", "(I)Ljava/lang/String;", {"3"}, "id3", "getFriendIDByIndex"},
        {"getFacebookFriendNameByIndex", [](AndroidImpl& i) { return i.getFacebookFriendNameByIndex(0); },
         F, "getFriendNameByIndex", "(I)Ljava/lang/String;", {"0"}, "Bo", "getFriendNameByIndex"},
        {"getFacebookFriendPicByIndex", [](AndroidImpl& i) { return i.getFacebookFriendPicByIndex(-1); },
         F, "getFriendPicByIndex", "(I)Ljava/lang/String;", {"-1"}, "p", "getFriendPicByIndex"},
        {"facebookInviteFriend", noResult([](AndroidImpl& i) { i.facebookInviteFriend({4, 0, 9}, "join"); }),
         F, "inviteFriend", "([IILjava/lang/String;)V", {"[4, 0, 9]", "3", "join"}, std::nullopt,
         "inviteFriend"},
        {"facebookLoggerEvent", noResult([](AndroidImpl& i) { i.facebookLoggerEvent("Level_3"); }),
         F, "facebookLoggerEvent", "(Ljava/lang/String;)V", {"Level_3"}, std::nullopt, ""},
        {"facebookLoggerEventWithDescription",
         noResult([](AndroidImpl& i) { i.facebookLoggerEventWithDescription("buy", "coins_1"); }),
         F, "facebookLoggerEventWithDescription", kTwoTexts, {"buy", "coins_1"}, std::nullopt, ""},
        {"registerNotification",
         noResult([](AndroidImpl& i) { i.registerNotification("T", "X", 3600, 2001); }),
         I, "registerNotification", "(Ljava/lang/String;Ljava/lang/String;II)V", {"T", "X", "3600", "2001"},
         std::nullopt, ""},
        {"cancelNotification", noResult([](AndroidImpl& i) { i.cancelNotification(2005); }),
         I, "cancelNotification", "(I)V", {"2005"}, std::nullopt, ""},
        {"copyToClipboard", noResult([](AndroidImpl& i) { i.copyToClipboard("line"); }),
         I, "CopyToTClipboard", "(Ljava/lang/String;)V", {"line"}, std::nullopt, ""},
        {"sendEmail", noResult([](AndroidImpl& i) { i.sendEmail(); }),
         I, "sendEmail", "()V", {}, std::nullopt, "sendEmail"},
        {"openStore", noResult([](AndroidImpl& i) { i.openStore(); }),
         I, "openPlayStore", "()V", {}, std::nullopt, "openStore"},
        {"getConnectAccount", [](AndroidImpl& i) { return i.getConnectAccount(); },
         I, "getAccountData", "()Ljava/lang/String;", {}, "ann@example.com", "getConnectAccount"},
        {"getVersionCode", [](AndroidImpl& i) { return std::to_string(i.getVersionCode()); },
         I, "getVersionCode", "()I", {}, "37", "getVersionCode"},
        {"getVersionName", [](AndroidImpl& i) { return i.getVersionName(); },
         I, "getVersionName", "()Ljava/lang/String;", {}, "1.3.7", "getVersionName"},
        {"isNetworkAvailable", [](AndroidImpl& i) { return flag(i.isNetworkAvailable()); },
         I, "isNetworkAvailable", "()Z", {}, "true", "isNetworkAvailable"},
        {"isNetworkConnected", [](AndroidImpl& i) { return flag(i.isNetworkConnected()); },
         I, "isNetworkConnected", "()Z", {}, "true", "isNetworkConnected"},
        {"openVersionUpdate", noResult([](AndroidImpl& i) { i.openVersionUpdate("a", "b", "c"); }),
         I, "openVersionUpdate", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", {"a", "b", "c"},
         std::nullopt, ""},
        {"openExitGame", noResult([](AndroidImpl& i) { i.openExitGame("a", "b", "c", "d"); }),
         A, "openExitGameDialog",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         {"a", "b", "c", "d"}, std::nullopt, ""},
    };
    return ops;
}
// clang-format on

std::vector<std::string> jniLines(const engine::LogCapture& log) {
    std::vector<std::string> lines;
    for (const std::string& m : log.messages()) {
        // With the position fixed at 0, rfind tests for a prefix only. Other messages are dropped,
        // so the tests can compare whole lists of lines.
        if (m.rfind("JNI : ", 0) == 0) {
            lines.push_back(m);
        }
    }
    return lines;
}

class AndroidImplTest : public ::testing::Test {
protected:
    void SetUp() override { JavaStandIns::reset(); }
    void TearDown() override {
        JavaStandIns::reset();
        // Most JNI calls must not be made while an exception is pending, so one left behind by any
        // test would disturb the tests after it on this thread.
        EXPECT_FALSE(engine::JniHelper::getEnv()->ExceptionCheck());
    }
};

TEST_F(AndroidImplTest, EachOperationCallsItsJavaMethodWithItsArguments) {
    ASSERT_EQ(operations().size(), 39u);  // the 44 operations less the five without a Java method
    AndroidImpl impl;
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.name);
        if (op.javaAnswer) {
            JavaStandIns::setResult(op.method, op.javaAnswer);
        }
        engine::LogCapture log;
        EXPECT_EQ(op.call(impl), op.result());

        // Taking the calls also empties the record; otherwise the second row would find two calls.
        // The size check is an ASSERT because calls[0] is read next, and its failure ends the
        // whole test, not just this row.
        const std::vector<JavaCall> calls = JavaStandIns::takeCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].className, op.className);
        EXPECT_EQ(calls[0].method, op.method);
        EXPECT_EQ(calls[0].signature, op.signature);
        EXPECT_EQ(calls[0].args, op.args);

        std::vector<std::string> expected;
        if (!op.label.empty()) {
            expected.push_back("JNI : " + op.label);
        }
        // The invite also logs its list: the size, a line for each index in order, and two lines
        // for the array. Three indexes give six lines after the label, seven in all.
        if (std::string(op.name) == "facebookInviteFriend") {
            expected.insert(expected.end(), {"JNI : Size 3", "JNI : data 4", "JNI : data 0", "JNI : data 9",
                                             "JNI : new int array success", "JNI : set array data success"});
        }
        EXPECT_EQ(jniLines(log), expected);
    }
    // The frame loop's thread never returns to Java: a text or array it kept would stay for good.
    EXPECT_EQ(JavaStandIns::retainedArguments(), "");
}

// Points AndroidImpl at classes where its Java methods cannot be found, and expects the default
// result with a failure line in place of the usual one.
TEST_F(AndroidImplTest, MissingMethodsGiveTheDefaultsAndTheirLogLines) {
    const JavaClassNames nearMisses{"net/casinocore/app/NearMisses", "net/casinocore/app/NearMisses",
                                    "net/casinocore/app/NearMisses"};
    const JavaClassNames absent{"net/casinocore/app/Absent", "net/casinocore/app/Absent",
                                "net/casinocore/app/Absent"};
    for (const JavaClassNames& classes : {nearMisses, absent}) {
        AndroidImpl impl(classes);
        for (const Operation& op : operations()) {
            SCOPED_TRACE(std::string(op.name) + " on " + classes.invocation);
            engine::LogCapture log;
            EXPECT_EQ(op.call(impl), op.missingResult());
            // A failed class or method lookup in JNI raises a Java exception. The operation has to
            // clear it, or the next row would start with it pending.
            EXPECT_FALSE(engine::JniHelper::getEnv()->ExceptionCheck());

            std::vector<std::string> failed;
            for (const std::string& line : jniLines(log)) {
                // Keeps the failure lines and also a bare label line, so an operation that logs
                // both is caught: for getVersionCode the extra JNI : getVersionCode would make two
                // entries where one is expected. Other lines, such as the invite's size and data,
                // are not compared here.
                if (line.find("func failed") != std::string::npos || line == "JNI : " + op.label) {
                    failed.push_back(line);
                }
            }
            std::vector<std::string> expected;
            // This operation has two labels, Facebook Login when the method is found and
            // FacebookLoin when it is not, so the failure line cannot be built from op.label.
            if (std::string(op.name) == "facebookLogin") {
                expected.push_back("JNI : FacebookLoin func failed");
            } else if (!op.label.empty()) {
                expected.push_back("JNI : " + op.label + " func failed");
            }
            EXPECT_EQ(failed, expected);
        }
    }
    EXPECT_TRUE(JavaStandIns::takeCalls().empty());
}

TEST_F(AndroidImplTest, NullStringsFromJavaReadAsEmpty) {
    AndroidImpl impl;
    for (const Operation& op : operations()) {
        const std::string signature = op.signature;
        // The closing bracket in the 19-character suffix ties the match to the return type, so a
        // String argument does not count. The length test must come first: for ()V, 3 - 19 would
        // wrap to a huge unsigned position and compare would throw out_of_range.
        if (signature.size() < 19 ||
            signature.compare(signature.size() - 19, 19, ")Ljava/lang/String;") != 0) {
            continue;  // not returning a String
        }
        SCOPED_TRACE(op.name);
        JavaStandIns::setResult(op.method, std::nullopt);
        EXPECT_EQ(op.call(impl), "");
    }
}

TEST_F(AndroidImplTest, AJavaExceptionGivesTheDefaultAndLeavesNothingPending) {
    AndroidImpl impl;
    JavaStandIns::setThrows("getVersionCode");
    JavaStandIns::setThrows("getAccountData");
    JavaStandIns::setThrows("isNetworkConnected");
    JavaStandIns::setThrows("sendEmail");
    // These answers differ from the defaults, 37 against 0 and true against false, so getting the
    // default shows that the exception decided the result and not a missing answer.
    JavaStandIns::setResult("getVersionCode", "37");
    JavaStandIns::setResult("isNetworkConnected", "true");
    engine::LogCapture log;
    EXPECT_EQ(impl.getVersionCode(), 0);
    EXPECT_EQ(impl.getConnectAccount(), "");
    EXPECT_FALSE(impl.isNetworkConnected());
    impl.sendEmail();
    EXPECT_TRUE(log.contains("JNI : getVersionCode threw java.lang.IllegalStateException"));
    // The next call works: nothing was left pending.
    JavaStandIns::setResult("getVersionName", "1.3.7");
    EXPECT_EQ(impl.getVersionName(), "1.3.7");
}

// An empty list does not skip the call: Java still gets an array of length 0, the count and the
// message.
TEST_F(AndroidImplTest, InvitingNobodyPassesAnEmptyArray) {
    AndroidImpl impl;
    engine::LogCapture log;
    impl.facebookInviteFriend({}, "join");
    const std::vector<JavaCall> calls = JavaStandIns::takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"[]", "0", "join"}));
    // There are no data lines because there are no indexes, but both array lines appear, so the
    // array is created and filled even at length 0.
    EXPECT_EQ(jniLines(log),
              (std::vector<std::string>{"JNI : inviteFriend", "JNI : Size 0", "JNI : new int array success",
                                        "JNI : set array data success"}));
}

// These five operations answer by themselves with fixed values and log no JNI line, which is why
// the table has no rows for them.
TEST_F(AndroidImplTest, OperationsWithoutAJavaMethodStayOnThisSide) {
    AndroidImpl impl;
    engine::LogCapture log;
    impl.facebookRestart();
    impl.loginGameCenter();
    impl.setURLExcludeBackup("/data/AccountInfo.txt");
    EXPECT_TRUE(impl.isLoginGameCenterDone());
    EXPECT_EQ(impl.getGameCenterName(), "");
    EXPECT_TRUE(JavaStandIns::takeCalls().empty());
    EXPECT_TRUE(jniLines(log).empty());
}

TEST_F(AndroidImplTest, TheFacadeRunsOnTheAndroidBridge) {
    JavaStandIns::setResult("getVersionCode", "41");
    EXPECT_EQ(PlatformProxy::getInstance()->getVersionCode(), 41);
    // Destroying the facade before the calls are read widens the check: with getVersionCode as the
    // single call, neither creating nor destroying the facade may call Java.
    PlatformProxy::destroyInstance();
    const std::vector<JavaCall> calls = JavaStandIns::takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "getVersionCode");
}

}  // namespace
