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
    Json::Value summary(Json::objectValue);
    summary["type"] = contentType;
    switch (contentType) {
    case 1: {
        Json::Value texts(Json::arrayValue);
        parseTextContentToJson(content, 0, texts);
        if (!texts.empty())
            summary["texts"] = std::move(texts);
        break;
    }
    case 4:
        summary["duration"] = extraVal1;
        break;
    case 5:
        summary["content"] = content;
        break;
    case 16:
        summary["nativeId"] = nativeID;
        summary["content"] = content;
        break;
    case 256:
        summary["content"] = content;
        summary["flag"] = extraVal1;
        if (extraVal1 == 1)
            summary["revokeTips"] = extraStr4;
        break;
    default:
        break;
    }
    summary["state"] = contentType == 256 ? 2 : status;
    summary["direction"] = direction;
    if (sessionType == 2)
        summary["atMe"] = atMe ? 1 : 0;
    return JSONUtils::stringFromJSON(summary);
}

bool parseTextContentToJson(const std::string& text, int limit, Json::Value& items)
{
    if (!items.isNull() && !items.isArray())
        return true; // appending would throw
    std::size_t start = 0; // end of the previous code
    std::size_t at = text.find("#E-");
    long long count = 0;
    while (at != std::string::npos) {
        if (!isEmojiCodeAt(text, at)) {
            at = text.find("#E-", at + 1);
            continue;
        }
        if (at > start) {
            appendItem(items, 1, text, start, at - start);
            count += static_cast<long long>(at - start);
        }
        appendItem(items, 2, text, at, 6);
        count += 2;
        start = at + 6;
        if (limit > 0 && count >= limit)
            return true;
        at = text.find("#E-", start);
    }
    if (start < text.size())
        appendItem(items, 1, text, start, text.size() - start);
    return true;
}
