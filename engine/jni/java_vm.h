#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace engine {

// The Java VM inside this process, for the host and tests, where no app loads the library. On the
// phone the app's VM is handed to JniHelper::setJavaVM instead.
class JavaVirtualMachine {
public:
    // Starts the VM with the class path (entries separated by ':') and extra VM options
    // ("-Xcheck:jni"), makes it JniHelper's VM and the calling thread the main thread. A process
    // can hold one VM only, ever: a later call gives the running VM back when its class path is the
    // same and null (logged) when it differs. Null (logged) when the VM cannot start.
    static JavaVM* start(const std::string& classPath, const std::vector<std::string>& options = {});
    static bool isRunning();

    // Binds native methods of a Java class to functions of ours. The VM looks native methods up by
    // their exported names only in libraries that Java code loaded, which this executable is not.
    static bool registerNatives(const char* className, const JNINativeMethod* methods, int count);
};

}  // namespace engine
