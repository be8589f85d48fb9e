#pragma once

#include <string>
#include <vector>

// The bridge to the app's Java part. On the phone the app loads the library and its classes call
// the exported entry points by their JNI names; in the host and tests the VM runs in this process
// with our Java classes standing in for the app's.

// Starts the in-process VM with the class path (see engine::JavaVirtualMachine), binds the exported
// entry points to the app's classes and makes the facade use the Android bridge. The calling
// thread becomes the main thread. False (logged) when any step fails.
bool startJavaBridge(const std::string& classPath, const std::vector<std::string>& vmOptions = {});

// The steps of startJavaBridge for a VM that is already running.
// Binds the entry points to the app's Facebook, payment and main activity classes.
bool registerJavaCallbacks();
// PlatformProxy takes AndroidImpl as its implementation from now on.
void installAndroidPlatform();

// The billing public key that the payment activity asks for (a setting of the build).
const char* billingPublicKey();
