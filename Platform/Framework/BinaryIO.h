#pragma once
// The binary encoding of data rows and tables. Ints (and every length prefix) are 7-bit encoded:
// 7 value bits a byte, least significant group first, the top bit set when another byte follows;
// strings are a 7-bit byte count and that many UTF-8 bytes; floats are 4 bytes little-endian
// IEEE single; bools one byte, 0 false and anything else true.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Framework/DataRow.h"

namespace Platform {

/// Reads values in order from a byte range. The first failure (running past the end, a bad
/// 7-bit int) is written to the error and every later read is ignored; Ok() tells the outcome.
class BinaryReader {
public:
    /// Reads from `bytes`; failures go to `error`, which must outlive the reader, as must the bytes.
    BinaryReader(std::span<const uint8_t> bytes, DataRowError& error);

    /// Reads a 7-bit encoded int; fails with "7 bit encoded int is invalid." past five bytes.
    void Read7BitEncodedInt(int& value);
    /// Reads an int (7-bit encoded), a float, a bool, or a length-prefixed string.
    void Read(int& value) { Read7BitEncodedInt(value); }
    void Read(float& value);
    void Read(bool& value);
    void Read(std::string& value);
    /// Takes the next `count` bytes as a view into the source range.
    void ReadBytes(size_t count, std::span<const uint8_t>& bytes);

    /// True while no read has failed.
    bool Ok() const { return m_Ok; }
    /// Offset of the next byte to read.
    size_t Position() const { return m_Position; }
    /// Bytes not read yet.
    size_t Remaining() const { return m_Bytes.size() - m_Position; }
    /// True when every byte was read.
    bool AtEnd() const { return m_Position == m_Bytes.size(); }

private:
    /// False (and the error set) when fewer than `count` bytes are left or a read already failed.
    bool Need(size_t count, std::string_view what);
    void FailTruncated(std::string_view what, size_t start);
    void Fail(std::string message);

    std::span<const uint8_t> m_Bytes;
    DataRowError& m_Error;
    size_t m_Position = 0;
    bool m_Ok = true;
};

/// Writes values in the encoding BinaryReader reads; tools and tests build binary tables with it.
class BinaryWriter {
public:
    /// Appends a 7-bit encoded int (negative values take five bytes).
    void Write7BitEncodedInt(int value);
    /// Appends an int (7-bit encoded), a float, a bool, or a length-prefixed UTF-8 string.
    void Write(int value) { Write7BitEncodedInt(value); }
    void Write(float value);
    void Write(bool value);
    void Write(std::string_view text);
    /// Without this a string literal would pick the bool overload.
    void Write(const char* text) { Write(std::string_view(text)); }
    /// Appends a 7-bit byte count and the bytes: one row of a binary table.
    void WriteBlock(std::span<const uint8_t> bytes);

    /// Everything written so far.
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    void Clear() { m_Bytes.clear(); }

private:
    std::vector<uint8_t> m_Bytes;
};

}  // namespace Platform
