// Texts and exceptions crossing JNI: UTF-8 to and from Java's UTF-16, class names, pending exceptions.

#include <string>

#include "Platform/Host/JniInternal.h"

namespace Platform {

namespace Jni {

std::string BinaryName(std::string_view dottedName) {
    std::string name(dottedName);
    for (char& c : name)
        if (c == '.') c = '/';
    return name;
}

std::string ToUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    jsize length = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (!units) return {};
    std::string out;
    out.reserve(static_cast<size_t>(length));
    for (jsize i = 0; i < length; ++i) {
        uint32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the ++i consumes
            // the second unit.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // a lone surrogate
        }
        // The lead byte carries the sequence length and the top bits, each following byte six
        // more: U+00E9 becomes C3 A9. A NUL stays a single zero byte.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    env->ReleaseStringChars(text, units);
    return out;
}

// Java strings are UTF-16; NewStringUTF wants modified UTF-8, which differs from UTF-8 for
// characters beyond the basic plane and for NUL, so texts are converted here instead.
jstring FromUtf8(JNIEnv* env, std::string_view text) {
    std::u16string units;
    // No sequence yields more units than it has bytes (four bytes make two units), so this reserve
    // suffices.
    units.reserve(text.size());
    size_t i = 0;
    auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    while (i < text.size()) {
        unsigned char lead = byte(i);
        // Counts the bytes that follow the lead byte; -1 marks a byte that cannot start a
        // sequence, such as a stray continuation byte.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        uint32_t c = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
        bool valid = extra >= 0;
        // Each continuation byte appends six bits: E2 82 AC goes from 0x2 through 0x82 to 0x20AC.
        for (int k = 1; valid && k <= extra; ++k) {
            size_t at = i + static_cast<size_t>(k);
            if (at >= text.size() || (byte(at) & 0xC0) != 0x80)
                valid = false;
            else
                c = (c << 6) | (byte(at) & 0x3F);
        }
        // The smallest code point allowed for each length, which rejects overlong forms: C0 80
        // decodes to 0, below 0x80.
        static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (valid && (c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) valid = false;
        if (!valid) {
            units += u'\uFFFD';
            // Just one byte is skipped, so a valid character right after a broken sequence
            // survives; a cut-off E2 82 becomes two U+FFFD.
            ++i;
            continue;
        }
        i += static_cast<size_t>(extra) + 1;
        if (c >= 0x10000) {
            // The reverse of the pairing in ToUtf8: 0x1F600 leaves 0xF600, which splits into D83D
            // and DE00.
            c -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (c >> 10));
            units += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
    }
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::string TakeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown) return {};
    // Must come before the lookups below, because JNI forbids most calls while an exception is
    // pending. The local reference in thrown keeps the object usable.
    env->ExceptionClear();
    std::string text = "a Java exception";
    jclass throwable = env->FindClass("java/lang/Throwable");
    jmethodID toString = throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
        auto description = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        // toString can itself throw; that second exception is dropped and the general text stays.
        if (env->ExceptionCheck())
            env->ExceptionClear();
        else if (description)
            text = ToUtf8(env, description);
        if (description) env->DeleteLocalRef(description);
    } else {
        // A failed class or method lookup leaves its own exception pending, which is cleared here.
        env->ExceptionClear();
    }
    // A natively attached thread has no return to Java that would free local references, so they
    // would pile up with each exception.
    if (throwable) env->DeleteLocalRef(throwable);
    env->DeleteLocalRef(thrown);
    return text;
}

}  // namespace Jni

}  // namespace Platform
