#include "ClientBinding.h"

#include "vorq_cef_common/CefCommon.h"

#include <QFile>
#include <QRegularExpression>

#include <utility>

namespace {

QString resourceText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

bool isIdentifier(const QString& name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    return identifier.match(name).hasMatch();
}

// The page-object scripts run as plain script: their native declarations go, and the
// native functions they call are the bridge's.
QString pageObjects(JavaScriptChannel& channel)
{
    static const QRegularExpression nativeDeclaration(QStringLiteral("native function [A-Za-z0-9_$]+\\([^)]*\\);"));
    static const QString sdk = QString(CefCommon::Instance()->GetExtensionSdk()
                                       + CefCommon::Instance()->GetPluginExtensionSdk())
                                   .remove(nativeDeclaration);
    QStringList names;
    channel.GetAllJSExtensionFuncName(names);
    QString natives;
    for (const QString& name : qAsConst(names)) {
        if (isIdentifier(name))
            natives += QStringLiteral("function %1() { return invoke('%1', arguments); }\n").arg(name);
    }
    return natives + sdk;
}

} // namespace

namespace client_binding {

QString BridgeScript(const QString& token)
{
    static const QString channelSource = resourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    static const QString bridgeSource = resourceText(QStringLiteral(":/vorq_cef_module/bridge.js"));
    JavaScriptChannel& channel = *CefCommon::Instance()->GetJavaScriptChannel();
    QStringList windowNames;
    channel.GetAllWindowFuncName(windowNames);
    QString windowFunctions;
    for (const QString& name : qAsConst(windowNames)) {
        if (isIdentifier(name))
            windowFunctions += QStringLiteral("window.%1 = function () { return invoke('%1', arguments); };\n").arg(name);
    }
    QStringList raw;
    channel.GetAllRawSource(raw);
    const QString rawSource = raw.isEmpty() ? QString()
                                            : FormatJsMsg::BuildJsMsgForList(QStringLiteral("runHere"),
                                                                             {raw.join(QLatin1Char('\n'))});
    // One pass over the template: no inserted text is searched for markers.
    const std::pair<QString, QString> parts[] = {{QStringLiteral("/*@QWEBCHANNEL@*/"), channelSource},
                                                 {QStringLiteral("@TOKEN@"), token},
                                                 {QStringLiteral("/*@NATIVE@*/"), pageObjects(channel)},
                                                 {QStringLiteral("/*@WINDOW@*/"), windowFunctions},
                                                 {QStringLiteral("/*@RAW@*/"), rawSource}};
    QString script;
    int from = 0;
    for (const auto& part : parts) {
        const int at = bridgeSource.indexOf(part.first, from);
        if (at < 0)
            return QString();
        script += bridgeSource.midRef(from, at - from) + part.second;
        from = at + part.first.size();
    }
    return script + bridgeSource.midRef(from);
}

QString KeyboardScript()
{
    static const QString source = resourceText(QStringLiteral(":/vorq_cef_module/keyboard.js"));
    return source;
}

QString KeyboardCameScript(bool byTab)
{
    return byTab ? QStringLiteral("window.vorqKeyboardCame && vorqKeyboardCame(true)")
                 : QStringLiteral("window.vorqKeyboardCame && vorqKeyboardCame(false)");
}

QString KeyboardLeftScript()
{
    return QStringLiteral("window.vorqKeyboardLeft && vorqKeyboardLeft()");
}

} // namespace client_binding
