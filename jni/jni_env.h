#pragma once
// The Java VM the library lives in, and what every call into Java needs: an
// environment for the calling thread (native threads are attached once and
// detached when they end), the host classes looked up while the library loads
// (a native thread's FindClass sees only the system classes), strings in both
// directions, and exceptions cleared after every call.

#include <jni.h>

#include <string>
#include <string_view>

namespace jni {

// Called from JNI_OnLoad: keeps the VM and caches the host classes it can find.
void onLoad(JavaVM* vm);
JavaVM* vm();

// The calling thread's environment, attaching a native thread on first use
// (it is detached when the thread ends). Null when there is no VM.
JNIEnv* env();

// A global reference to a host class cached at load time, by JNI path; when
// it was not cached, a lookup with the calling thread's class loader (works on
// Java threads). Null (exception cleared) when the host has no such class.
jclass hostClass(JNIEnv* env, std::string_view path);

// A static method, cached per class, name and signature. Null (exception
// cleared) when there is none.
jmethodID staticMethod(JNIEnv* env, jclass cls, std::string_view name, std::string_view signature);

// UTF-8 to a new Java string (malformed bytes become U+FFFD) and back. The
// caller deletes the local reference.
jstring newString(JNIEnv* env, std::string_view utf8);
std::string toUtf8(JNIEnv* env, jstring s);

// Clears a pending exception; true (and one log line naming `what`) when there was one.
bool clearException(JNIEnv* env, const char* what);

// Deletes a local reference at the end of a scope.
class LocalRef {
public:
    LocalRef(JNIEnv* env, jobject obj) : env_(env), obj_(obj) {}
    ~LocalRef() {
        if (obj_) env_->DeleteLocalRef(obj_);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    jobject get() const { return obj_; }

private:
    JNIEnv* env_;
    jobject obj_;
};

// For tests of the glue: the UTF-8 / UTF-16 conversions on their own.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace jni
