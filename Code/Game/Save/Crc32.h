#pragma once
// The standard CRC-32 (the value zlib's crc32, ZIP and PNG compute: reflected
// polynomial 0x04C11DB7, initial value and final XOR all ones) that guards the
// save containers.
//
// The table is built by the compiler, so it is ready before any code runs:
// a checksum can never be taken over an unfilled table. Lengths are size_t, so
// a payload of any size gets its true checksum instead of a wrapped count.
#include <array>
#include <cstddef>
#include <cstdint>

// The most-significant-bit-first table of the polynomial: entry i is i << 24
// shifted eight times through the polynomial.
extern const std::array<uint32_t, 256> Crc32Table;

// Kept for the launch routine, which asks for the table before any save is
// touched; the table is constant, so this only checks it is in place.
void BuildCrc32Table();

// The checksum of length bytes at data; 0 for length 0 (data is then not read).
uint32_t ComputeCrc32(const unsigned char* data, size_t length);

// For callers that hold sizes as signed counts (the store's int64 sizes): a
// negative length or a null buffer with a positive length is refused (false,
// crc untouched) instead of passing as the checksum 0.
bool TryComputeCrc32(const unsigned char* data, int64_t length, uint32_t& crc);
