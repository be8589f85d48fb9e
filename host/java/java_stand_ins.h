#pragma once

#include <optional>
#include <string>
#include <vector>

// The Java classes of ours that stand in for the app's Java part (net.casinocore.app), driven from
// C++: what they answer, what they recorded, and calls from Java into the library's entry points.
// Needs a running VM with classPath() on its class path.

// One call that the library made into Java.
struct JavaCall {
    std::string className;  // simple name: "AppInvocation", "FacebookActivity", "MainActivity"
    std::string method;
    std::string signature;          // the JNI descriptor of the method that was called
    std::vector<std::string> args;  // texts as passed, "<null>" for null, numbers in decimal,
                                    // booleans "true"/"false", int arrays "[1, 2]"
};

class JavaStandIns {
public:
    using Texts = std::vector<std::optional<std::string>>;  // nullopt is a null Java string

    // The jar of the stand-in classes that this build made.
    static std::string classPath();

    // Forgets the calls and every scripted answer, after waiting for callbacks on other threads.
    static void reset();
    // What `method` answers from now on: the text, or its int or boolean ("7", "true"); nullopt
    // answers a null string.
    static void setResult(const std::string& method, const std::optional<std::string>& value);
    static void setThrows(const std::string& method);
    // When `method` is called, Java calls the library's entry point `callback` with `args`, on the
    // calling thread or on a new Java thread (see awaitCallbacks).
    static void callBackOn(const std::string& method, const std::string& callback, bool otherThread,
                           const Texts& args = {});
    static void awaitCallbacks();
    // The calls recorded since the last take.
    static std::vector<JavaCall> takeCalls();
    // The Java methods whose text or array arguments are still referenced after a garbage
    // collection, comma-separated: references the library did not release. Forgets them.
    static std::string retainedArguments();
    // Java calls the entry point `callback` now, on this thread or on a new Java thread that has
    // ended when this returns. Gives the entry point's text result (GetPublicKey) or "".
    static std::string fire(const std::string& callback, bool otherThread, const Texts& args = {});
};
