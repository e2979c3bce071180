#pragma once

#include "vorq_cef_common_export.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <string>

class QNetworkAccessManager;
class QNetworkReply;

// Copies links and page images to the clipboard on the main thread. Images are fetched
// over http(s) only, within a time-out and a size cap; the clipboard changes only for a
// body that decodes as an image.
class VORQ_CEF_COMMON_EXPORT CefHandler : public QObject
{
    Q_OBJECT
public:
    // The chat id of copies to the clipboard.
    static const char ClipboardCopyTag[];
    static constexpr qint64 MaxImageBytes = 20 * 1024 * 1024;

    static CefHandler* Instance();

    // From any thread.
    void CopyUrl(const QString& url);
    void CopyImage(const QString& url);
    void SetFocus();
    // Main thread only: fetches the image for the chat, leaving the clipboard alone.
    void CopyImageFormat(const QString& url, const QString& format, const std::string& chatId);
    // Of every fetch after the call; 30 s unless set.
    void SetRequestTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

signals:
    void SigCopyUrl(const QString& strUrl);
    void SigCopyImage(const QString& strImageUrl);
    void SigCopyImageFormat(const QString& strImageUrl, const QString& strImageFormat, const std::string& chatId);
    void SigSetFocus();
    // The body is empty after an error; code is the network error, 0 for none (a URL
    // that is not http(s) gives QNetworkReply::ProtocolUnknownError).
    void SigCopyFinish(const std::string& chatId, const QByteArray& bytes, int code, QString format);

private slots:
    void SlotCopyUrl(const QString& strUrl);
    void SlotCopyImage(const QString& strImageUrl);
    void SlotCopyImageFormat(const QString& strImageUrl, const QString& strImageFormat, const std::string& chatId);
    void SlotReplyFinished(QNetworkReply* reply);

private:
    CefHandler();
    void Fetch(const QString& url, const QString& format, const QString& tag);
    // On the clipboard once the shared reader has read it; nothing when it does not read.
    static void CopyFetchedImage(const QByteArray& bytes);

    QNetworkAccessManager* m_network;
    int m_timeoutMs = 30000;
};
