/*
 * Keeps the VM pointer and two caches that turn names into Java classes and static method ids, and
 * converts text between UTF-8 and Java's UTF-16. onLoad has to run first, because env() returns
 * null until the VM is stored. A caller passes env() to hostClass and that class to staticMethod;
 * each returns null for a null input, so one test at the end of the chain is enough. Both caches
 * share one mutex and hold only successful lookups, so a missing name is looked up again next
 * time.
 */
#include "jni_env.h"

#include <map>
#include <mutex>
#include <tuple>

#include "base/log.h"
#include "demoClass.h"

using sprout::logEngine;

namespace jni {

namespace {

JavaVM* g_vm = nullptr;

// The mutex and both maps are function-local statics, built at first use, so they do not depend on
// the order in which other source files build theirs.
std::mutex& cacheMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, jclass, std::less<>>& classes() {
    static std::map<std::string, jclass, std::less<>> c;
    return c;
}
// Classes are compared as references, not by name, so a cached id is found again only with the
// same global reference, the one hostClass hands out.
std::map<std::tuple<jclass, std::string, std::string>, jmethodID>& methods() {
    static std::map<std::tuple<jclass, std::string, std::string>, jmethodID> m;
    return m;
}

// Detaches a thread this library attached, when the thread ends.
struct Attachment {
    // Stays false on threads that env() did not attach itself, so the destructor leaves Java's own
    // threads alone.
    bool attached = false;
    ~Attachment() {
        if (attached && g_vm) g_vm->DetachCurrentThread();
    }
};
thread_local Attachment t_attachment;

// FindClass gives a local reference that ends with the current native call, so the cache needs a
// global one. A failed lookup leaves an exception pending, which must be cleared before most other
// JNI calls.
jclass findAndKeep(JNIEnv* env, const std::string& path) {
    jclass local = env->FindClass(path.c_str());
    if (!local) {
        env->ExceptionClear();
        return nullptr;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

}  // namespace

void onLoad(JavaVM* vm) {
    g_vm = vm;
    JNIEnv* e = env();
    if (!e) return;
    std::lock_guard<std::mutex> lock(cacheMutex());
    for (const char* path : host_classes::kAll) {
        // A second global reference for the same path would leak, since emplace() drops the value
        // when the key exists.
        if (classes().count(path)) continue;
        if (jclass cls = findAndKeep(e, path)) {
            classes().emplace(path, cls);
        } else {
            logEngine("jni: the host has no class %s; calls to it do nothing", path);
        }
    }
}

JavaVM* vm() { return g_vm; }

JNIEnv* env() {
    if (!g_vm) return nullptr;
    void* out = nullptr;
    const jint got = g_vm->GetEnv(&out, JNI_VERSION_1_4);
    if (got == JNI_OK) return static_cast<JNIEnv*>(out);
    if (got != JNI_EDETACHED) {
        logEngine("jni: no environment for this thread (error %d)", static_cast<int>(got));
        return nullptr;
    }
    JavaVMAttachArgs args{JNI_VERSION_1_4, const_cast<char*>("sprout native"), nullptr};
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, desktop JDKs as void**.
    const jint attached = g_vm->AttachCurrentThread(reinterpret_cast<JNIEnv**>(&out), &args);
#else
    const jint attached = g_vm->AttachCurrentThread(&out, &args);
#endif
    if (attached != JNI_OK) {
        logEngine("jni: cannot attach this thread to the VM (error %d)", static_cast<int>(attached));
        return nullptr;
    }
    t_attachment.attached = true;
    return static_cast<JNIEnv*>(out);
}

jclass hostClass(JNIEnv* e, std::string_view path) {
    if (!e) return nullptr;
    // Held during the lookup too, so two threads cannot both create a reference for one path. The
    // cache owns the result; callers must not delete it.
    std::lock_guard<std::mutex> lock(cacheMutex());
    auto it = classes().find(path);
    if (it != classes().end()) return it->second;
    // Not found at load time: a Java thread's own class loader may still know it.
    jclass cls = findAndKeep(e, std::string(path));
    if (cls) classes().emplace(std::string(path), cls);
    return cls;
}

jmethodID staticMethod(JNIEnv* e, jclass cls, std::string_view name, std::string_view signature) {
    if (!e || !cls) return nullptr;
    std::lock_guard<std::mutex> lock(cacheMutex());
    // The names are copied because a string_view need not end in a zero, which GetStaticMethodID
    // requires.
    auto key = std::make_tuple(cls, std::string(name), std::string(signature));
    auto it = methods().find(key);
    if (it != methods().end()) return it->second;
    jmethodID id = e->GetStaticMethodID(cls, std::get<1>(key).c_str(), std::get<2>(key).c_str());
    if (!id) {
        e->ExceptionClear();
        return nullptr;
    }
    methods().emplace(std::move(key), id);
    return id;
}

bool clearException(JNIEnv* e, const char* what) {
    if (!e || !e->ExceptionCheck()) return false;
    e->ExceptionClear();
    logEngine("jni: %s threw an exception; cleared", what);
    return true;
}

std::u16string utf8ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    std::size_t i = 0;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    while (i < s.size()) {
        const unsigned c = byte(i);
        // These defaults stand unless a whole sequence passes the checks, so a bad byte gives one
        // U+FFFD and decoding resumes at the next byte. E2 82 AC gives v = 0x2, 0x82, then 0x20AC;
        // a cut-off E2 82 at the end gives two U+FFFD.
        unsigned cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c <= 0xF4) {
            const std::size_t need = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            bool ok = i + need <= s.size();
            unsigned v = c & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
            for (std::size_t k = 1; ok && k < need; ++k) {
                const unsigned b = byte(i + k);
                if ((b & 0xC0) != 0x80) ok = false;
                else v = (v << 6) | (b & 0x3F);
            }
            // Overlong forms, surrogates and values past U+10FFFF are malformed.
            const unsigned least = need == 2 ? 0x80 : need == 3 ? 0x800 : 0x10000;
            if (ok && v >= least && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                cp = v;
                len = need;
            }
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here; its top bits 0x3D give D83D and its low ten bits 0x200
            // give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00u);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // a lone surrogate
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

jstring newString(JNIEnv* e, std::string_view utf8) {
    if (!e) return nullptr;
    // NewStringUTF is not used because it expects modified UTF-8, which encodes zero and
    // characters past U+FFFF differently.
    const std::u16string u = utf8ToUtf16(utf8);
    jstring s = e->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
    if (!s) clearException(e, "NewString");
    return s;
}

std::string toUtf8(JNIEnv* e, jstring s) {
    if (!e || !s) return {};
    const jsize n = e->GetStringLength(s);
    const jchar* chars = e->GetStringChars(s, nullptr);
    if (!chars) {
        clearException(e, "GetStringChars");
        return {};
    }
    std::string out = utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(n)));
    e->ReleaseStringChars(s, chars);
    return out;
}

}  // namespace jni
