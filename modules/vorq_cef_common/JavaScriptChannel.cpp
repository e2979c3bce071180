/*
 * Routes calls made by pages to native handlers and builds the scripts that call back into pages.
 * Handlers sit in two tables, extension and window functions, with the defaults registered at
 * construction; HandleCallback searches the extension table first and stops serving once the
 * channel is quitting. Each default handler informs the view and then forwards to
 * ProcessRequestFromJS. JsMessage packs such a call as a Qt event, and the FormatJsMsg builders
 * differ in whether they escape their argument or expect finished JavaScript.
 */
#include "JavaScriptChannel.h"

#include "vorq_cef_core/ICefWebView.h"
#include "vorq_cef_core/ProcessRequestFromJS.h"

#include <QJsonDocument>

#include <cstdint>
#include <cstring>

namespace {

// Eight bytes at a time: the compact JSON writer's output is all ASCII.
bool isAscii(const std::string& text)
{
    // ORs all bytes together and tests the top bit of each byte once at the end. In UTF-8 each
    // byte of a non-ASCII character has that bit: "é" is C3 A9, so the result is false. An empty
    // text counts as ASCII.
    const char* data = text.data();
    const std::size_t size = text.size();
    std::uint64_t bits = 0;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        // memcpy, as the text need not be aligned for a 64-bit read.
        std::memcpy(&word, data + i, 8);
        bits |= word;
    }
    // The last 0 to 7 bytes land in the lowest byte of bits, which the mask covers as well.
    for (; i < size; ++i)
        bits |= static_cast<unsigned char>(data[i]);
    return (bits & 0x8080808080808080ULL) == 0;
}

using Dispatch = void (*)(const QString& viewId, const QVariantList& args, qint64 frameId, ICefWebView* view,
                          const QString& frameOrigin);

// The dispatch entry of each default name.
struct DefaultName
{
    const char* name;
    // A plain function pointer, which the lambdas in the table convert to because they capture
    // nothing.
    Dispatch dispatch;
};

// The entries also reorder arguments: the two RequestData methods take the view last, the others
// take it right after the arguments. A new entry has to follow the order of the method it calls.
const DefaultName defaultNames[] = {
    {"RequestDataByType",
     [](const QString& viewId, const QVariantList& args, qint64 frameId, ICefWebView* view, const QString& frameOrigin) {
         ProcessRequestFromJS::Instance()->ProcessRequestDataByType(viewId, args, frameId, frameOrigin, view);
     }},
    {"RequestDataByTypeEx",
     [](const QString& viewId, const QVariantList& args, qint64 frameId, ICefWebView* view, const QString& frameOrigin) {
         ProcessRequestFromJS::Instance()->ProcessRequestDataByTypeEx(viewId, args, frameId, frameOrigin, view);
     }},
    {"sendToMaster",
     [](const QString& viewId, const QVariantList& args, qint64 frameId, ICefWebView* view, const QString& frameOrigin) {
         ProcessRequestFromJS::Instance()->ProcessRequestSendMaster(viewId, args, view, frameId, frameOrigin);
     }},
    {"tcpRequest",
     [](const QString& viewId, const QVariantList& args, qint64 frameId, ICefWebView* view, const QString& frameOrigin) {
         ProcessRequestFromJS::Instance()->ProcessTcpRequest(viewId, args, view, frameId, frameOrigin);
     }},
    {"tcpSubscribe",
     [](const QString& viewId, const QVariantList& args, qint64 frameId, ICefWebView* view, const QString& frameOrigin) {
         ProcessRequestFromJS::Instance()->ProcessTcpSubscribe(viewId, args, view, frameId, frameOrigin);
     }},
    {"tcpUnsubscribe",
     [](const QString& viewId, const QVariantList& args, qint64 frameId, ICefWebView* view, const QString& frameOrigin) {
         ProcessRequestFromJS::Instance()->ProcessTcpUnsubscribe(viewId, args, view, frameId, frameOrigin);
     }},
    {"httpRequest",
     [](const QString& viewId, const QVariantList& args, qint64 frameId, ICefWebView* view, const QString& frameOrigin) {
         ProcessRequestFromJS::Instance()->ProcessHttpRequest(viewId, args, view, frameId, frameOrigin);
     }},
};

// The text as a JavaScript string literal, quotes included.
QString quoteForJs(const QString& text)
{
    QString quoted;
    // Room for the text and its two quotes; escapes make the string grow beyond that.
    quoted.reserve(text.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': quoted += QLatin1String("\\\""); break;
        case '\\': quoted += QLatin1String("\\\\"); break;
        case '\n': quoted += QLatin1String("\\n"); break;
        case '\r': quoted += QLatin1String("\\r"); break;
        case '\t': quoted += QLatin1String("\\t"); break;
        // The line and paragraph separators end a string literal in older engines.
        case 0x2028: quoted += QLatin1String("\\u2028"); break;
        case 0x2029: quoted += QLatin1String("\\u2029"); break;
        default:
            if (c.unicode() < 0x20)
                quoted += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                quoted += c;
        }
    }
    quoted += QLatin1Char('"');
    return quoted;
}

} // namespace

JavaScriptChannel::JavaScriptChannel(QObject* parent)
    : QObject(parent)
{
    RegisterDefault();
}

void JavaScriptChannel::RegisterDefault()
{
    for (const DefaultName& entry : defaultNames) {
        const QString name = QString::fromLatin1(entry.name);
        const Dispatch dispatch = entry.dispatch;
        // Name and function pointer are captured by value, so the stored handler does not depend
        // on the loop's variables.
        m_extensionFuncs.insert(name, [name, dispatch](ICefWebView* view, qint64 frameId, const QString& viewId,
                                                       const QVariantList& args, const QString& frameOrigin) {
            // The view hears of the call before it is dispatched. Without a view the dispatch
            // still runs and passes the null pointer on.
            if (view)
                view->JSRequestProcess(name, frameId, args);
            dispatch(viewId, args, frameId, view, frameOrigin);
        });
    }
}

void JavaScriptChannel::RegisterJSExtensionFunc(const QString& name, Handler handler)
{
    // Replaces any handler already under the name, a default one included.
    m_extensionFuncs.insert(name, std::move(handler));
}

void JavaScriptChannel::RegisterWindowFunc(const QString& name, Handler handler)
{
    // A window function whose name is also in the extension table is not reached, because
    // HandleCallback looks there first.
    m_windowFuncs.insert(name, std::move(handler));
}

void JavaScriptChannel::RegisterRawJS(const QString& source)
{
    // Kept in the order of registration, and a source registered twice is listed twice.
    m_rawSources.append(source);
}

// True means that the name is known, not that its handler succeeded. False comes for an unknown
// name and for every call after quitting.
bool JavaScriptChannel::HandleCallback(ICefWebView* view, qint64 frameId, const QString& viewId,
                                       const QString& name, const QVariantList& args, const QString& frameOrigin)
{
    if (m_quitting)
        return false;
    auto it = m_extensionFuncs.constFind(name);
    if (it == m_extensionFuncs.constEnd()) {
        it = m_windowFuncs.constFind(name);
        if (it == m_windowFuncs.constEnd())
            return false;
    }
    // A copy: the handler may register names and so change the table it came from.
    const Handler handler = *it;
    // An empty std::function would throw when called. Its name still counts as handled.
    if (handler)
        handler(view, frameId, viewId, args, frameOrigin);
    return true;
}

bool JavaScriptChannel::IsRegistered(const QString& name) const
{
    // Uses the same conditions as HandleCallback, so after quitting no name counts as registered.
    // The list getters below do not look at the quitting flag.
    return !m_quitting && (m_extensionFuncs.contains(name) || m_windowFuncs.contains(name));
}

void JavaScriptChannel::GetAllJSExtensionFuncName(QStringList& names) const
{
    // Replaces what the caller's list held; nothing is appended to it.
    names = m_extensionFuncs.keys();
}

void JavaScriptChannel::GetAllWindowFuncName(QStringList& names) const
{
    names = m_windowFuncs.keys();
}

void JavaScriptChannel::GetAllRawSource(QStringList& sources) const
{
    sources = m_rawSources;
}

// Taken from Qt once per process, so a receiver can compare an event's type with it before casting
// to JsMessage.
const QEvent::Type JsMessage::MessageEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

JsMessage::JsMessage(qint64 frameId, const QString& name, const QVariantList& args, const QString& frameOrigin)
    : QEvent(MessageEventType)
    , m_frameId(frameId)
    , m_name(name)
    , m_args(args)
    , m_frameOrigin(frameOrigin)
{
}

JsMessage::JsMessage(const JsMessage& other) = default;
JsMessage& JsMessage::operator=(const JsMessage& other) = default;
JsMessage::~JsMessage() = default;

QString FormatJsMsg::BuildJsMsgForString(const QString& name, const QString& argument)
{
    // The argument goes in unescaped and must already be a JavaScript expression: "f" and "{}"
    // give "f({});". Plain text belongs in BuildJsMsgForList, which quotes it.
    return name + QLatin1Char('(') + argument + QStringLiteral(");");
}

// Like BuildJsMsgForString this does not quote the argument. Non-ASCII text is decoded as UTF-8;
// widening it byte by byte as Latin-1 would turn one "é" into two characters.
QString FormatJsMsg::BuildJsMsgForUtf8(const char* name, const std::string& argument)
{
    const int nameSize = int(std::strlen(name));
    const int size = int(argument.size());
    if (!isAscii(argument))
        return QLatin1String(name, nameSize) + QLatin1Char('(') + QString::fromUtf8(argument.data(), size)
               + QLatin1String(");");
    // Widened straight into the one buffer of the script.
    QString script;
    // The 3 is for the opening bracket, the closing one and the semicolon: name "cb" and argument
    // {"a":1} need 2 + 7 + 3 = 12 characters.
    script.reserve(nameSize + size + 3);
    script.append(QLatin1String(name, nameSize))
        .append(QLatin1Char('('))
        .append(QLatin1String(argument.data(), size))
        .append(QLatin1String(");"));
    return script;
}

QString FormatJsMsg::BuildJsMsgForList(const QString& name, const std::vector<QString>& elements)
{
    // Each element becomes one string argument: "a" and "b" under the name f give f("a","b"); and
    // an empty vector gives f(); with no arguments.
    QStringList quoted;
    quoted.reserve(int(elements.size()));
    for (const QString& element : elements)
        quoted.append(quoteForJs(element));
    return name + QLatin1Char('(') + quoted.join(QLatin1Char(',')) + QStringLiteral(");");
}

QString FormatJsMsg::BuildJsMsgForJsonObj(const QString& name, const QJsonObject& object)
{
    // The object is passed as a JavaScript object literal, not as a string, so the page's function
    // need not parse it. The indented form puts line breaks between tokens, which do not change
    // the call.
    return name + QLatin1Char('(') + QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented))
           + QStringLiteral(");");
}
