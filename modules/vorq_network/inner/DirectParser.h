#pragma once

#include <json/value.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace vorqnet {

// A parse of the common shape of the wire's JSON straight into values: no tokens, no
// per-string temporaries, keys read where they lie. It answers false for anything it
// does not take exactly as JsonCpp's reader would (comments, a trailing comma, lone
// surrogate escapes, reals, long or zero-led integers, deep nesting, a syntax error),
// and the reader then decides: the two never disagree on a text both take.
class DirectParser
{
public:
    DirectParser(const char* data, std::size_t size) : m_at(data), m_end(data + size) {}

    // The whole text as one value.
    bool parse(Json::Value& out);

    // Or an object member by member, for callers that keep its members elsewhere than
    // in a value. Each of the calls below answers false for a text the whole parse
    // would not take.
    enum class Member { Next, End, Refused };
    bool atObject() const { return m_at != m_end && *m_at == '{'; }
    // The '{' of an object nested depth objects or arrays deep (the outermost is 1).
    bool openObject(int depth);
    // The ',' or '}' after the last member (or the '{'), then the next member's key and
    // ':'. The key is valid until the next string is read.
    Member member(bool& first, std::string_view& key);
    // A member's value: a string into text (isText set), anything else left unread.
    bool text(std::string& out, bool& isText);
    // A member's value of an object depth deep, whatever it is.
    bool value(Json::Value& out, int depth);
    // Nothing but spaces after the outermost value.
    bool finish();

private:
    bool literal(const char* word, std::size_t size);
    bool object(Json::Value& out, int depth);
    bool array(Json::Value& out, int depth);
    bool string(const char*& begin, const char*& end);
    bool hex4(unsigned& code);
    bool unicode();
    bool number(Json::Value& out);
    void skipSpaces();

    const char* m_at;
    const char* m_end;
    std::string m_scratch;
};

} // namespace vorqnet
