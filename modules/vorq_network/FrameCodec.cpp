/*
 * Packs payloads into frames and cuts a received byte stream back into them. feed() appends to
 * m_buffer; next() reads at m_offset and moves it only when a frame is complete, so after NeedMore
 * the same call can be repeated once more bytes are in.
 */
#include "vorq_network/FrameCodec.h"

#include <cstdint>

std::string FrameCodec::encode(const std::string& payload)
{
    if (payload.size() > kMaxPayload)
        return std::string();
    const std::uint32_t n = static_cast<std::uint32_t>(payload.size());
    std::string frame;
    frame.reserve(4 + payload.size());
    // Lowest byte first: a length of 300 (0x12C) is written as 2C 01 00 00.
    frame.push_back(static_cast<char>(n & 0xff));
    frame.push_back(static_cast<char>((n >> 8) & 0xff));
    frame.push_back(static_cast<char>((n >> 16) & 0xff));
    frame.push_back(static_cast<char>((n >> 24) & 0xff));
    frame.append(payload);
    return frame;
}

void FrameCodec::feed(const char* data, std::size_t size)
{
    if (m_offset == m_buffer.size()) {
        m_buffer.clear();
        m_offset = 0;
    }
    // Drop consumed bytes before the buffer grows, so long streams stay linear.
    if (m_offset > 0 && m_offset >= m_buffer.size() / 2) {
        // With 100 bytes held and 60 consumed, the 40 left move to the front.
        m_buffer.erase(0, m_offset);
        m_offset = 0;
    }
    m_buffer.append(data, size);
}

FrameCodec::Result FrameCodec::next(std::string& payload)
{
    const char* data = nullptr;
    std::size_t size = 0;
    const Result r = next(data, size);
    if (r == Result::Frame)
        payload.assign(data, size);
    return r;
}

FrameCodec::Result FrameCodec::next(const char*& data, std::size_t& size)
{
    if (buffered() < 4)
        return Result::NeedMore;
    // Read as unsigned, or bytes from 0x80 up would be sign-extended and spoil the length.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(m_buffer.data() + m_offset);
    const std::uint32_t n = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    if (n > kMaxPayload)
        return Result::TooLarge;
    if (buffered() < 4u + n)
        return Result::NeedMore;
    data = m_buffer.data() + m_offset + 4;
    size = n;
    m_offset += 4u + n;
    return Result::Frame;
}

void FrameCodec::clear()
{
    m_buffer.clear();
    m_offset = 0;
}
