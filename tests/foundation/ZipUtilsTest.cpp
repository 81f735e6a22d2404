/*
 * Compresses known data with zlib and checks that ZipUtils inflates it, recognises its signatures
 * and refuses damaged or oversized streams. The second half builds CCZ files by hand, a 16-byte
 * header followed by a zlib stream, in a plain and an encrypted form. Encryption depends on a key
 * held for the whole process, which cannot change after its first use. The fixture therefore sets
 * the same key before each of its tests, and the one test that needs no key runs in a process of
 * its own.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kiln/base/ZipUtils.h"

using namespace kiln;

namespace {

using Bytes = std::vector<unsigned char>;

// Owns what the inflate functions hand back from the C allocator.
struct CBuffer {
    // Starts null, so the destructor is harmless when a call fails and stores nothing. Hand its
    // address to the inflate functions and do not copy the struct, or the same block would be
    // freed twice.
    unsigned char* data = nullptr;
    ~CBuffer() { std::free(data); }
    // Needs a non-null pointer and at least this many bytes behind it, which is why callers assert
    // on both first.
    Bytes bytes(ssize_t length) const { return Bytes(data, data + length); }
};

enum class Wrapper { Zlib, Gzip };

Bytes deflateBytes(const Bytes& data, Wrapper wrapper)
{
    // Zeroing the struct leaves the allocator hooks null, which makes zlib use its default
    // allocator.
    z_stream stream{};
    // 15 selects the largest window, 32 KiB. Adding 16 tells zlib to write a gzip header and
    // trailer in place of its own.
    const int windowBits = wrapper == Wrapper::Gzip ? 15 + 16 : 15;
    // EXPECT and not ASSERT, because the fatal form needs a function that returns void.
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The whole input is compressed in one call, so the output must hold the worst case. With too
    // little room deflate would not report the end of the stream.
    Bytes out(deflateBound(&stream, uLong(data.size())) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = uInt(data.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Varied but compressible content, so that the streams span several blocks.
Bytes sampleData(size_t length)
{
    Bytes data(length);
    // A fixed seed makes the data the same on every run, and the unsigned arithmetic wraps in a
    // defined way.
    uint32_t state = 12345;
    for (size_t i = 0; i < length; ++i) {
        state = state * 1103515245 + 12345;
        // Two bits of the generator disturb the low two bits of a repeating 14-character text. At
        // index 0 the state becomes 3554416254, its top byte is 211, and 211 & 3 is 3, so 'k'
        // (0x6B) turns into 'h' (0x68).
        data[i] = uint8_t("kiln marlwick "[i % 14] ^ ((state >> 24) & 3));
    }
    return data;
}

struct RoundTrip {
    const char* name;
    Wrapper wrapper;
    size_t length;
    // Zero means no hint, and the test then calls inflateMemory instead of the variant that takes
    // one.
    ssize_t hint;
};

class InflateRoundTripTest : public testing::TestWithParam<RoundTrip> {};

TEST_P(InflateRoundTripTest, InflatesWhatZlibCompressed)
{
    const RoundTrip& c = GetParam();
    const Bytes original = sampleData(c.length);
    const Bytes packed = deflateBytes(original, c.wrapper);
    EXPECT_EQ(ZipUtils::isGZipBuffer(packed.data(), ssize_t(packed.size())), c.wrapper == Wrapper::Gzip);

    CBuffer out;
    const ssize_t length = c.hint > 0
        ? ZipUtils::inflateMemoryWithHint(packed.data(), ssize_t(packed.size()), &out.data, c.hint)
        : ZipUtils::inflateMemory(packed.data(), ssize_t(packed.size()), &out.data);
    // Both assertions are fatal, because the comparison below reads this many bytes from the
    // pointer.
    ASSERT_EQ(length, ssize_t(original.size()));
    ASSERT_NE(out.data, nullptr);
    EXPECT_EQ(out.bytes(length), original);
}

// A hint is only a starting size and must not limit the result: 16 for 100000 bytes and 4096 for
// 5000 bytes still have to return everything.
INSTANTIATE_TEST_SUITE_P(
    Streams, InflateRoundTripTest,
    testing::Values(RoundTrip{"ZlibOneByte", Wrapper::Zlib, 1, 0}, RoundTrip{"GzipOneByte", Wrapper::Gzip, 1, 0},
                    RoundTrip{"ZlibWithinFirstBuffer", Wrapper::Zlib, 100000, 0},
                    RoundTrip{"GzipExactlyFirstBuffer", Wrapper::Gzip, 262144, 0},
                    RoundTrip{"GzipGrowsOnce", Wrapper::Gzip, 307200, 0},
                    RoundTrip{"ZlibGrowsFromTinyHint", Wrapper::Zlib, 100000, 16},
                    RoundTrip{"GzipLargerThanHint", Wrapper::Gzip, 5000, 4096}),
    [](const testing::TestParamInfo<RoundTrip>& param) { return std::string(param.param.name); });

TEST(InflateTest, RefusesTruncatedAndCorruptStreams)
{
    const Bytes original = sampleData(50000);
    for (Wrapper wrapper : {Wrapper::Zlib, Wrapper::Gzip}) {
        const Bytes packed = deflateBytes(original, wrapper);
        struct Damage {
            const char* name;
            Bytes data;
        };
        Bytes flipped = packed;
        // Inverts one byte in the middle of the compressed data, so the damage has to be noticed
        // while decoding or by the checksum at the end.
        flipped[packed.size() / 2] ^= 0xFF;
        Bytes badHeader = packed;
        // For zlib the first byte goes from 0x78 to 0x38. The two header bytes must form a
        // multiple of 31, and this lowers them by 16384, which leaves a remainder. For gzip it
        // breaks the magic number.
        badHeader[0] ^= 0x40;
        // The case with one byte missing is the subtle one: all the content has already been
        // decoded, and only the trailer is incomplete.
        const Damage damages[] = {
            {"half the stream", Bytes(packed.begin(), packed.begin() + ssize_t(packed.size() / 2))},
            {"last byte missing", Bytes(packed.begin(), packed.end() - 1)},
            {"header only", Bytes(packed.begin(), packed.begin() + 2)},
            {"flipped byte", flipped},
            {"bad header", badHeader},
        };
        for (const Damage& d : damages) {
            // A plain pointer is used here instead of CBuffer, whose destructor would try to free
            // this local variable if the function left the pointer alone.
            unsigned char sentinel = 0;
            unsigned char* out = &sentinel; // must be reset to null
            const ssize_t length = ZipUtils::inflateMemory(d.data.data(), ssize_t(d.data.size()), &out);
            EXPECT_EQ(length, 0) << d.name;
            EXPECT_EQ(out, nullptr) << d.name;
        }
    }
}

// A small stream that inflates to far more than the caller allows is refused
// rather than grown into.
TEST(InflateTest, EnforcesTheOutputCap)
{
    const Bytes zeros(1 << 20, 0);
    const Bytes bomb = deflateBytes(zeros, Wrapper::Gzip);
    // Keeps the premise honest: the input is smaller than the 4096 hint used below, while its
    // output is 1048576 bytes.
    ASSERT_LT(bomb.size(), 4096u);

    CBuffer capped;
    // The last argument is the cap, here 65536 bytes, a sixteenth of the real output. Refusal
    // gives 0 and no buffer, not a shortened result.
    EXPECT_EQ(ZipUtils::inflateMemoryWithHint(bomb.data(), ssize_t(bomb.size()), &capped.data, 4096, 64 * 1024), 0);
    EXPECT_EQ(capped.data, nullptr);

    CBuffer justEnough;
    // The cap is inclusive: an output of exactly that size is accepted.
    EXPECT_EQ(ZipUtils::inflateMemoryWithHint(bomb.data(), ssize_t(bomb.size()), &justEnough.data, 4096, 1 << 20),
              1 << 20);
    ASSERT_NE(justEnough.data, nullptr);
    EXPECT_EQ(justEnough.bytes(1 << 20), zeros);
}

TEST(InflateTest, RefusesEmptyInput)
{
    CBuffer out;
    // A plausible first byte of a zlib stream, so the refusal has to come from the length of zero
    // and not from the content.
    const unsigned char byte = 0x78;
    EXPECT_EQ(ZipUtils::inflateMemory(&byte, 0, &out.data), 0);
    EXPECT_EQ(ZipUtils::inflateMemory(nullptr, 10, &out.data), 0);
    EXPECT_EQ(out.data, nullptr);
}

TEST(ZipUtilsTest, RecognisesGzipAndCCZSignatures)
{
    struct Case {
        const char* name;
        Bytes data;
        bool gzip, ccz;
    };
    // Exactly the size of a CCZ header, so dropping one byte in the last case makes it too short
    // although the signature is intact.
    Bytes ccz(16, 0);
    std::memcpy(ccz.data(), "CCZ!", 4);
    Bytes cczEncrypted = ccz;
    cczEncrypted[3] = 'p';
    Bytes cczOther = ccz;
    cczOther[3] = 'x';
    const Case cases[] = {
        {"gzip magic", {0x1F, 0x8B}, true, false},
        {"one gzip byte", {0x1F}, false, false},
        {"zlib header", {0x78, 0x9C, 0x00}, false, false},
        {"plain ccz", ccz, false, true},
        {"encrypted ccz", cczEncrypted, false, true},
        {"other fourth letter", cczOther, false, false},
        {"ccz shorter than its header", Bytes(ccz.begin(), ccz.end() - 1), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZipUtils::isGZipBuffer(c.data.data(), ssize_t(c.data.size())), c.gzip) << c.name;
        EXPECT_EQ(ZipUtils::isCCZBuffer(c.data.data(), ssize_t(c.data.size())), c.ccz) << c.name;
    }
}

// CCZ ------------------------------------------------------------------

void putBE16(Bytes& b, size_t at, unsigned v)
{
    // High byte first whatever the machine's byte order, so version 2 is stored as 00 02.
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}

void putBE32(Bytes& b, size_t at, uint32_t v)
{
    // The upper half goes first, so a length of 5000, or 0x1388, becomes 00 00 13 88.
    putBE16(b, at, v >> 16);
    putBE16(b, at + 2, v & 0xFFFF);
}

// Bytes 0 to 3 hold the signature, 4 and 5 the compression type, 6 and 7 the version, and 12 to 15
// the inflated length; 8 to 11 stay zero. The default version suits only the plain form, so the
// round-trip tests of the encrypted one pass 0. The 'p' form merely sets the letter and leaves the
// content unencrypted.
Bytes cczFile(const Bytes& content, char form = '!', unsigned version = 2, unsigned compression = 0)
{
    Bytes file(16, 0);
    std::memcpy(file.data(), "CCZ", 3);
    file[3] = uint8_t(form);
    putBE16(file, 4, compression);
    putBE16(file, 6, version);
    putBE32(file, 12, uint32_t(content.size()));
    const Bytes packed = deflateBytes(content, Wrapper::Zlib);
    file.insert(file.end(), packed.begin(), packed.end());
    return file;
}

constexpr unsigned kTestKey[4] = {0x1234ABCD, 0x0BADF00D, 0xCAFEBABE, 0x600DD00D};

// Encrypts a plain CCZ file the way the encrypted form stores it: every
// 32-bit word from offset 12 on.
Bytes encrypt(Bytes file)
{
    file[3] = 'p';
    // Division rounds down, so up to three bytes at the end stay unencrypted: a 31-byte file has
    // 19 bytes after offset 12, giving four words and three untouched bytes. The length field at
    // offset 12 is inside the encrypted range.
    std::vector<unsigned> words((file.size() - 12) / 4);
    std::memcpy(words.data(), file.data() + 12, words.size() * 4);
    // The decoding function serves for encryption too, because applying it twice restores the
    // words. It needs the key to be set already.
    EXPECT_TRUE(ZipUtils::decodeEncodedPvr(words.data(), ssize_t(words.size())));
    std::memcpy(file.data() + 12, words.data(), words.size() * 4);
    return file;
}

class CCZTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Runs before each test in the fixture. Setting the same key again succeeds even after
        // use, which is what lets these tests share a process in any order.
        ASSERT_TRUE(ZipUtils::setPvrEncryptionKey(kTestKey[0], kTestKey[1], kTestKey[2], kTestKey[3]));
    }

    // Inflates `file` and expects `content` back.
    static void expectInflatesTo(const Bytes& file, const Bytes& content)
    {
        CBuffer out;
        const int length = ZipUtils::inflateCCZBuffer(file.data(), ssize_t(file.size()), &out.data);
        ASSERT_EQ(length, int(content.size()));
        ASSERT_NE(out.data, nullptr);
        EXPECT_EQ(out.bytes(length), content);
    }
};

TEST_F(CCZTest, PlainFormRoundTripsForEachAcceptedVersion)
{
    const Bytes content = sampleData(70000);
    for (unsigned version : {0u, 1u, 2u})
        expectInflatesTo(cczFile(content, '!', version), content);
}

// A rejected header leaves the caller's output pointer as it was; a failure
// after it (the header's length must be exactly what the stream inflates to)
// leaves it null.
TEST_F(CCZTest, RefusesBadHeadersLengthMismatchAndDamagedStreams)
{
    const Bytes content = sampleData(5000);
    const Bytes whole = cczFile(content);
    // Works on a fresh copy of the good file, so each case differs from it in just one respect.
    auto withByte = [&](size_t at, unsigned char value) {
        Bytes file = whole;
        file[at] = value;
        return file;
    };
    auto withLength = [&](uint32_t length) {
        Bytes file = whole;
        putBE32(file, 12, length);
        return file;
    };
    struct Case {
        const char* name;
        Bytes file;
        bool headerRejected;
    };
    // The stated length must match in both directions, so 4999 and 5001 are refused for 5000 bytes
    // of content. The ten-byte case uses parentheses because braces would make a two-element list.
    const Case cases[] = {
        {"plain version 3", cczFile(content, '!', 3), true},
        {"plain compression type 1", cczFile(content, '!', 2, 1), true},
        {"encrypted version 1", cczFile(content, 'p', 1), true},
        {"encrypted compression type 1", cczFile(content, 'p', 0, 1), true},
        {"unknown form", withByte(3, 'x'), true},
        {"not CC", withByte(1, 'X'), true},
        {"shorter than a header", Bytes(10, 'C'), true},
        {"header says one more", withLength(uint32_t(content.size() + 1)), false},
        {"header says one less", withLength(uint32_t(content.size() - 1)), false},
        {"header says empty", withLength(0), false},
        {"header beyond the limit", withLength(0xFFFFFFF0u), false},
        {"truncated stream", Bytes(whole.begin(), whole.end() - 10), false},
        {"no stream", Bytes(whole.begin(), whole.begin() + 16), false},
    };
    for (const Case& c : cases) {
        // Its address stands for the caller's earlier pointer, which tells "left alone" apart from
        // "set to null". Nothing is freed, since every case must fail.
        unsigned char sentinel = 0;
        unsigned char* out = &sentinel;
        EXPECT_EQ(ZipUtils::inflateCCZBuffer(c.file.data(), ssize_t(c.file.size()), &out), -1) << c.name;
        EXPECT_EQ(out, c.headerRejected ? &sentinel : nullptr) << c.name;
    }
}

TEST_F(CCZTest, EncryptedFormRoundTripsWithoutTouchingTheCallersBuffer)
{
    // Short files and ones long enough for the sparse tail past 512 words.
    for (size_t length : {size_t(1), size_t(3000), size_t(200000)}) {
        const Bytes content = sampleData(length);
        // Already carries the letter 'p', so the inequality below shows that the words themselves
        // changed and not just the signature.
        const Bytes plain = cczFile(content, 'p', 0);
        const Bytes file = encrypt(plain);
        ASSERT_NE(file, plain);
        // The function must decrypt in storage of its own, because a caller may inflate the same
        // file again.
        const Bytes before = file;
        expectInflatesTo(file, content);
        EXPECT_EQ(file, before) << length;
    }
}

// The first 512 words are all encrypted, then one in 64; decrypting twice
// gives the words back.
TEST_F(CCZTest, KeyStreamCoversTheFirstWordsThenOneInSixtyFour)
{
    // All zeros, so any word that the key stream alters stands out.
    std::vector<unsigned> words(2000, 0);
    ASSERT_TRUE(ZipUtils::decodeEncodedPvr(words.data(), ssize_t(words.size())));
    for (size_t i = 0; i < words.size(); ++i) {
        // Past the first 512 the touched indices are 512, 576, 640 and so on, while 513 gives a
        // remainder of 1 and stays as it was. The loop checks only the untouched words; three
        // touched positions are sampled after it.
        const bool encrypted = i < 512 || (i - 512) % 64 == 0;
        if (!encrypted) {
            EXPECT_EQ(words[i], 0u) << i;
        }
    }
    EXPECT_NE(words[0], 0u);
    EXPECT_NE(words[512], 0u);
    EXPECT_NE(words[576], 0u);
    ASSERT_TRUE(ZipUtils::decodeEncodedPvr(words.data(), ssize_t(words.size())));
    EXPECT_EQ(words, std::vector<unsigned>(2000, 0));
}

TEST_F(CCZTest, KeyCannotChangeOnceInUse)
{
    unsigned word = 0;
    // Decoding one word puts the key into use, so this test does not depend on another having run
    // earlier.
    ASSERT_TRUE(ZipUtils::decodeEncodedPvr(&word, 1));
    EXPECT_FALSE(ZipUtils::setPvrEncryptionKey(1, 2, 3, 4));
    EXPECT_TRUE(ZipUtils::setPvrEncryptionKey(kTestKey[0], kTestKey[1], kTestKey[2], kTestKey[3]));
}

// Without a key the encrypted form fails cleanly: 0 when both the word and
// the file decryption refuse and leave their input as it was.
int decryptWithoutKey()
{
    // Marked as encrypted without being so, because encrypting would itself need a key. Its
    // content does not matter, since the call has to fail for want of a key.
    Bytes file = cczFile(sampleData(100), 'p', 0);
    const Bytes before = file;
    // A non-zero start value, so that a refused call which still wrote to the word would be
    // noticed.
    unsigned word = 42;
    const bool wordFailed = !ZipUtils::decodeEncodedPvr(&word, 1) && word == 42;
    unsigned char* out = nullptr;
    const bool fileFailed = ZipUtils::inflateCCZBuffer(file.data(), ssize_t(file.size()), &out) == -1
        && out == nullptr && file == before;
    return wordFailed && fileFailed ? 0 : 1;
}

// The key stream lives for the whole process, so this runs in a fresh one.
TEST(CCZNoKeyTest, EncryptedFormFailsWithoutAKey)
{
    // This style starts the test program anew for the child process instead of only forking, so a
    // key set by earlier tests is not inherited. The test also stays outside the fixture, whose
    // SetUp would set one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The helper's result becomes the child's exit code, which is how the outcome gets back to the
    // parent process.
    EXPECT_EXIT(std::exit(decryptWithoutKey()), testing::ExitedWithCode(0), "");
}

} // namespace
