/*
 * Carries the library's calls, settings and message box to static methods of Java host classes. An
 * operation takes the thread's environment, finds the class and method ids through the caches,
 * turns text into local references, makes the call and clears any exception before doing more work
 * in Java. A missing environment, class or method ends that path early, with false, an empty
 * optional or no effect. The settings methods share one lookup, storeMethods, and one
 * all-or-nothing test, complete(); values read from the host pass through unbox.
 */
#include "jni_host.h"

#include <vector>

#include "base/log.h"
#include "demoClass.h"
#include "jni_env.h"

using sprout::logEngine;

namespace jni {

// Steps over whole 18-character String parameters until the closing bracket. For
// "(Ljava/lang/String;Ljava/lang/String;)V", i goes 1, 19, 37, which gives 2 and 'V'. The outputs
// are written only on success.
bool parseStringSignature(const std::string& sig, int& stringParams, char& returnKind) {
    static const std::string kString = "Ljava/lang/String;";
    if (sig.size() < 3 || sig[0] != '(') return false;
    std::size_t i = 1;
    int n = 0;
    while (i < sig.size() && sig[i] != ')') {
        if (sig.compare(i, kString.size(), kString) != 0) return false;
        i += kString.size();
        ++n;
    }
    // Catches a list with no ')' and a signature that ends at it, so ret[0] below exists.
    if (i >= sig.size() || i + 1 >= sig.size()) return false;
    const std::string ret = sig.substr(i + 1);
    const char k = ret[0];
    if (ret.size() == 1) {
        if (std::string("VZBCSIJFD").find(k) == std::string::npos) return false;
    } else if (k == 'L') {
        // The shortest object type is 'L', one character and ';'.
        if (ret.back() != ';' || ret.size() < 3) return false;
    } else if (k != '[') {
        return false;
    }
    stringParams = n;
    returnKind = k;
    return true;
}

bool JniHostBackend::callStatic(const sprout::HostCall& call) {
    int params = 0;
    char kind = 'V';
    // JNI takes the number of arguments from the method, not from the array, so a shorter array
    // would be read past its end. The check has to come before the call.
    if (!parseStringSignature(call.signature, params, kind) || params != static_cast<int>(call.args.size())) {
        logEngine("jni: %s%s does not fit %zu text argument(s); not called", call.method.c_str(),
                  call.signature.c_str(), call.args.size());
        return false;
    }
    // No null test is needed here: hostClass returns null for a null environment.
    JNIEnv* e = env();
    jclass cls = hostClass(e, call.className);
    if (!cls) return false;
    jmethodID m = staticMethod(e, cls, call.method, call.signature);
    if (!m) return false;

    std::vector<jvalue> args(call.args.size());
    // Keeps the references for deletion after the call, since a jvalue does not record which kind
    // of value it holds.
    std::vector<jstring> strings;
    strings.reserve(call.args.size());
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        jstring s = newString(e, call.args[i]);
        strings.push_back(s);
        args[i].l = s;
    }
    const jvalue* a = args.empty() ? nullptr : args.data();
    // JNI has a separate call for each return type and the one used must match the method, even
    // though the result is dropped. Arrays are objects too, so '[' and 'L' both reach the default
    // case.
    switch (kind) {
        case 'V': e->CallStaticVoidMethodA(cls, m, a); break;
        case 'Z': e->CallStaticBooleanMethodA(cls, m, a); break;
        case 'B': e->CallStaticByteMethodA(cls, m, a); break;
        case 'C': e->CallStaticCharMethodA(cls, m, a); break;
        case 'S': e->CallStaticShortMethodA(cls, m, a); break;
        case 'I': e->CallStaticIntMethodA(cls, m, a); break;
        case 'J': e->CallStaticLongMethodA(cls, m, a); break;
        case 'F': e->CallStaticFloatMethodA(cls, m, a); break;
        case 'D': e->CallStaticDoubleMethodA(cls, m, a); break;
        default: {
            // An object result (the main class hands back its instance): ignored.
            jobject r = e->CallStaticObjectMethodA(cls, m, a);
            if (r) e->DeleteLocalRef(r);
        }
    }
    // An exception is logged but does not change the result: true means the method was called, not
    // that it succeeded.
    clearException(e, call.method.c_str());
    // An attached native thread has no return to Java that would free its local references, so
    // they would pile up until it detaches.
    for (jstring s : strings)
        if (s) e->DeleteLocalRef(s);
    return true;
}

namespace {

// A host that lacks even one of these methods counts as having no store, so reads and writes are
// accepted or refused together.
struct StoreMethods {
    jclass cls = nullptr;
    jmethodID get = nullptr, putBoolean = nullptr, putInt = nullptr, putFloat = nullptr, putDouble = nullptr,
              putString = nullptr, flush = nullptr;
    bool complete() const { return cls && get && putBoolean && putInt && putFloat && putDouble && putString && flush; }
};

// Runs for each operation, but names found before come from the caches. The result may be partly
// filled, so callers must test complete() before using an id.
StoreMethods storeMethods(JNIEnv* e) {
    StoreMethods s;
    s.cls = hostClass(e, host_classes::kSettings);
    if (!s.cls) return s;
    s.get = staticMethod(e, s.cls, "get", "(Ljava/lang/String;)Ljava/lang/Object;");
    s.putBoolean = staticMethod(e, s.cls, "putBoolean", "(Ljava/lang/String;Z)V");
    s.putInt = staticMethod(e, s.cls, "putInt", "(Ljava/lang/String;I)V");
    s.putFloat = staticMethod(e, s.cls, "putFloat", "(Ljava/lang/String;F)V");
    s.putDouble = staticMethod(e, s.cls, "putDouble", "(Ljava/lang/String;D)V");
    s.putString = staticMethod(e, s.cls, "putString", "(Ljava/lang/String;Ljava/lang/String;)V");
    s.flush = staticMethod(e, s.cls, "flush", "()Z");
    return s;
}

// The value of a boxed Java object, by its class.
std::optional<sprout::SettingValue> unbox(JNIEnv* e, jobject obj) {
    if (!obj) return std::nullopt;
    // The java.lang classes are system classes, so FindClass finds them on attached native threads
    // too.
    const auto isA = [&](const char* path) {
        LocalRef c(e, e->FindClass(path));
        if (!c.get()) {
            e->ExceptionClear();
            return false;
        }
        return e->IsInstanceOf(obj, static_cast<jclass>(c.get())) == JNI_TRUE;
    };
    const auto method = [&](const char* path, const char* name, const char* sig) -> jmethodID {
        LocalRef c(e, e->FindClass(path));
        if (!c.get()) {
            e->ExceptionClear();
            return nullptr;
        }
        jmethodID m = e->GetMethodID(static_cast<jclass>(c.get()), name, sig);
        if (!m) e->ExceptionClear();
        return m;
    };
    // Stays empty for a type not listed below. The listed classes are final, so an object matches
    // at most one and the order of the tests does not matter.
    std::optional<sprout::SettingValue> out;
    if (isA("java/lang/String")) {
        out = toUtf8(e, static_cast<jstring>(obj));
    } else if (isA("java/lang/Boolean")) {
        if (jmethodID m = method("java/lang/Boolean", "booleanValue", "()Z"))
            out = e->CallBooleanMethod(obj, m) == JNI_TRUE;
    } else if (isA("java/lang/Integer")) {
        if (jmethodID m = method("java/lang/Integer", "intValue", "()I")) out = static_cast<int>(e->CallIntMethod(obj, m));
    } else if (isA("java/lang/Float")) {
        if (jmethodID m = method("java/lang/Float", "floatValue", "()F")) out = static_cast<float>(e->CallFloatMethod(obj, m));
    } else if (isA("java/lang/Double")) {
        if (jmethodID m = method("java/lang/Double", "doubleValue", "()D"))
            out = static_cast<double>(e->CallDoubleMethod(obj, m));
    } else if (isA("java/lang/Long")) {
        // Android stores whole numbers as Long too; keep what fits an int.
        if (jmethodID m = method("java/lang/Long", "longValue", "()J")) {
            // 2147483647 stays an int, while 5000000000 becomes a double, which holds whole
            // numbers exactly up to 2^53.
            const jlong v = e->CallLongMethod(obj, m);
            if (v >= INT32_MIN && v <= INT32_MAX) out = static_cast<int>(v);
            else out = static_cast<double>(v);
        }
    }
    // An unboxing call that threw may already have stored a meaningless value in out, so that
    // value is discarded.
    if (clearException(e, "reading a setting")) return std::nullopt;
    return out;
}

}  // namespace

bool JniSettingsBackend::hostHasStore() {
    JNIEnv* e = env();
    return e && storeMethods(e).complete();
}

std::optional<sprout::SettingValue> JniSettingsBackend::get(const std::string& key) {
    JNIEnv* e = env();
    if (!e) return std::nullopt;
    const StoreMethods s = storeMethods(e);
    if (!s.complete()) return std::nullopt;
    LocalRef k(e, newString(e, key));
    LocalRef v(e, e->CallStaticObjectMethod(s.cls, s.get, k.get()));
    // unbox makes further JNI calls, which are not allowed while an exception is pending.
    if (clearException(e, "SharedSettings.get")) return std::nullopt;
    return unbox(e, v.get());
}

void JniSettingsBackend::set(const std::string& key, const sprout::SettingValue& value) {
    JNIEnv* e = env();
    if (!e) return;
    const StoreMethods s = storeMethods(e);
    if (!s.complete()) {
        logEngine("jni: the host's settings store is gone; \"%s\" not written", key.c_str());
        return;
    }
    LocalRef k(e, newString(e, key));
    if (auto* b = std::get_if<bool>(&value)) {
        e->CallStaticVoidMethod(s.cls, s.putBoolean, k.get(), static_cast<jboolean>(*b ? JNI_TRUE : JNI_FALSE));
    } else if (auto* i = std::get_if<int>(&value)) {
        e->CallStaticVoidMethod(s.cls, s.putInt, k.get(), static_cast<jint>(*i));
    } else if (auto* f = std::get_if<float>(&value)) {
        // The variadic call widens the float to double, which JNI expects for an F parameter.
        e->CallStaticVoidMethod(s.cls, s.putFloat, k.get(), static_cast<jfloat>(*f));
    } else if (auto* d = std::get_if<double>(&value)) {
        e->CallStaticVoidMethod(s.cls, s.putDouble, k.get(), static_cast<jdouble>(*d));
    } else {
        // Only std::string is left here. A type added to SettingValue needs its own branch above,
        // or std::get throws.
        LocalRef v(e, newString(e, std::get<std::string>(value)));
        e->CallStaticVoidMethod(s.cls, s.putString, k.get(), v.get());
    }
    clearException(e, "SharedSettings.put");
}

bool JniSettingsBackend::flush() {
    JNIEnv* e = env();
    if (!e) return false;
    const StoreMethods s = storeMethods(e);
    if (!s.complete()) return false;
    // The returned value means nothing if the method threw, so the exception check below overrides
    // it.
    const bool ok = e->CallStaticBooleanMethod(s.cls, s.flush) == JNI_TRUE;
    if (clearException(e, "SharedSettings.flush")) return false;
    return ok;
}

std::optional<std::string> callStaticString(const char* className, const char* method) {
    JNIEnv* e = env();
    jclass cls = hostClass(e, className);
    if (!cls) return std::nullopt;
    jmethodID m = staticMethod(e, cls, method, "()Ljava/lang/String;");
    if (!m) return std::nullopt;
    LocalRef r(e, e->CallStaticObjectMethod(cls, m));
    // clearException comes first in the test so that it runs even when the result is null. An
    // empty Java string is still a result.
    if (clearException(e, method) || !r.get()) return std::nullopt;
    return toUtf8(e, static_cast<jstring>(r.get()));
}

bool showHostMessageBox(const std::string& title, const std::string& text) {
    JNIEnv* e = env();
    jclass cls = hostClass(e, host_classes::kActivity);
    if (!cls) return false;
    jmethodID m = staticMethod(e, cls, "showMessageBox", "(Ljava/lang/String;Ljava/lang/String;)V");
    if (!m) return false;
    LocalRef t(e, newString(e, title));
    LocalRef x(e, newString(e, text));
    e->CallStaticVoidMethod(cls, m, t.get(), x.get());
    clearException(e, "showMessageBox");
    // As in callStatic, true says only that the method was found and called.
    return true;
}

}  // namespace jni
