/*
 * Wraps OpenSSL's digest and AES calls and adds a hand-written Base64 coder. Encryption and
 * decryption share RunCipher, which differs only in a direction flag and the fallback error text.
 * The functions that can report failure clear their output first, so a failed call leaves it empty
 * and the reason in error.
 */
#include "Platform/Crypto/Crypto.h"

#include <memory>

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

namespace Platform::Crypto {

namespace {

// The text of OpenSSL's oldest queued error (the queue emptied), or `fallback`.
std::string OpenSslError(const char* fallback) {
    unsigned long code = ERR_get_error();
    std::string text = fallback;
    if (code != 0) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        text = buffer;
    }
    // Drops any further queued errors, so a later failure on this thread does not report an old
    // one.
    ERR_clear_error();
    return text;
}

// Lets unique_ptr free the context on every return path of RunCipher.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// The output is cleared before the key and IV are used, so out must not share memory with input,
// key or iv.
bool RunCipher(bool encrypt, std::span<const uint8_t> input, std::span<const uint8_t> key, std::span<const uint8_t> iv,
               Bytes& out, std::string& error) {
    out.clear();
    // OpenSSL gets bare pointers and reads 32 and 16 bytes from them, so shorter spans must be
    // stopped here.
    if (key.size() != 32 || iv.size() != 16) {
        error = "AES-256-CBC needs a 32-byte key and a 16-byte IV";
        return false;
    }
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
        error = OpenSslError("cipher set-up failed");
        return false;
    }
    // Padding adds 1 to 16 bytes: 16 bytes of input encrypt to 32, and 20 also to 32.
    Bytes buffer(input.size() + 16);
    int written = 0, last = 0;
    // Final writes the last block behind what Update wrote; when decrypting, it is also the step
    // that checks the padding.
    if (EVP_CipherUpdate(ctx.get(), buffer.data(), &written, input.data(), static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), buffer.data() + written, &last) != 1) {
        // A failed decryption may already have put plain text in the buffer, so it is wiped before
        // being freed.
        Wipe(buffer);
        error = OpenSslError(encrypt ? "encryption failed" : "decryption failed");
        return false;
    }
    buffer.resize(static_cast<size_t>(written + last));
    out = std::move(buffer);
    return true;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives the 6-bit value of a Base64 letter, or -1 for anything else, including "=".
int Letter(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::array<uint8_t, 20> Sha1(std::span<const uint8_t> data) {
    std::array<uint8_t, 20> digest{};
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha1(), nullptr);
    return digest;
}

bool Aes256CbcEncrypt(std::span<const uint8_t> plain, std::span<const uint8_t> key, std::span<const uint8_t> iv, Bytes& out,
                      std::string& error) {
    return RunCipher(true, plain, key, iv, out, error);
}

bool Aes256CbcDecrypt(std::span<const uint8_t> cipher, std::span<const uint8_t> key, std::span<const uint8_t> iv, Bytes& out,
                      std::string& error) {
    return RunCipher(false, cipher, key, iv, out, error);
}

std::string Base64Encode(std::span<const uint8_t> data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    for (size_t i = 0; i < data.size(); i += 3) {
        // Three bytes form a 24-bit number that is cut into four 6-bit letters. A lone byte 0x4D
        // gives 19 and 16, then two pads: "TQ==".
        uint32_t n = uint32_t(data[i]) << 16;
        if (i + 1 < data.size()) n |= uint32_t(data[i + 1]) << 8;
        if (i + 2 < data.size()) n |= data[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < data.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < data.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

bool Base64Decode(std::string_view text, Bytes& out, std::string& error) {
    out.clear();
    if (text.size() % 4 != 0) {
        error = "Base64 text of " + std::to_string(text.size()) + " characters (not a multiple of 4)";
        return false;
    }
    size_t padding = 0;
    // Counts at most two "=" at the end; one anywhere else reaches Letter and fails as an invalid
    // character.
    if (!text.empty() && text.back() == '=') padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t n = 0;
        for (size_t k = 0; k < 4; ++k) {
            size_t at = i + k;
            // Padding places count as zero bits, so each group still yields three bytes.
            int value = at >= text.size() - padding ? 0 : Letter(text[at]);
            if (value < 0) {
                error = "Base64 text has an invalid character at position " + std::to_string(at);
                out.clear();
                return false;
            }
            n = (n << 6) | uint32_t(value);
        }
        out.push_back(uint8_t(n >> 16));
        out.push_back(uint8_t(n >> 8));
        out.push_back(uint8_t(n));
    }
    // Removes the bytes that came from padding: "TQ==" decodes to 4D 00 00, and dropping 2 leaves
    // 4D.
    out.resize(out.size() - padding);
    return true;
}

void Wipe(std::span<uint8_t> bytes) {
    // An empty span may have a null data pointer, so it is skipped.
    if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
}

}  // namespace Platform::Crypto
