/*
 * Decodes and encodes the compact binary form of table data. The reader moves a position through a
 * borrowed byte range, and each read checks the remaining length before touching bytes. A failure
 * turns the reader off, so a row can read all its fields and test the outcome once. The writer
 * appends to its own buffer and mirrors the reader value for value.
 */
#include "Platform/Framework/BinaryIO.h"

#include <bit>

namespace Platform {

namespace {
constexpr int kMaxShift = 35;  // five groups of 7 bits hold any 32-bit value
constexpr uint8_t kMoreBit = 0x80;
constexpr uint8_t kValueBits = 0x7F;
}  // namespace

BinaryReader::BinaryReader(std::span<const uint8_t> bytes, DataRowError& error) : m_Bytes(bytes), m_Error(error) {}

void BinaryReader::Fail(std::string message) {
    m_Ok = false;
    // Binary data has no columns, so the place of the fault goes in the message as a byte offset.
    m_Error.column = -1;
    m_Error.message = std::move(message);
}

void BinaryReader::FailTruncated(std::string_view what, size_t start) {
    Fail("data ends at byte " + std::to_string(m_Bytes.size()) + " inside " + std::string(what) + " starting at byte " +
         std::to_string(start));
}

bool BinaryReader::Need(size_t count, std::string_view what) {
    if (!m_Ok) return false;
    // Compares with the bytes left instead of adding to the position, so a huge count cannot
    // overflow the sum.
    if (Remaining() >= count) return true;
    FailTruncated(what, m_Position);
    return false;
}

void BinaryReader::Read7BitEncodedInt(int& value) {
    if (!m_Ok) return;
    size_t start = m_Position;
    uint32_t result = 0;
    int shift = 0;
    uint8_t byte = 0;
    do {
        // Groups land at shifts 0, 7, 14, 21 and 28; reaching 35 means a fifth byte still asked
        // for another.
        if (shift == kMaxShift) {
            Fail("7 bit encoded int is invalid.");
            return;
        }
        if (m_Position >= m_Bytes.size()) {
            FailTruncated("a 7 bit encoded int", start);
            return;
        }
        byte = m_Bytes[m_Position++];
        // Bytes AC 02 decode to 300: AC gives 44 with the more bit set, then 2 shifted by 7 adds
        // 256.
        result |= static_cast<uint32_t>(byte & kValueBits) << shift;
        shift += 7;
    } while (byte & kMoreBit);
    // Assigned only on success, so a failed read leaves the caller's value as it was.
    value = static_cast<int>(result);
}

void BinaryReader::Read(float& value) {
    if (!Need(4, "a float")) return;
    uint32_t bits = 0;
    // Built byte by byte, so the result does not depend on the byte order of the machine.
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(m_Bytes[m_Position + i]) << (8 * i);
    m_Position += 4;
    value = std::bit_cast<float>(bits);
}

void BinaryReader::Read(bool& value) {
    if (!Need(1, "a bool")) return;
    value = m_Bytes[m_Position++] != 0;
}

void BinaryReader::Read(std::string& value) {
    int length = 0;
    Read7BitEncodedInt(length);
    if (!m_Ok) return;
    // Five bytes can decode to a negative int, which would become an enormous size once cast.
    if (length < 0) {
        Fail("string length " + std::to_string(length) + " is invalid");
        return;
    }
    if (!Need(static_cast<size_t>(length), "a string")) return;
    value.assign(reinterpret_cast<const char*>(m_Bytes.data() + m_Position), static_cast<size_t>(length));
    m_Position += static_cast<size_t>(length);
}

void BinaryReader::ReadBytes(size_t count, std::span<const uint8_t>& bytes) {
    if (!Need(count, "a block")) return;
    // Nothing is copied; the view lasts only as long as the source bytes.
    bytes = m_Bytes.subspan(m_Position, count);
    m_Position += count;
}

void BinaryWriter::Write7BitEncodedInt(int value) {
    // Unsigned, so the shift brings in zeros and a negative value ends after five bytes instead of
    // looping forever.
    uint32_t rest = static_cast<uint32_t>(value);
    while (rest >= kMoreBit) {
        // The cast keeps the low eight bits: 300 writes AC, then the remaining 2 is below 128 and
        // goes out as the last byte.
        m_Bytes.push_back(static_cast<uint8_t>(rest | kMoreBit));
        rest >>= 7;
    }
    m_Bytes.push_back(static_cast<uint8_t>(rest));
}

void BinaryWriter::Write(float value) {
    uint32_t bits = std::bit_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) m_Bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

void BinaryWriter::Write(bool value) { m_Bytes.push_back(value ? 1 : 0); }

void BinaryWriter::Write(std::string_view text) {
    Write7BitEncodedInt(static_cast<int>(text.size()));
    m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
}

void BinaryWriter::WriteBlock(std::span<const uint8_t> bytes) {
    Write7BitEncodedInt(static_cast<int>(bytes.size()));
    m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
}

}  // namespace Platform
