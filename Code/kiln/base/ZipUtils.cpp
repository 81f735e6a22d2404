#include "kiln/base/ZipUtils.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

#include "kiln/base/Log.h"

namespace kiln {

namespace {

constexpr ssize_t kCCZHeaderSize = 16;

uint32_t readBE32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

unsigned readBE16(const unsigned char* p)
{
    return unsigned(p[0]) << 8 | p[1];
}

// The key of the encrypted CCZ form and the key stream derived from it. The
// stream is built once, under call_once, the first time a key is needed; the
// key can no longer change after that.
class PvrKeyStream {
public:
    static constexpr size_t kLength = 1024;

    static PvrKeyStream& shared()
    {
        static PvrKeyStream instance;
        return instance;
    }

    bool setKey(const std::array<uint32_t, 4>& key)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_built && key != _key) {
            log("ZipUtils: the CCZ key cannot change once encrypted data has been read");
            return false;
        }
        _key = key;
        _keySet = true;
        return true;
    }

    // The key stream, or null (with a log line) when no key was set.
    const uint32_t* stream()
    {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (!_keySet) {
                log("ZipUtils: no key set for encrypted CCZ data");
                return nullptr;
            }
        }
        std::call_once(_once, [this] { build(); });
        return _stream.data();
    }

private:
    // Six rounds of XXTEA block mixing of a zeroed 1024-word block.
    void build()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        constexpr uint32_t delta = 0x9E3779B9;
        _stream.fill(0);
        uint32_t sum = 0;
        uint32_t z = _stream[kLength - 1];
        for (int round = 0; round < 6; ++round) {
            sum += delta;
            const uint32_t e = (sum >> 2) & 3;
            for (size_t p = 0; p < kLength; ++p) {
                const uint32_t y = _stream[(p + 1) % kLength];
                const uint32_t mx = (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4)))
                    ^ ((sum ^ y) + (_key[(p & 3) ^ e] ^ z));
                z = _stream[p] += mx;
            }
        }
        _built = true;
    }

    std::mutex _mutex;
    std::once_flag _once;
    std::array<uint32_t, 4> _key{};
    std::array<uint32_t, kLength> _stream{};
    bool _keySet = false;
    bool _built = false;
};

} // namespace

ssize_t ZipUtils::inflateMemoryWithHint(const unsigned char* in, ssize_t inLength, unsigned char** out,
                                        ssize_t outLengthHint, ssize_t maxOutLength)
{
    if (!out)
        return 0;
    *out = nullptr;
    // zlib counts its buffers in 32-bit unsigned ints.
    constexpr ssize_t zlibLimit = std::numeric_limits<uInt>::max();
    maxOutLength = std::min(maxOutLength, zlibLimit);
    if (!in || inLength <= 0 || inLength > zlibLimit || maxOutLength <= 0)
        return 0;

    ssize_t size = std::min(outLengthHint > 0 ? outLengthHint : kDefaultInflateHint, maxOutLength);
    auto* buffer = static_cast<unsigned char*>(std::malloc(size_t(size)));
    if (!buffer)
        return 0;

    z_stream stream{};
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = uInt(inLength);
    stream.next_out = buffer;
    stream.avail_out = uInt(size);
    // 15 + 32: the largest window, and both zlib and gzip headers accepted.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        std::free(buffer);
        return 0;
    }

    ssize_t length = 0;
    for (;;) {
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            length = size - ssize_t(stream.avail_out);
            break;
        }
        if (status != Z_OK && status != Z_BUF_ERROR)
            break;
        // Space left over means the input ran out before the stream ended.
        if (stream.avail_out != 0 || size >= maxOutLength)
            break;
        const ssize_t grown = std::min(size * 2, maxOutLength);
        auto* bigger = static_cast<unsigned char*>(std::realloc(buffer, size_t(grown)));
        if (!bigger)
            break;
        buffer = bigger;
        stream.next_out = buffer + size;
        stream.avail_out = uInt(grown - size);
        size = grown;
    }
    inflateEnd(&stream);

    if (length == 0) {
        std::free(buffer);
        return 0;
    }
    *out = buffer;
    return length;
}

ssize_t ZipUtils::inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out, ssize_t maxOutLength)
{
    return inflateMemoryWithHint(in, inLength, out, kDefaultInflateHint, maxOutLength);
}

bool ZipUtils::isGZipBuffer(const unsigned char* buffer, ssize_t length)
{
    return buffer && length >= 2 && buffer[0] == 0x1F && buffer[1] == 0x8B;
}

bool ZipUtils::isCCZBuffer(const unsigned char* buffer, ssize_t length)
{
    return buffer && length >= kCCZHeaderSize && std::memcmp(buffer, "CCZ", 3) == 0
        && (buffer[3] == '!' || buffer[3] == 'p');
}

int ZipUtils::inflateCCZBuffer(const unsigned char* buffer, ssize_t length, unsigned char** out,
                               ssize_t maxOutLength)
{
    if (!out || !buffer || length < kCCZHeaderSize || buffer[0] != 'C' || buffer[1] != 'C')
        return -1;
    const unsigned compression = readBE16(buffer + 4);
    const unsigned version = readBE16(buffer + 6);
    const unsigned char* data = buffer;
    std::vector<unsigned char> decrypted;
    if (buffer[3] == '!') {
        if (version > 2 || compression != 0)
            return -1;
    } else if (buffer[3] == 'p') {
        if (version != 0 || compression != 0)
            return -1;
        // Every word from offset 12 on is encrypted; decrypt a copy.
        std::vector<unsigned> words(size_t(length - 12) / 4);
        std::memcpy(words.data(), buffer + 12, words.size() * 4);
        if (!decodeEncodedPvr(words.data(), ssize_t(words.size())))
            return -1;
        decrypted.assign(buffer, buffer + length);
        std::memcpy(decrypted.data() + 12, words.data(), words.size() * 4);
        data = decrypted.data();
    } else {
        return -1;
    }

    const uint32_t expected = readBE32(data + 12);
    const ssize_t limit = std::min<ssize_t>(maxOutLength, std::numeric_limits<int>::max());
    if (expected == 0 || ssize_t(expected) > limit) {
        *out = nullptr;
        return -1;
    }
    *out = static_cast<unsigned char*>(std::malloc(expected));
    if (!*out)
        return -1;
    // The header's length must be exactly what the stream inflates to: a
    // longer stream fails with a buffer error, a shorter one leaves a gap.
    uLongf inflated = expected;
    if (uncompress(*out, &inflated, data + kCCZHeaderSize, uLong(length - kCCZHeaderSize)) != Z_OK
        || inflated != expected) {
        std::free(*out);
        *out = nullptr;
        return -1;
    }
    return int(expected);
}

bool ZipUtils::setPvrEncryptionKey(unsigned k0, unsigned k1, unsigned k2, unsigned k3)
{
    return PvrKeyStream::shared().setKey({k0, k1, k2, k3});
}

bool ZipUtils::decodeEncodedPvr(unsigned* words, ssize_t count)
{
    if (!words && count > 0)
        return false;
    const uint32_t* keyStream = PvrKeyStream::shared().stream();
    if (!keyStream)
        return false;
    // The first 512 words are all encrypted; after them, one word in 64.
    constexpr ssize_t fullyEncrypted = 512;
    constexpr ssize_t sparseStep = 64;
    size_t k = 0;
    for (ssize_t i = 0; i < count; ++i) {
        if (i >= fullyEncrypted && (i - fullyEncrypted) % sparseStep != 0)
            continue;
        words[i] ^= keyStream[k];
        k = (k + 1) % PvrKeyStream::kLength;
    }
    return true;
}

} // namespace kiln
