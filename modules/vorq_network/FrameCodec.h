#pragma once

#include "vorq_network_export.h"

#include <cstddef>
#include <string>

// Length-prefixed frames: a 4-byte little-endian payload length, then the payload.
// The instant-messaging connection and the host-workbench pipe share this framing.
class VORQ_NETWORK_EXPORT FrameCodec
{
public:
    static constexpr std::size_t kMaxPayload = 16u * 1024u * 1024u;

    enum class Result { Frame, NeedMore, TooLarge };

    // The whole frame of a payload; empty when the payload is over kMaxPayload.
    static std::string encode(const std::string& payload);

    // Decoder side: feed received bytes, then take frames out one by one.
    void feed(const char* data, std::size_t size);
    // TooLarge stays the answer until clear(): the stream cannot be resynchronised.
    Result next(std::string& payload);
    // The same without a copy: data stays valid until the next feed or clear.
    Result next(const char*& data, std::size_t& size);
    void clear();
    std::size_t buffered() const { return m_buffer.size() - m_offset; }

private:
    std::string m_buffer;
    std::size_t m_offset = 0;
};
