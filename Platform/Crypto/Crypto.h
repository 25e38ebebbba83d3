#pragma once
// The cryptographic primitives the services use, over OpenSSL 3 (EVP): SHA-1, AES-256-CBC with
// PKCS#7 padding, standard Base64, and wiping key material. Each call keeps no state of its own
// and may run on any thread. Failures never throw: they come back as false with OpenSSL's own
// error text (or the decoder's) in `error`.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Crypto {

using Bytes = std::vector<uint8_t>;

/// The 20-byte SHA-1 digest of `data`.
std::array<uint8_t, 20> Sha1(std::span<const uint8_t> data);

/// AES-256-CBC with PKCS#7 padding (a whole extra block when the input fills its last block).
/// `key` must be 32 bytes and `iv` 16. Key schedules live in OpenSSL's context, freed (and wiped)
/// before the call returns.
bool Aes256CbcEncrypt(std::span<const uint8_t> plain, std::span<const uint8_t> key, std::span<const uint8_t> iv, Bytes& out,
                      std::string& error);
/// The reverse of Aes256CbcEncrypt; a length that is not a whole number of blocks or a wrong
/// padding fails with OpenSSL's text.
bool Aes256CbcDecrypt(std::span<const uint8_t> cipher, std::span<const uint8_t> key, std::span<const uint8_t> iv, Bytes& out,
                      std::string& error);

/// Standard Base64 with "=" padding and no line breaks.
std::string Base64Encode(std::span<const uint8_t> data);
/// Strict standard Base64: a length that is a multiple of 4, only the 64 letters, "=" only as the
/// last one or two characters. Anything else fails naming the first offending position.
bool Base64Decode(std::string_view text, Bytes& out, std::string& error);

/// Overwrites `bytes` with zeros in a way the compiler cannot leave out.
void Wipe(std::span<uint8_t> bytes);

}  // namespace Platform::Crypto
