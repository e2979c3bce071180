#include "ModelConverters.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<int> s_eimMasking{1};

std::mutex s_mallTypeMutex;
std::function<int()> s_mallTypeSource;

int mallType()
{
    std::function<int()> source;
    {
        std::lock_guard<std::mutex> lock(s_mallTypeMutex);
        source = s_mallTypeSource;
    }
    return source ? source() : 0;
}

QString maskedWith(const QString& pin, const QString& stars)
{
    QString out = pin.left(1) + stars;
    if (pin.size() >= 2)
        out += pin.right(1);
    return out;
}

bool isEmojiCodeAt(const std::string& text, std::size_t at)
{
    // "#E-", one of a b j n s, two digits
    if (at + 6 > text.size())
        return false;
    const char kind = text[at + 3];
    const bool letter = kind == 'a' || kind == 'b' || kind == 'j' || kind == 'n' || kind == 's';
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return letter && digit(text[at + 4]) && digit(text[at + 5]);
}

const Json::StaticString kType("type");
const Json::StaticString kContent("content");

// Static keys: the member names are not copied for every item.
void appendItem(Json::Value& items, int type, const std::string& text, std::size_t at, std::size_t length)
{
    Json::Value& item = items.append(Json::Value(Json::objectValue));
    item[kType] = type;
    item[kContent] = Json::Value(text.data() + at, text.data() + at + length);
}

// The parts of a message text in order, part(type, at, length): its runs of text (1) and
// emoji codes (2). With limit > 0 it stops once the parts count that much (text by its
// bytes, an emoji code as 2).
template <class Part>
void forEachTextPart(const std::string& text, int limit, const Part& part)
{
    std::size_t start = 0; // end of the previous code
    std::size_t at = text.find("#E-");
    long long count = 0;
    while (at != std::string::npos) {
        if (!isEmojiCodeAt(text, at)) {
            at = text.find("#E-", at + 1);
            continue;
        }
        if (at > start) {
            part(1, start, at - start);
            count += static_cast<long long>(at - start);
        }
        part(2, at, 6);
        count += 2;
        start = at + 6;
        if (limit > 0 && count >= limit)
            return;
        at = text.find("#E-", start);
    }
    if (start < text.size())
        part(1, start, text.size() - start);
}

void appendQuoted(std::string& out, const char* begin, std::size_t length)
{
    JSONUtils::appendJSONString(out, begin, begin + length);
}

void appendQuoted(std::string& out, const std::string& text)
{
    appendQuoted(out, text.data(), text.size());
}

} // namespace

int userTypeOfApp(const std::string& app)
{
    if (app == "zorvan.wl" || app == "im.wx" || app == "Selvo")
        return 4;
    return app.find(".customer") != std::string::npos ? 4 : 1;
}

void setEimMasking(bool on)
{
    s_eimMasking.store(on ? 1 : 0);
}

bool eimMasking()
{
    return s_eimMasking.load() != 0;
}

void setMallTypeSource(std::function<int()> source)
{
    std::lock_guard<std::mutex> lock(s_mallTypeMutex);
    s_mallTypeSource = std::move(source);
}

bool isEimCustomerApp(const QString& app)
{
    return eimMasking() && app == QLatin1String("eim.customer");
}

QString maskCustomerName(const QString& app, const QString& pin)
{
    // Both spellings of the marketplace's customer app are in use.
    const bool ostra = app == QLatin1String("Ostra.customer") || app == QLatin1String("ostra.customer");
    if ((!isEimCustomerApp(app) && !ostra) || pin.isEmpty())
        return pin;
    if (ostra) {
        const int type = mallType();
        if (type != 22 && type != 44)
            return pin;
    }
    return maskedWith(pin, QStringLiteral("******"));
}

QString maskedPinOf(const std::string& pin, int maskFlag)
{
    if (pin.empty() || maskFlag != 1)
        return QString();
    return maskedWith(QString::fromStdString(pin), QStringLiteral("***"));
}

bool avatarFileExists(const std::string& path)
{
    return FileUtils::fileExists(path);
}

std::string messageSummaryText(int sessionType, int contentType, int status, int direction, int extraVal1,
                               const std::string& content, const std::string& nativeID,
                               const std::string& extraStr4, bool atMe)
{
    // Written straight as its text, members in name order as JSONUtils writes an object:
    // a summary is made for each session of every received batch.
    std::string out;
    out.reserve(64 + content.size());
    out += '{';
    if (sessionType == 2)
        out += atMe ? "\"atMe\":1," : "\"atMe\":0,";
    if (contentType == 5 || contentType == 16 || contentType == 256) {
        out += "\"content\":";
        appendQuoted(out, content);
        out += ',';
    }
    out += "\"direction\":" + std::to_string(direction);
    if (contentType == 4)
        out += ",\"duration\":" + std::to_string(extraVal1);
    if (contentType == 256)
        out += ",\"flag\":" + std::to_string(extraVal1);
    if (contentType == 16) {
        out += ",\"nativeId\":";
        appendQuoted(out, nativeID);
    }
    if (contentType == 256 && extraVal1 == 1) {
        out += ",\"revokeTips\":";
        appendQuoted(out, extraStr4);
    }
    out += ",\"state\":" + std::to_string(contentType == 256 ? 2 : status);
    if (contentType == 1) {
        bool first = true;
        forEachTextPart(content, 0, [&](int type, std::size_t at, std::size_t length) {
            out += first ? ",\"texts\":[{\"content\":" : ",{\"content\":";
            first = false;
            appendQuoted(out, content.data() + at, length);
            out += type == 1 ? ",\"type\":1}" : ",\"type\":2}";
        });
        if (!first)
            out += ']';
    }
    out += ",\"type\":" + std::to_string(contentType) + "}";
    return out;
}

bool parseTextContentToJson(const std::string& text, int limit, Json::Value& items)
{
    if (!items.isNull() && !items.isArray())
        return true; // appending would throw
    forEachTextPart(text, limit, [&](int type, std::size_t at, std::size_t length) {
        appendItem(items, type, text, at, length);
    });
    return true;
}
