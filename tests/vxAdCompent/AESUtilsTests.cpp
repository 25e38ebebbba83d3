/*
 * Checks AES encryption and decryption of text and bytes against values computed elsewhere, then
 * checks ciphertext sizes, refusal messages and errors that come up from the crypto library. The
 * password, IV and salt come from process-wide settings, so the fixture resets them before and
 * after each test, and a test may replace them halfway. Text goes in plain and comes out as
 * Base64, while the byte overloads work on raw blocks. Results carry ok, value and error together,
 * so a check can read the error without catching anything.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Crypto/Crypto.h"
#include "vxAdCompent/Scripts/Tools/VxAESUtils.h"
#include "vxAdCompent/Scripts/Tools/VxSettings.h"

#include "HexBytes.h"

using Vx::VxAESUtils;
using Vx::VxSettings;
using Bytes = VxAESUtils::Bytes;

namespace {

// The shipped settings, read from the asset folder as the game reads them.
struct AESUtilsTest : ::testing::Test {
    AESUtilsTest() { VxSettings::ResetForTests(); }
    ~AESUtilsTest() override { VxSettings::ResetForTests(); }
};

}  // namespace

// Vectors computed outside this code: the key with Python's hashlib following the derivation
// step by step, the ciphertexts with
//   printf '%s' TEXT | openssl enc -aes-256-cbc -K <key> -iv 4eaf7066c2e9d1a5de1e7dd56cc7392b -base64 -A
TEST_F(AESUtilsTest, MatchesIndependentlyComputedVectors) {
    // The salt setting is Base64 text, while the derivation takes its bytes. A failed decode ends
    // the test here, before a wrong salt could show up as a puzzling key mismatch.
    Bytes salt;
    std::string error;
    ASSERT_TRUE(Platform::Crypto::Base64Decode(VxSettings::aesSalt(), salt, error)) << error;
    EXPECT_EQ(Hex(VxAESUtils::DeriveKey(VxSettings::aesPassword(), salt)),
              "a01fe9a79c0053473d6dd3341a99127d148f8f5d885b96cd0aa10e7b43f4a5a3");

    struct Vector {
        std::string plain;
        std::string cipher;
    };
    for (const Vector& v : std::vector<Vector>{
             {"a", "K/XIK3BQTGX/MsLOTjkcvQ=="},
             {"0123456789abcdef", "TbcIzWiYx8w8CPtFF8Hgd/5oUPwG0jQRa+S7Q57lcWk="},
             {R"({"level_id":7,"status":1,"time":0})", "0xzyMeJ1r4lT5acd69MwXIlAOPL6i9laKR+zdrnoXsIKgVBEmwGzLh0nemFvsKRP"},
             {"极速赛车 Zolvex", "BjOn9bIJG5j5TNIK6MtzWlSEEC1MJ9JD1yECEuRZ9Sg="},
         }) {
        auto encrypted = VxAESUtils::AESEncrypt(v.plain);
        ASSERT_TRUE(encrypted.ok) << encrypted.error;
        EXPECT_EQ(encrypted.value, v.cipher) << v.plain;
        EXPECT_EQ(VxAESUtils::AESEncrypt(v.plain).value, v.cipher) << "the fixed IV gives the same text each time";
        auto decrypted = VxAESUtils::AESDecrypt(v.cipher);
        ASSERT_TRUE(decrypted.ok) << decrypted.error;
        EXPECT_EQ(decrypted.value, v.plain);
    }
}

// Padding adds at least one byte, so 15 bytes fill one block of 16, while 16 bytes need a whole
// extra block and give 32.
TEST_F(AESUtilsTest, CiphertextGrowsToTheNextWholeBlock) {
    for (auto [plain, cipher] : std::vector<std::pair<size_t, size_t>>{{1, 16}, {15, 16}, {16, 32}, {17, 32}, {32, 48}}) {
        auto result = VxAESUtils::AESEncrypt(Bytes(plain, 'x'));
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.value.size(), cipher) << plain << " bytes";
        auto back = VxAESUtils::AESDecrypt(result.value, VxSettings::aesPassword());
        EXPECT_EQ(back.value, Bytes(plain, 'x'));
    }
}

TEST_F(AESUtilsTest, EmptyInputAndEmptyPasswordFailWithTheirMessagesFirst) {
    EXPECT_EQ(VxAESUtils::AESEncrypt(std::string()).error, "明文不得为空");
    EXPECT_EQ(VxAESUtils::AESEncrypt(Bytes{}).error, "明文不得为空");
    EXPECT_EQ(VxAESUtils::AESDecrypt(Bytes{}, "pw").error, "密文不得为空");
    EXPECT_EQ(VxAESUtils::AESDecrypt(std::string()).error, "密文不得为空");
    // Three bytes are no whole cipher block, yet the message about the missing key is the one
    // expected: the password is checked before the cipher sees the input.
    const Bytes input = {1, 2, 3};
    auto noKey = VxAESUtils::AESDecrypt(input, "");
    EXPECT_FALSE(noKey.ok);
    EXPECT_EQ(noKey.error, "密钥不得为空");
    EXPECT_EQ(input, (Bytes{1, 2, 3}));

    // These settings leave out aes_password, so the one-argument call, which takes its password
    // from the settings, must fail in the same way as an empty argument.
    VxSettings::SetForTests({{"aes_iv", "Tq9wZsLp0aXeHn3VbMc5Kw=="}, {"aes_salt", "Pm2hXcVt6nBuWo8ErYdL1g=="}});
    EXPECT_EQ(VxAESUtils::AESEncrypt(std::string("x")).error, "密钥不得为空") << "no password setting";
}

TEST_F(AESUtilsTest, FailuresOfTheWorkReachTheCallerWithTheLibrarysText) {
    auto good = VxAESUtils::AESEncrypt(BytesOf("level report"));
    ASSERT_TRUE(good.ok);
    // Two kinds of damage: a changed last byte keeps the length but garbles the only block and its
    // padding, and a dropped byte leaves 15, which is no whole block.
    Bytes tampered = good.value;
    tampered.back() ^= 0x5a;
    Bytes shortened(good.value.begin(), good.value.end() - 1);
    for (const Bytes& cipher : {tampered, shortened}) {
        auto result = VxAESUtils::AESDecrypt(cipher, VxSettings::aesPassword());
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.empty());
        EXPECT_NE(result.error, "密文不得为空");
        EXPECT_TRUE(result.value.empty());
    }
    EXPECT_NE(VxAESUtils::AESDecrypt(tampered, VxSettings::aesPassword()).error.find("bad decrypt"), std::string::npos);

    // A wrong key can by chance leave bytes that look like valid padding, so success alone is
    // allowed; what may not come back is the original text.
    auto wrongKey = VxAESUtils::AESDecrypt(good.value, "another password");
    EXPECT_FALSE(wrongKey.ok && wrongKey.value == BytesOf("level report"));

    auto notBase64 = VxAESUtils::AESDecrypt(std::string("not base64!"));
    EXPECT_FALSE(notBase64.ok);
    EXPECT_NE(notBase64.error.find("Base64"), std::string::npos) << notBase64.error;

    // Four Base64 characters decode to 3 bytes, while AES in CBC mode needs an IV of 16.
    VxSettings::SetForTests({{"aes_password", "p"}, {"aes_iv", "AAAA"}, {"aes_salt", "AAAA"}});
    auto badIv = VxAESUtils::AESEncrypt(std::string("x"));
    EXPECT_FALSE(badIv.ok) << "an IV setting of 3 bytes";
    EXPECT_FALSE(badIv.error.empty());
}
