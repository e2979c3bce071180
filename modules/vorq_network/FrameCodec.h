#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

// Length-prefixed frames: a 4-byte little-endian payload length, then the payload.
// The instant-messaging connection, the host-workbench pipe and the account
// processes' sockets share this framing, each with a payload cap of its own. Header
// only, so that libraries that reach the network layer through the core can use it.
class FrameCodec
{
public:
    // The instant-messaging connection's cap.
    static constexpr std::size_t kMaxPayload = 16u * 1024u * 1024u;

    enum class Result { Frame, NeedMore, TooLarge };

    explicit FrameCodec(std::size_t maxPayload = kMaxPayload) : m_maxPayload(maxPayload) {}

    // The whole frame of a payload; empty when the payload is over the cap.
    static std::string encode(const std::string& payload, std::size_t maxPayload = kMaxPayload)
    {
        if (payload.size() > maxPayload || payload.size() > UINT32_MAX)
            return std::string();
        const std::uint32_t n = static_cast<std::uint32_t>(payload.size());
        std::string frame;
        frame.reserve(4 + payload.size());
        for (int shift = 0; shift < 32; shift += 8)
            frame.push_back(static_cast<char>((n >> shift) & 0xff));
        frame.append(payload);
        return frame;
    }

    // A frame written in place: the caller appends the payload after the 4 bytes held
    // here, then seal writes its length into them; false (frame unchanged) when the
    // payload is over the cap.
    static std::string open(std::size_t payloadCapacity)
    {
        std::string frame(4, '\0');
        frame.reserve(4 + payloadCapacity);
        return frame;
    }
    static bool seal(std::string& frame, std::size_t maxPayload = kMaxPayload)
    {
        if (frame.size() < 4 || frame.size() - 4 > maxPayload || frame.size() - 4 > UINT32_MAX)
            return false;
        const std::uint32_t n = static_cast<std::uint32_t>(frame.size() - 4);
        for (int i = 0; i < 4; ++i)
            frame[static_cast<std::size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xff);
        return true;
    }

    // Decoder side: feed received bytes, then take frames out one by one.
    void feed(const char* data, std::size_t size)
    {
        std::copy(data, data + size, prepare(size));
        commit(size);
    }

    // Or read them in place: room for up to size bytes at the end of the buffer, then
    // commit with the number that came (at most size), before the next frame is taken.
    char* prepare(std::size_t size)
    {
        if (m_offset == m_buffer.size()) {
            m_buffer.clear();
            m_offset = 0;
        }
        // Drop consumed bytes before the buffer grows, so long streams stay linear.
        if (m_offset > 0 && m_offset >= m_buffer.size() / 2) {
            m_buffer.erase(0, m_offset);
            m_offset = 0;
        }
        m_filled = m_buffer.size();
        m_buffer.resize(m_filled + size);
        return &m_buffer[m_filled];
    }
    void commit(std::size_t size)
    {
        m_buffer.resize(m_filled + std::min(size, m_buffer.size() - m_filled));
        m_filled = m_buffer.size();
    }

    // TooLarge (a length over the cap, read from the header alone) stays the answer
    // until clear(): the stream cannot be resynchronised.
    Result next(std::string& payload)
    {
        const char* data = nullptr;
        std::size_t size = 0;
        const Result r = next(data, size);
        if (r == Result::Frame)
            payload.assign(data, size);
        return r;
    }

    // The same without a copy: data stays valid until the next feed or clear.
    Result next(const char*& data, std::size_t& size)
    {
        if (buffered() < 4)
            return Result::NeedMore;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(m_buffer.data() + m_offset);
        const std::uint32_t n = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
            | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        if (n > m_maxPayload)
            return Result::TooLarge;
        if (buffered() < 4u + n)
            return Result::NeedMore;
        data = m_buffer.data() + m_offset + 4;
        size = n;
        m_offset += 4u + n;
        return Result::Frame;
    }

    void clear()
    {
        m_buffer.clear();
        m_filled = 0;
        m_offset = 0;
    }
    std::size_t buffered() const { return m_buffer.size() - m_offset; }
    std::size_t maxPayload() const { return m_maxPayload; }

private:
    std::string m_buffer;
    std::size_t m_offset = 0;
    std::size_t m_filled = 0; // the end of the received bytes while prepared room waits
    std::size_t m_maxPayload;
};
