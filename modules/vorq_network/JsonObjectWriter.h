#pragma once

#include "vorq_network_export.h"

#include <charconv>
#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

// One JSON object written member by member straight into a text, byte for byte as
// JsonCpp's compact writing of the same value: for texts made by the thousand, where a
// JSON value first would cost a heap block per member. The caller names the members in
// the order of JsonCpp's member map (bytewise ascending) and only names that need no
// escapes. Names, punctuation and numbers gather on the stack between the strings, so
// that an object costs a few appends, not one for each: the text is whole once the
// writer is gone.
class VORQ_NETWORK_EXPORT JsonObjectWriter
{
public:
    // How strings write the bytes past ASCII: as they are (the wire's form) or as \u
    // escapes (the form of JSONUtils::appendJSON, which the pages and stored rows have).
    enum class Form { Utf8, Ascii };

    JsonObjectWriter(std::string& out, Form form) : m_out(out), m_form(form) { *m_next++ = '{'; }
    ~JsonObjectWriter()
    {
        makeRoom(1);
        *m_next++ = '}';
        flush();
    }
    JsonObjectWriter(const JsonObjectWriter&) = delete;
    JsonObjectWriter& operator=(const JsonObjectWriter&) = delete;

    // An object as the member's value, up to its close().
    template <std::size_t N> void open(const char (&name)[N])
    {
        makeRoom(N + 4);
        writeKey(name);
        *m_next++ = '{';
        m_first = true;
    }
    void close()
    {
        makeRoom(1);
        *m_next++ = '}';
        m_first = false;
    }
    // The text, for the caller to append the member's value to.
    template <std::size_t N> std::string& key(const char (&name)[N])
    {
        makeRoom(N + 3);
        writeKey(name);
        flush();
        return m_out;
    }
    // A string member, written when empty too.
    template <std::size_t N> void text(const char (&name)[N], const std::string& value)
    {
        makeRoom(N + 3);
        writeKey(name);
        writeString(value);
    }
    // A string member left out when empty, as JSONUtils::put leaves it.
    template <std::size_t N> void textIfAny(const char (&name)[N], const std::string& value)
    {
        if (!value.empty())
            text(name, value);
    }
    // A member whose value is JSON text already.
    template <std::size_t N, std::size_t M> void literal(const char (&name)[N], const char (&json)[M])
    {
        static_assert(N + 3 + M - 1 <= kRoom, "a literal member fits the stack room");
        makeRoom(N + 3 + M - 1);
        writeKey(name);
        std::memcpy(m_next, json, M - 1);
        m_next += M - 1;
    }
    template <std::size_t N, typename Integer> void number(const char (&name)[N], Integer value)
    {
        static_assert(std::is_integral<Integer>::value && !std::is_same<Integer, bool>::value,
                      "numbers are integers: the library writes reals in a form of its own");
        const std::size_t kDigits = 20; // of the largest u64, more than any int's with its sign
        makeRoom(N + 3 + kDigits);
        writeKey(name);
        m_next = std::to_chars(m_next, m_next + kDigits, value).ptr;
    }

private:
    static constexpr std::size_t kRoom = 128;

    template <std::size_t N> void writeKey(const char (&name)[N])
    {
        static_assert(N + 3 + 20 <= kRoom, "a member's name and number fit the stack room");
        if (!m_first)
            *m_next++ = ',';
        m_first = false;
        *m_next++ = '"';
        std::memcpy(m_next, name, N - 1);
        m_next += N - 1;
        *m_next++ = '"';
        *m_next++ = ':';
    }
    // Flushes what is gathered, then quotes the value into the text.
    void writeString(const std::string& value);
    void makeRoom(std::size_t size)
    {
        if (static_cast<std::size_t>(m_pending + kRoom - m_next) < size)
            flush();
    }
    void flush()
    {
        m_out.append(m_pending, static_cast<std::size_t>(m_next - m_pending));
        m_next = m_pending;
    }

    std::string& m_out;
    const Form m_form;
    bool m_first = true;
    char* m_next = m_pending;
    // Last, so that a write past the room leaves the object, where a sanitizer sees it.
    char m_pending[kRoom];
};
