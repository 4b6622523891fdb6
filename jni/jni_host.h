#pragma once
// The library's services backed by the Java host: static-method calls
// (sprout::HostBackend), the shared settings store (sprout::SettingsBackend on
// the host's own store, so the host and the library never hold two copies),
// and the native message box.

#include <optional>
#include <string>

#include "services/host_calls.h"
#include "services/settings_store.h"

namespace jni {

// Calls static methods of the host classes. Only String parameters are
// passed (all the game needs); any return type is accepted and its result
// dropped. A class or method the host lacks, or a signature that does not fit
// the arguments, makes the call do nothing and report false.
class JniHostBackend : public sprout::HostBackend {
public:
    bool callStatic(const sprout::HostCall& call) override;
};

// The host's settings store, through the static methods of the settings class:
//   static Object get(String key)   Boolean, Integer, Float, Double, String or null
//   static void putBoolean(String, boolean), putInt(String, int),
//               putFloat(String, float), putDouble(String, double),
//               putString(String, String)
//   static boolean flush()
class JniSettingsBackend : public sprout::SettingsBackend {
public:
    // True when the host has the settings class with every method above.
    static bool hostHasStore();
    std::optional<sprout::SettingValue> get(const std::string& key) override;
    void set(const std::string& key, const sprout::SettingValue& value) override;
    bool flush() override;
};

// A static method of the host returning a String, or nothing (missing method,
// null result, exception).
std::optional<std::string> callStaticString(const char* className, const char* method);

// Shows the native message box through the host's activity class
// ("showMessageBox", "(Ljava/lang/String;Ljava/lang/String;)V"); false when
// the host has none.
bool showHostMessageBox(const std::string& title, const std::string& text);

// How many parameters of type String a JNI signature takes and the letter of
// its return type; false for anything else (other parameter types, malformed).
bool parseStringSignature(const std::string& signature, int& stringParams, char& returnKind);

}  // namespace jni
