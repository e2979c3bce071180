#pragma once

#include "vorq_cef_business_export.h"

#include <json/value.h>

#include <QObject>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <string>

class QSessionInfo;

namespace vorq {

class ICefWebWidget;

// The reception page's open consultation: the chat opened on the chat service with the
// reception frame's sender as its page, and what the page asks (resend, revoke, quote,
// older pages) carried to that chat. Main thread only.
class VORQ_CEF_BUSINESS_EXPORT ReceptionChat : public QObject
{
    Q_OBJECT
public:
    explicit ReceptionChat(QObject* parent = nullptr);
    ~ReceptionChat() override;

    // Closes the open chat, opens the session's and asks its first page; the chat id,
    // "" when it did not open.
    std::string open(const QSessionInfo& session);
    const std::string& chatId() const { return m_chatId; }
    // The input box's parts, with the quote the page chose last (then dropped). The
    // callback hears failures only.
    void send(const Json::Value& parts, std::function<void(int)> failed);
    const std::string& quoteMsgId() const { return m_quoteMsgId; }

    // Loads the page (a file of the web package) into the widget: the package's folder
    // asked of the plug-in service (the shipped folder when intact, else a verified hot
    // update), admitted as a packaged page first. done hears false, logged, when there is
    // no intact folder.
    // A query goes on the file's address as a query, never into its path.
    static void loadPackagedPage(ICefWebWidget* widget, const QString& viewName, const std::string& pkgName,
                                 const std::string& shippedFolder, const QString& page,
                                 std::function<void(bool)> done, const QUrlQuery& query = QUrlQuery());

private:
    std::string m_chatId;
    std::string m_quoteMsgId;
};

} // namespace vorq
