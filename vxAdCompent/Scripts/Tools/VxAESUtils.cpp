/*
 * Encrypts and decrypts payloads with AES-256-CBC under a password-derived key. The string
 * overloads wrap the byte overloads: they convert between text and Base64, while the byte
 * overloads reject empty input and an empty password before handing over to Run. Run decodes the
 * IV and salt, derives the key, makes one cipher pass and wipes the key. A failure at any of these
 * steps travels back in the result's error text, with ok left false.
 */
#include "vxAdCompent/Scripts/Tools/VxAESUtils.h"

#include <cstring>
#include <span>

#include "Platform/Crypto/Crypto.h"
#include "vxAdCompent/Scripts/Tools/VxSettings.h"

namespace Vx {

namespace Crypto = Platform::Crypto;

namespace {

constexpr int kIterations = 100;

// The IV and the salt from their settings; false with the decoder's text when one is malformed.
bool DecodeIvAndSalt(VxAESUtils::Bytes& iv, VxAESUtils::Bytes& salt, std::string& error) {
    // The && stops at the first failure, so when the IV is malformed the salt is not decoded and
    // the error text is about the IV.
    return Crypto::Base64Decode(VxSettings::aesIv(), iv, error) && Crypto::Base64Decode(VxSettings::aesSalt(), salt, error);
}

// One pass of the cipher under the key of `password`; the key is wiped whatever happens.
bool Run(bool encrypt, const VxAESUtils::Bytes& input, const std::string& password, VxAESUtils::Bytes& out, std::string& error) {
    VxAESUtils::Bytes iv, salt;
    if (!DecodeIvAndSalt(iv, salt, error)) return false;
    std::array<uint8_t, 32> key = VxAESUtils::DeriveKey(password, salt);
    // The outcome is kept in ok rather than returned directly, so that the wipe below runs after a
    // failed pass as well as a good one.
    bool ok =
        encrypt ? Crypto::Aes256CbcEncrypt(input, key, iv, out, error) : Crypto::Aes256CbcDecrypt(input, key, iv, out, error);
    Crypto::Wipe(key);
    return ok;
}

}  // namespace

std::array<uint8_t, 32> VxAESUtils::DeriveKey(const std::string& password, const Bytes& salt) {
    Bytes first(password.begin(), password.end());
    first.insert(first.end(), salt.begin(), salt.end());
    std::array<uint8_t, 20> digest = Crypto::Sha1(first);
    Crypto::Wipe(first);
    // Counts to kIterations - 1 because two rounds lie outside the loop: with 100, one hash above,
    // 98 here (i = 1 to 98) and one below for last make 100.
    for (int i = 1; i < kIterations - 1; ++i) digest = Crypto::Sha1(digest);
    std::array<uint8_t, 32> key{};
    // The final round goes into its own array, because digest must still hold the round before it
    // for the counted block below.
    std::array<uint8_t, 20> last = Crypto::Sha1(digest);
    std::memcpy(key.data(), last.data(), last.size());
    std::array<uint8_t, 21> counted{};
    // The prefix is the character '1', byte 0x31, not the number 1; changing it would change the
    // last 12 key bytes and make existing ciphertext undecryptable.
    counted[0] = '1';
    std::memcpy(counted.data() + 1, digest.data(), digest.size());
    std::array<uint8_t, 20> extra = Crypto::Sha1(counted);
    // SHA-1 gives 20 bytes and the key needs 32, so 20 come from last and 12 from extra; the other
    // 8 bytes of extra are dropped.
    std::memcpy(key.data() + 20, extra.data(), 12);
    Crypto::Wipe(digest);
    Crypto::Wipe(last);
    Crypto::Wipe(counted);
    Crypto::Wipe(extra);
    return key;
}

VxAESResult<VxAESUtils::Bytes> VxAESUtils::AESEncrypt(const Bytes& EncryptByte) {
    VxAESResult<Bytes> result;
    if (EncryptByte.empty()) {
        result.error = kEmptyPlainText;
        return result;
    }
    std::string password = VxSettings::aesPassword();
    if (password.empty()) {
        result.error = kEmptyKey;
        return result;
    }
    result.ok = Run(true, EncryptByte, password, result.value, result.error);
    Crypto::Wipe(std::span(reinterpret_cast<uint8_t*>(password.data()), password.size()));
    return result;
}

VxAESResult<VxAESUtils::Bytes> VxAESUtils::AESDecrypt(const Bytes& DecryptByte, const std::string& DecryptKey) {
    VxAESResult<Bytes> result;
    if (DecryptByte.empty()) {
        result.error = kEmptyCipherText;
        return result;
    }
    if (DecryptKey.empty()) {
        result.error = kEmptyKey;
        return result;
    }
    result.ok = Run(false, DecryptByte, DecryptKey, result.value, result.error);
    return result;
}

// An empty string becomes an empty byte vector, so the byte overload answers it with
// kEmptyPlainText. A 16-byte text gains a whole block of padding: 32 bytes of ciphertext, 44
// characters of Base64.
VxAESResult<std::string> VxAESUtils::AESEncrypt(const std::string& EncryptString) {
    VxAESResult<Bytes> bytes = AESEncrypt(Bytes(EncryptString.begin(), EncryptString.end()));
    VxAESResult<std::string> result{.ok = bytes.ok, .error = bytes.error};
    if (bytes.ok) result.value = Crypto::Base64Encode(bytes.value);
    return result;
}

VxAESResult<std::string> VxAESUtils::AESDecrypt(const std::string& DecryptString) {
    VxAESResult<std::string> result;
    Bytes cipher;
    if (!Crypto::Base64Decode(DecryptString, cipher, result.error)) return result;
    std::string password = VxSettings::aesPassword();
    VxAESResult<Bytes> bytes = AESDecrypt(cipher, password);
    // The byte overload has finished with the password by here, so it can be wiped before the
    // outcome is looked at, on success and failure alike.
    Crypto::Wipe(std::span(reinterpret_cast<uint8_t*>(password.data()), password.size()));
    result.ok = bytes.ok;
    result.error = bytes.error;
    if (bytes.ok) {
        result.value.assign(bytes.value.begin(), bytes.value.end());
        Crypto::Wipe(bytes.value);
    }
    return result;
}

}  // namespace Vx
