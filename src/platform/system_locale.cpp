/*
 * Gives SystemLanguage a function that finds the name of the device language. On Android that
 * function asks Java's default Locale first and turns to SDL only when the answer is empty;
 * elsewhere it goes straight to SDL, whose first locale code SystemLanguage turns into a name.
 * Nothing is cached here, so each call queries the platform again.
 */
#include "platform/system_locale.h"

#include <SDL2/SDL.h>

#include <string>

#include "engine/system_language.h"

#if defined(__ANDROID__)
#include <jni.h>
#endif

namespace dw {

namespace {

#if defined(__ANDROID__)
// Locale.getDefault().getDisplayLanguage(Locale.US): the device language named in English.
std::string JavaLanguageName() {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    if (!env) return {};
    std::string name;
    jclass locale = env->FindClass("java/util/Locale");
    if (locale) {
        jmethodID getDefault = env->GetStaticMethodID(locale, "getDefault", "()Ljava/util/Locale;");
        jfieldID us = env->GetStaticFieldID(locale, "US", "Ljava/util/Locale;");
        jmethodID display =
            env->GetMethodID(locale, "getDisplayLanguage", "(Ljava/util/Locale;)Ljava/lang/String;");
        jobject device = getDefault ? env->CallStaticObjectMethod(locale, getDefault) : nullptr;
        jobject usLocale = us ? env->GetStaticObjectField(locale, us) : nullptr;
        auto text = device && usLocale && display
                        ? static_cast<jstring>(env->CallObjectMethod(device, display, usLocale))
                        : nullptr;
        if (text) {
            if (const char* chars = env->GetStringUTFChars(text, nullptr)) {
                // Copies the characters, since the buffer is given back to the JVM on the next
                // line.
                name = chars;
                env->ReleaseStringUTFChars(text, chars);
            }
            env->DeleteLocalRef(text);
        }
        if (device) env->DeleteLocalRef(device);
        if (usLocale) env->DeleteLocalRef(usLocale);
        env->DeleteLocalRef(locale);
    }
    // A failed class or member lookup leaves a Java exception pending, which would disturb later
    // JNI calls on this thread.
    if (env->ExceptionCheck()) env->ExceptionClear();
    return name;
}
#endif

// The first of the user's preferred locales, named in English.
std::string PreferredLanguageName() {
#if defined(__ANDROID__)
    if (std::string name = JavaLanguageName(); !name.empty()) return name;
#endif
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return {};
    std::string name;
    // SDL ends the array with an entry whose language is null, so this test also covers an empty
    // list.
    if (locales[0].language) name = SystemLanguage::NameOfCode(locales[0].language);
    SDL_free(locales);
    return name;
}

}  // namespace

void InstallPlatformLanguage() {
    SystemLanguage::SetProvider(PreferredLanguageName);
}

}  // namespace dw
