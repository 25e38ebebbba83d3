/*
 * Checks Base64, SHA-1 and AES-256-CBC against published vectors and makes sure bad input is
 * refused. Expected digests and cipher blocks are compared as hex text, through the BytesOf and
 * Hex helpers. Encryption and decryption also run back to back, so the padding added by one must
 * be removed by the other.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Crypto/Crypto.h"

#include "HexBytes.h"

namespace Crypto = Platform::Crypto;

TEST(Crypto, Base64RoundTripsTheStandardVectors) {
    // RFC 4648, section 10.
    const std::vector<std::pair<std::string, std::string>> vectors = {{"", ""},
                                                                      {"f", "Zg=="},
                                                                      {"fo", "Zm8="},
                                                                      {"foo", "Zm9v"},
                                                                      {"foob", "Zm9vYg=="},
                                                                      {"fooba", "Zm9vYmE="},
                                                                      {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, text] : vectors) {
        // One leftover byte is padded with two '=' and two leftover bytes with one, so lengths 1
        // to 6 cover each remainder twice.
        EXPECT_EQ(Crypto::Base64Encode(BytesOf(plain)), text);
        Crypto::Bytes decoded;
        std::string error;
        ASSERT_TRUE(Crypto::Base64Decode(text, decoded, error)) << text << ": " << error;
        EXPECT_EQ(decoded, BytesOf(plain));
    }
}

TEST(Crypto, Base64RejectsMalformedText) {
    // Covers a length that is not a multiple of four, whitespace, misplaced or excess padding, and
    // '-', which belongs to the URL-safe alphabet.
    for (const char* text : {"Zg=", "Zm9v\n", "Zm9v YmFy", "Z===", "Zg=a", "=Zm9", "Zm-v"}) {
        // Starts non-empty so that the last check proves a failed decode clears its output.
        Crypto::Bytes decoded{1, 2};
        std::string error;
        EXPECT_FALSE(Crypto::Base64Decode(text, decoded, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_TRUE(decoded.empty()) << text;
    }
}

TEST(Crypto, Sha1AndAesMatchPublishedVectors) {
    EXPECT_EQ(Hex(Crypto::Sha1(BytesOf("abc"))), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // NIST SP 800-38A F.2.5 (CBC-AES256, first block); PKCS#7 adds one block for a full input.
    Crypto::Bytes key = {0x60, 0x3d, 0xeb, 0x10, 0x15, 0xca, 0x71, 0xbe, 0x2b, 0x73, 0xae, 0xf0, 0x85, 0x7d, 0x77, 0x81,
                         0x1f, 0x35, 0x2c, 0x07, 0x3b, 0x61, 0x08, 0xd7, 0x2d, 0x98, 0x10, 0xa3, 0x09, 0x14, 0xdf, 0xf4};
    Crypto::Bytes iv = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f};
    Crypto::Bytes plain = {0x6b, 0xc1, 0xbe, 0xe2, 0x2e, 0x40, 0x9f, 0x96, 0xe9, 0x3d, 0x7e, 0x11, 0x73, 0x93, 0x17, 0x2a};
    Crypto::Bytes cipher;
    std::string error;
    ASSERT_TRUE(Crypto::Aes256CbcEncrypt(plain, key, iv, cipher, error)) << error;
    // 16 bytes already fill a block, so padding adds a whole second one. Only the first block is
    // compared with the published value.
    ASSERT_EQ(cipher.size(), 32u);
    EXPECT_EQ(Hex(std::span(cipher).first(16)), "f58c4c04d6e5f1ba779eabfb5f7bfbd6");
    Crypto::Bytes back;
    ASSERT_TRUE(Crypto::Aes256CbcDecrypt(cipher, key, iv, back, error)) << error;
    EXPECT_EQ(back, plain);

    EXPECT_FALSE(Crypto::Aes256CbcEncrypt(plain, std::span(key).first(16), iv, cipher, error)) << "a 16-byte key is refused";
}
