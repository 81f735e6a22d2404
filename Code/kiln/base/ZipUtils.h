#pragma once
// Inflating zlib and gzip data, and the engine's CCZ container: a 16-byte
// header ("CCZ!" plain, "CCZp" encrypted) followed by a zlib stream.
#include <sys/types.h>

namespace kiln {

class ZipUtils {
public:
    // Inflated data is never allowed to grow past this unless a caller asks
    // for more: a small malicious stream must not exhaust memory.
    static constexpr ssize_t kDefaultMaxInflatedLength = ssize_t(256) * 1024 * 1024;
    static constexpr ssize_t kDefaultInflateHint = 256 * 1024;

    // Inflates zlib or gzip data (the header is recognised) into a buffer from
    // the C allocator that starts at `outLengthHint` bytes and doubles as
    // needed, up to `maxOutLength`. Returns the inflated length with *out the
    // buffer (the caller frees it), or 0 with *out null on corrupt or
    // truncated data, or data that would inflate past the limit.
    static ssize_t inflateMemoryWithHint(const unsigned char* in, ssize_t inLength, unsigned char** out,
                                         ssize_t outLengthHint, ssize_t maxOutLength = kDefaultMaxInflatedLength);
    static ssize_t inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out,
                                 ssize_t maxOutLength = kDefaultMaxInflatedLength);

    static bool isGZipBuffer(const unsigned char* buffer, ssize_t length);
    static bool isCCZBuffer(const unsigned char* buffer, ssize_t length);

    // Inflates a CCZ container into a new buffer from the C allocator (*out,
    // which the caller frees) and returns its length, which is always the
    // length the header announces. Returns -1 on failure: *out stays untouched
    // when the header is rejected and is null otherwise. The encrypted form is
    // decrypted in a copy; the caller's buffer is never changed.
    static int inflateCCZBuffer(const unsigned char* buffer, ssize_t length, unsigned char** out,
                                ssize_t maxOutLength = kDefaultMaxInflatedLength);

    // The key of the encrypted CCZ form, four 32-bit words supplied by the
    // program that uses such files. It must be set before the first
    // decryption: the key stream is derived once per process, and a later
    // attempt to change the key is refused (false, with a log line).
    static bool setPvrEncryptionKey(unsigned k0, unsigned k1, unsigned k2, unsigned k3);

    // Decrypts (and, being its own inverse, encrypts) `count` 32-bit words in
    // place. Returns false, with a log line and the words untouched, when no
    // key was set.
    static bool decodeEncodedPvr(unsigned* words, ssize_t count);
};

} // namespace kiln
