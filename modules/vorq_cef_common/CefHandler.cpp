/*
 * Puts links and fetched images on the clipboard and fetches images for chats. Public calls emit
 * signals whose slots do the work; both image paths meet in Fetch, which stores format and tag on
 * the request so that the shared finished handler can read them back. The tag is either a chat id
 * or the clipboard tag, and only the latter leads on to the clipboard. Every fetch, refused ones
 * included, is reported through SigCopyFinish.
 */
#include "CefHandler.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/UiUtils.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QUuid>

namespace {

// Carried by each request itself, so several fetches can run at once without mixing up their
// formats and tags.
const auto FormatAttribute = QNetworkRequest::Attribute(QNetworkRequest::User);
const auto TagAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 1);

} // namespace

const char CefHandler::ClipboardCopyTag[] = "plugin_image_copy";

CefHandler* CefHandler::Instance()
{
    // The first call fixes the thread the object lives in, and with it where queued slots run.
    // InitializeForBrowser makes that call during start-up.
    static CefHandler* const handler = new CefHandler;
    return handler;
}

CefHandler::CefHandler()
    : m_network(new QNetworkAccessManager(this))
{
    // Queued, so a call from another thread runs its slot on this object's thread, where the
    // clipboard and the network manager may be used. The slot therefore runs after the caller has
    // returned.
    connect(this, &CefHandler::SigCopyUrl, this, &CefHandler::SlotCopyUrl, Qt::QueuedConnection);
    connect(this, &CefHandler::SigCopyImage, this, &CefHandler::SlotCopyImage, Qt::QueuedConnection);
    // With the default connection the slot runs at once for a caller on this object's thread, so a
    // refused URL is reported before CopyImageFormat returns.
    connect(this, &CefHandler::SigCopyImageFormat, this, &CefHandler::SlotCopyImageFormat);
    connect(m_network, &QNetworkAccessManager::finished, this, &CefHandler::SlotReplyFinished);
}

void CefHandler::CopyUrl(const QString& url)
{
    emit SigCopyUrl(url);
}

void CefHandler::CopyImage(const QString& url)
{
    emit SigCopyImage(url);
}

void CefHandler::SetFocus()
{
    // The web view takes the keyboard through its focus proxy, so nothing clears the Qt
    // focus here; the signal is for whoever wants to know.
    emit SigSetFocus();
}

void CefHandler::CopyImageFormat(const QString& url, const QString& format, const std::string& chatId)
{
    emit SigCopyImageFormat(url, format, chatId);
}

void CefHandler::SlotCopyUrl(const QString& strUrl)
{
    if (QClipboard* const clipboard = QGuiApplication::clipboard())
        clipboard->setText(strUrl);
}

void CefHandler::SlotCopyImage(const QString& strImageUrl)
{
    Fetch(strImageUrl, QString(), QString::fromLatin1(ClipboardCopyTag));
}

void CefHandler::SlotCopyImageFormat(const QString& strImageUrl, const QString& strImageFormat,
                                     const std::string& chatId)
{
    Fetch(strImageUrl, strImageFormat, QString::fromStdString(chatId));
}

void CefHandler::Fetch(const QString& url, const QString& format, const QString& tag)
{
    const QUrl address(url);
    const QString scheme = address.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        emit SigCopyFinish(tag.toStdString(), QByteArray(), QNetworkReply::ProtocolUnknownError, format);
        return;
    }
    QNetworkRequest request(address);
    request.setAttribute(FormatAttribute, format);
    request.setAttribute(TagAttribute, tag);
    // Redirects are followed, but not from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Applies when no data moves for this long; a slow download that keeps receiving is not cut
    // off by it.
    request.setTransferTimeout(m_timeoutMs);
    QNetworkReply* const reply = m_network->get(request);
    // Stop once the announced or received size passes the cap.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > MaxImageBytes || total > MaxImageBytes)
            reply->abort();
    });
}

void CefHandler::SlotReplyFinished(QNetworkReply* reply)
{
    const QString format = reply->request().attribute(FormatAttribute).toString();
    const QString tag = reply->request().attribute(TagAttribute).toString();
    // The progress signals are throttled: a body that arrived whole before one reached the
    // cap's check is over the cap here.
    const QNetworkReply::NetworkError error =
        reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > MaxImageBytes
            ? QNetworkReply::OperationCanceledError
            : reply->error();
    const QByteArray bytes = error == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    if (error == QNetworkReply::NoError && tag == QLatin1String(ClipboardCopyTag))
        CopyFetchedImage(bytes);
    // Sent for clipboard copies as well, and without waiting for the decoding: code 0 means that
    // the fetch succeeded, not that the clipboard has changed.
    emit SigCopyFinish(tag.toStdString(), bytes, int(error), format);
    // Deferred, as the reply may still be in use by the code that emitted finished.
    reply->deleteLater();
}

void CefHandler::CopyFetchedImage(const QByteArray& bytes)
{
    // The shared reader decodes it off the main thread from a file of its own, removed once read.
    const QString path = QDir(FileUtils::appTempPath())
                             .filePath(QLatin1String("copied-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QFile file(path);
    // A short write counts as failure, and the partial file is removed so that it is never
    // decoded.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        LOG_WARN("copy image: the fetched picture could not be written to " << path.toStdString());
        file.remove();
        return;
    }
    // Flushes the bytes to disk before the reader opens the file by its path.
    file.close();
    // The file goes whether or not the picture could be read. The cache is told to forget the path
    // too, since no later copy uses it again.
    vorq::UiUtils::copyImage(path, nullptr, [path](bool) {
        QFile::remove(path);
        vorq::AvatarImageCache::shareCache()->forgetPicture(path);
    });
}
