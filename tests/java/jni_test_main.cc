#include <gtest/gtest.h>

#include "core/platform/java_bridge.h"
#include "host/java/java_stand_ins.h"

namespace {

// One VM per process, ever: it starts before the first test and stays.
class JavaVMEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The VM's own checks of our JNI use: a misuse aborts the test run.
        ASSERT_TRUE(startJavaBridge(JavaStandIns::classPath(), {"-Xcheck:jni"}));
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new JavaVMEnvironment);
    return RUN_ALL_TESTS();
}
