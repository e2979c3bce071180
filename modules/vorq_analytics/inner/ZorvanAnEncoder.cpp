#include "ZorvanAnEncoder.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const int kGzipWindowBits = 31; // a gzip wrapper around a 32 KiB window
const int kMemoryLevel = 9;

} // namespace

ZorvanAnEncoder::ZorvanAnEncoder(const std::string& alphabet) : m_alphabet(alphabet) {}

ZorvanAnEncoder::~ZorvanAnEncoder()
{
    std::free(m_buffer);
    m_error.clear();
}

int ZorvanAnEncoder::encode(const unsigned char* input, int inputLength, char* output, int outputSize)
{
    if ((!input && inputLength > 0) || inputLength < 0 || !output || outputSize < 1) {
        m_error = "invalid arguments";
        return -1;
    }
    if (m_capacity < outputSize || m_capacity > outputSize * 3) {
        void* grown = std::realloc(m_buffer, size_t(outputSize));
        if (!grown) {
            std::free(m_buffer);
            m_buffer = nullptr;
            m_capacity = 0;
            m_error = "realloc error!";
            return -1;
        }
        m_buffer = static_cast<unsigned char*>(grown);
        m_capacity = outputSize;
    }

    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        deflateEnd(&stream);
        m_error = "compression initialization failed, quit!";
        std::puts("compress Error");
        return -1;
    }
    stream.next_in = const_cast<Bytef*>(input);
    stream.avail_in = uInt(inputLength);
    stream.next_out = m_buffer;
    stream.avail_out = uInt(outputSize);
    const int result = deflate(&stream, Z_FINISH);
    const int produced = int(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        m_error = "compression failed, deflate return: " + std::to_string(result);
        std::puts("compress Error");
        return -1;
    }
    if (produced == 0) {
        std::puts("compress Error");
        return -1;
    }
    return encodeText(m_buffer, produced, output, outputSize);
}

int ZorvanAnEncoder::encodeText(const unsigned char* bytes, int n, char* output, int outputSize)
{
    if (m_alphabet.size() != 64) {
        m_error = "alphabet is not 64 characters";
        return -1;
    }
    if (n < 0 || (n / 3) * 4 + 4 > outputSize || (n % 3 != 0 && (n / 3) * 4 + 5 > outputSize)) {
        m_error = "ENCODE_BUF_NOT_ENOUGH_ERROR";
        return -1;
    }
    const char* a = m_alphabet.data();
    char* out = output;
    int i = 0;
    for (; i + 2 < n; i += 3) {
        const unsigned b0 = bytes[i], b1 = bytes[i + 1], b2 = bytes[i + 2];
        *out++ = a[b0 >> 2];
        *out++ = a[((b0 & 3) << 4) | (b1 >> 4)];
        *out++ = a[((b1 & 15) << 2) | (b2 >> 6)];
        *out++ = a[b2 & 63];
    }
    if (n - i == 1) {
        const unsigned b0 = bytes[i];
        *out++ = a[b0 >> 2];
        *out++ = a[(b0 & 3) << 4];
        *out++ = '=';
        *out++ = '=';
    } else if (n - i == 2) {
        const unsigned b0 = bytes[i], b1 = bytes[i + 1];
        *out++ = a[b0 >> 2];
        *out++ = a[((b0 & 3) << 4) | (b1 >> 4)];
        *out++ = a[(b1 & 15) << 2];
        *out++ = '=';
    }
    *out = '\0';
    return 0;
}
