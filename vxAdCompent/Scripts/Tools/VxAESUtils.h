#pragma once
// The payload cipher: AES-256-CBC with PKCS#7 padding and a fixed IV, under a key derived from a
// password by SHA-1 (PBKDF1 with the usual extension past one digest, 100 rounds, a fixed salt).
// Ciphertext travels as standard Base64. The password, the IV and the salt are the deployment
// settings "aes_password", "aes_iv" and "aes_salt" (VxSettings), the same wherever a payload is
// encrypted or decrypted.
//
// Every operation answers a result instead of throwing: empty input or an empty password fail
// first with their fixed messages; any failure of the work itself (malformed Base64, a length
// that is not whole blocks, a wrong padding) comes back with the library's own text. Derived
// keys and intermediate digests are wiped before each call returns. No state is shared: any
// thread may call.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vx {

template <class T>
struct VxAESResult {
    bool ok = false;
    T value{};
    /// Why it failed; empty on success.
    std::string error;
};

class VxAESUtils {
public:
    using Bytes = std::vector<uint8_t>;

    static constexpr const char* kEmptyPlainText = "明文不得为空";
    static constexpr const char* kEmptyCipherText = "密文不得为空";
    static constexpr const char* kEmptyKey = "密钥不得为空";

    /// Base64 of the ciphertext of the UTF-8 bytes of `EncryptString`, with the stored password.
    static VxAESResult<std::string> AESEncrypt(const std::string& EncryptString);
    /// Ciphertext of `EncryptByte` (16 × (n / 16 + 1) bytes for n bytes), with the stored password.
    static VxAESResult<Bytes> AESEncrypt(const Bytes& EncryptByte);
    /// The plaintext of the Base64 ciphertext `DecryptString`, with the stored password.
    static VxAESResult<std::string> AESDecrypt(const std::string& DecryptString);
    /// The plaintext of `DecryptByte` under the password `DecryptKey`.
    static VxAESResult<Bytes> AESDecrypt(const Bytes& DecryptByte, const std::string& DecryptKey);

    /// The 32-byte key of `password` and `salt`: B = SHA-1(password + salt), hashed again 98
    /// times; the key is SHA-1(B) followed by the first 12 bytes of SHA-1("1" + B).
    static std::array<uint8_t, 32> DeriveKey(const std::string& password, const Bytes& salt);
};

}  // namespace Vx
