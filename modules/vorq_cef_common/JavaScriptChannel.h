#pragma once

#include "vorq_cef_common_export.h"

#include <QEvent>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

class ICefWebView;

// The names a page may call as native functions, each with its handler. Main thread
// only; after quitApp nothing is registered or handled.
class VORQ_CEF_COMMON_EXPORT JavaScriptChannel : public QObject
{
    Q_OBJECT
public:
    // frameOrigin: the origin an inner frame's call was relayed with; empty for the
    // page's main frame.
    using Handler = std::function<void(ICefWebView* view, qint64 frameId, const QString& viewId,
                                       const QVariantList& args, const QString& frameOrigin)>;

    // With the seven default names, each handed to the view's JSRequestProcess hook and
    // then to ProcessRequestFromJS.
    explicit JavaScriptChannel(QObject* parent = nullptr);

    void RegisterJSExtensionFunc(const QString& name, Handler handler);
    void RegisterWindowFunc(const QString& name, Handler handler);
    void RegisterRawJS(const QString& source);

    // True when a handler ran; an extension name wins over a window name.
    bool HandleCallback(ICefWebView* view, qint64 frameId, const QString& viewId, const QString& name,
                        const QVariantList& args, const QString& frameOrigin = QString());
    bool IsRegistered(const QString& name) const;
    // Sorted names; the raw sources in registration order.
    void GetAllJSExtensionFuncName(QStringList& names) const;
    void GetAllWindowFuncName(QStringList& names) const;
    void GetAllRawSource(QStringList& sources) const;
    void quitApp() { m_quitting = true; }

private:
    void RegisterDefault();

    QMap<QString, Handler> m_extensionFuncs;
    QMap<QString, Handler> m_windowFuncs;
    QStringList m_rawSources;
    bool m_quitting = false;
};

// One page call carried from the engine to its view.
class VORQ_CEF_COMMON_EXPORT JsMessage : public QEvent
{
public:
    static const QEvent::Type MessageEventType;

    // frameOrigin: empty when the page's main frame calls.
    JsMessage(qint64 frameId, const QString& name, const QVariantList& args, const QString& frameOrigin = QString());
    JsMessage(const JsMessage& other);
    JsMessage& operator=(const JsMessage& other);
    ~JsMessage() override;

    qint64 frameId() const { return m_frameId; }
    QString name() const { return m_name; }
    QVariantList args() const { return m_args; }
    QString frameOrigin() const { return m_frameOrigin; }

private:
    qint64 m_frameId;
    QString m_name;
    QVariantList m_args;
    QString m_frameOrigin;
};

// The JavaScript calls with which native code answers pages.
class VORQ_CEF_COMMON_EXPORT FormatJsMsg
{
public:
    // name(argument); the argument is a whole expression, inserted as it is.
    static QString BuildJsMsgForString(const QString& name, const QString& argument);
    // The same for UTF-8 text, converted once with the call around it (answers of
    // megabytes would otherwise be converted and then copied).
    static QString BuildJsMsgForUtf8(const char* name, const std::string& argument);
    // name("a","b"); each element a string literal with its quotes, backslashes, control
    // characters and line separators escaped, so that no text can end the literal.
    static QString BuildJsMsgForList(const QString& name, const std::vector<QString>& elements);
    // name(<the object, indented>);
    static QString BuildJsMsgForJsonObj(const QString& name, const QJsonObject& object);
};
