#pragma once

#include "vorq_analytics_export.h"

#include <string>

// A batch body as sent: gzip, then a Base64-style text over the library's own
// alphabet ("=" padding, no line breaks). One encoder per upload pass.
class VORQ_ANALYTICS_EXPORT ZorvanAnEncoder
{
public:
    // alphabet: 64 distinct characters, none of them "=".
    explicit ZorvanAnEncoder(const std::string& alphabet);
    ~ZorvanAnEncoder();

    ZorvanAnEncoder(const ZorvanAnEncoder&) = delete;
    ZorvanAnEncoder& operator=(const ZorvanAnEncoder&) = delete;

    // 0, with the NUL-terminated text in output; -1 with the reason in error().
    int encode(const unsigned char* input, int inputLength, char* output, int outputSize);
    // The text step alone: n bytes into output, NUL-terminated; -1 when it does not fit.
    int encodeText(const unsigned char* bytes, int n, char* output, int outputSize);

    const std::string& error() const { return m_error; }

private:
    std::string m_alphabet;
    std::string m_error;
    unsigned char* m_buffer = nullptr;
    int m_capacity = 0;
};
