#pragma once
// Bytes written as text and text as bytes, for the cipher tests' vectors.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// Lower-case hexadecimal, two digits a byte.
inline std::string Hex(std::span<const uint8_t> bytes) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

/// The bytes of `text`.
inline std::vector<uint8_t> BytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }
