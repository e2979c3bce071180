#include "TextCopyHelper.h"

#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/TextEdit.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/inner/EditorText.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"

#include <QDomDocument>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <json/json.h>

#include <set>

namespace vorq {

const char* const TextCopyHelper::kEditFormat = "application/tallo-workbench;value=\"Tallo_Edit_Format\"";

namespace {

using editortext::utf8;

// The names of other clients' formats, as the library's data file gives them.
QString otherClientFormat(const char* key)
{
    static const QJsonObject formats = [] {
        QFile file(":/vorq_ui_base/clipboard-formats.json");
        if (!file.open(QIODevice::ReadOnly)) {
            LOG_ERROR("clipboard formats missing");
            return QJsonObject();
        }
        return QJsonDocument::fromJson(file.readAll()).object();
    }();
    return formats.value(key).toString();
}

Json::Value item(const char* type, const char* key, const QString& value)
{
    Json::Value entry;
    JSONUtils::put("type", type, entry);
    JSONUtils::put(key, utf8(value), entry);
    return entry;
}

// The local file of a listed URL, or the URL's whole text.
QString listedPath(const QUrl& url)
{
    const QString local = url.toLocalFile();
    return local.isEmpty() ? url.toString() : local;
}

} // namespace

const QString& TextCopyHelper::xmlRichEditFormat()
{
    static const QString format = otherClientFormat("xmlRichEdit");
    return format;
}

const QString& TextCopyHelper::fileListRichEditFormat()
{
    static const QString format = otherClientFormat("fileListRichEdit");
    return format;
}

TextCopyHelper::TextCopyHelper(TextEdit* edit)
    : m_edit(edit)
{
}

QMimeData* TextCopyHelper::mimeDataFromHtml(const QString& html)
{
    if (html.isEmpty())
        return nullptr;
    QTextDocument document;
    document.setHtml(html);
    Json::Value items(Json::arrayValue);
    QString run;
    QString plain;
    bool hasText = false;
    bool imageSeen = false;
    QString singleImage;
    auto flushRun = [&] {
        if (run.isEmpty())
            return;
        plain += run;
        items.append(item("text", "content", run));
        run.clear();
    };
    editortext::forEachFragment(document, [&](const QString& breaks, const QTextFragment& fragment) {
        run += breaks;
        const QTextCharFormat format = fragment.charFormat();
        if (format.isImageFormat()) {
            const QString name = format.toImageFormat().name();
            if (FileUtils::fileExists(name)) {
                flushRun();
                if (hasText || imageSeen) {
                    singleImage.clear();
                } else {
                    singleImage = name;
                    imageSeen = true;
                }
                items.append(item("image", "path", name));
            } else {
                // An emoji code or a mention label: it travels as text.
                singleImage.clear();
                imageSeen = true;
                run += name;
            }
        } else {
            hasText = hasText || editortext::hasVisibleText(fragment.text());
            run += fragment.text();
        }
    });
    flushRun();

    auto* data = new QMimeData;
    if (hasText || singleImage.isEmpty()) {
        data->setText(plain);
        data->setData(kEditFormat, QByteArray::fromStdString(JSONUtils::stringFromJSON(items)).toBase64());
    } else {
        // Read by the shared reader off the main thread, which refuses pipes, devices and
        // pictures above its cap: the picture joins the data once in, wherever the data is
        // by then (the clipboard, a drag).
        QPointer<QMimeData> held = data;
        auto take = [held, singleImage](const ScaledPicture& picture) {
            if (!held)
                return;
            if (picture.pixmap.isNull())
                LOG_WARN("copy: the picture does not read " << utf8(singleImage));
            else
                held->setImageData(picture.pixmap.toImage());
        };
        const ScaledPicture now =
            AvatarImageCache::shareCache()->scaledPicture(singleImage, QSize(1 << 16, 1 << 16), 1.0, data, take);
        if (!now.pixmap.isNull() || now.refused)
            take(now);
    }
    return data;
}

bool TextCopyHelper::pasteMimeData(const QMimeData* data)
{
    if (!m_edit || !data)
        return false;
    const QStringList formats = data->formats();
    if (formats.isEmpty())
        return false;
    if (formats.contains(kEditFormat))
        return pasteEditFormat(data);
    if (formats.contains(xmlRichEditFormat()))
        return pasteRichEditFormat(data);
    const bool listed = formats.contains("text/uri-list");
    if (listed && formats.contains(fileListRichEditFormat())) {
        if (data->hasUrls()) {
            for (const QUrl& url : data->urls())
                m_edit->insertImage(listedPath(url), QString());
        } else if (data->hasImage()) {
            pasteImage(data);
        }
        return true;
    }
    if (listed) {
        if (data->hasImage()) {
            pasteImage(data);
        } else if (data->hasUrls()) {
            for (const QUrl& url : data->urls())
                m_edit->dropFilePath(listedPath(url));
        }
        return true;
    }
    if (formats.first().contains("text/plain") && data->hasText()) {
        m_edit->insertText(data->text());
        return true;
    }
    if (data->hasHtml() && pasteHtml(data->html()))
        return true;
    if (data->hasText()) {
        m_edit->insertText(data->text());
        return true;
    }
    if (data->hasImage()) {
        pasteImage(data);
        return true;
    }
    return false;
}

bool TextCopyHelper::pasteHtml(const QString& html)
{
    QString text = html;
    text.replace("url(&quot;//", "url(&quot;http://");
    QTextDocument document;
    document.setHtml(text);
    bool inserted = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                // Pasted markup names what it likes: only the built-in emoji come of it,
                // drawn from the editor's own pictures, never a local file as a picture.
                const QString code = emojiCodeOfFile(format.toImageFormat().name());
                if (code.isEmpty())
                    continue;
                m_edit->insertEmoji(UiUtils::emojiDirPath() + "/" + code.mid(3) + ".png", code);
                m_edit->insertText(" ");
                inserted = true;
            } else if (!fragment.text().isEmpty()) {
                QString run = fragment.text();
                run.replace(QChar(0x2028), '\n');
                m_edit->insertText(run);
                inserted = true;
            }
        }
        if (!m_edit->isEmpty() && block.next().isValid())
            m_edit->insertBlock();
    }
    return inserted;
}

bool TextCopyHelper::pasteEditFormat(const QMimeData* data)
{
    const QByteArray payload = QByteArray::fromBase64(data->data(kEditFormat));
    Json::Value items;
    if (!JSONUtils::parseJSON(QString::fromLocal8Bit(payload).toStdString(), items) || !items.isArray())
        return false;
    for (const Json::Value& entry : items) {
        const std::string type = JSONUtils::optString("type", entry, "");
        if (type == "image")
            m_edit->insertImage(QString::fromStdString(JSONUtils::optString("path", entry, "")), QString());
        else if (type == "text")
            m_edit->insertText(QString::fromStdString(JSONUtils::optString("content", entry, "")));
    }
    return true;
}

bool TextCopyHelper::pasteRichEditFormat(const QMimeData* data)
{
    const QByteArray bytes = data->data(xmlRichEditFormat());
    QDomDocument document;
    if (bytes.isEmpty() || !document.setContent(QString::fromUtf8(bytes)))
        return true;
    for (QDomElement segment = document.documentElement().firstChildElement(); !segment.isNull();
         segment = segment.nextSiblingElement()) {
        const QString type = segment.attribute("type");
        if (type == "0") {
            m_edit->insertPlainText(segment.text());
        } else if (type == "1") {
            m_edit->insertImage(segment.attribute("filepath"), QString());
        } else if (type == "2") {
            const QString shortcut = segment.attribute("shortcut");
            if (!shortcut.isEmpty())
                m_edit->insertPlainText(shortcut);
        }
    }
    return true;
}

bool TextCopyHelper::pasteImage(const QMimeData* data)
{
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull())
        return false;
    return m_edit->insertClipboardImage(image, QString::fromUtf8(data->data("text/image-format")));
}

QString TextCopyHelper::emojiCodeOfFile(const QString& path)
{
    static const std::set<std::string> codes = {
        "a06", "a09", "a10", "a11", "a12", "a13", "a14", "a20", "a22", "a24", "a27", "a30", "a31", "a32", "n02",
        "s01", "s02", "s03", "s04", "s05", "s06", "s07", "s08", "s09", "s10", "s11", "s12", "s13", "s14", "s15",
        "s16", "s17", "s18", "s19", "s20", "s21", "s22", "s23", "s25", "s26", "s27", "s28", "s29", "s30", "s31",
        "s32", "s33", "s34", "s35", "s36", "s37", "s38", "s39", "s41", "s42", "s43", "s46", "s47", "s48", "s49",
        "s50", "s51", "s53", "s55", "s56", "s57", "s59", "s60", "s61", "s65", "s66", "s68", "s69", "s73", "s78",
        "s93", "s94"};
    const std::string base = FileUtils::fileBaseName(utf8(path));
    return codes.count(base) ? "#E-" + QString::fromStdString(base) : QString();
}

} // namespace vorq
