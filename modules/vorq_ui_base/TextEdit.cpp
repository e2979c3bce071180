#include "TextEdit.h"

#include "vorq_base/QtText.h"

#include "AvatarImageCache.h"
#include "DpiTool.h"
#include "ImageUtils.h"
#include "Menu.h"
#include "NestedLoop.h"
#include "UiTimings.h"
#include "UiUtils.h"
#include "inner/EditorHighlighter.h"
#include "inner/EditorText.h"
#include "inner/TextCopyHelper.h"
#include "platform/linux/NativeKeys.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/ImageUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QWindow>

#include <json/json.h>

#include <algorithm>

using vorq::qttext::qs;

namespace vorq {

namespace {

// Whether the window is the one Qt gives the keys to (the window system told it so).
bool holdsKeyboard(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle && handle == QGuiApplication::focusWindow();
}

// A picture's bytes decoded, null when they hold none or one over the pixel cap.
QImage decodeBounded(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid() || static_cast<long long>(size.width()) * size.height() > ::ImageUtils::kMaxPixels) {
        LOG_ERROR("picture data refused, " << size.width() << "x" << size.height() << " pixels");
        return QImage();
    }
    return reader.read();
}

// Clipboard pictures and screenshots are written to files here, one at a time.
std::shared_ptr<SerialQueue> imageWritingQueue()
{
    static const std::shared_ptr<SerialQueue> queue = [] {
        auto made = std::make_shared<SerialQueue>("TextEditImages");
        // A write still running as the application object goes would meet the picture
        // plug-ins as they go.
        if (QCoreApplication::instance())
            qAddPostRoutine([] { imageWritingQueue()->quitQueue(); });
        return made;
    }();
    return queue;
}

using editortext::utf8;

const int kTypeProperty = QTextFormat::UserProperty + 1;
const int kExtraProperty = QTextFormat::UserProperty + 2;
const int kUserJsonProperty = QTextFormat::UserProperty + 3;
const int kSlowLoadMs = 200;
const QChar kSoftBreak(0x2028);
const QChar kMentionSpace(0x2005);
const QChar kIdeographicComma(0x3001);
// A picture file pasted or inserted is read on the GUI thread: bigger ones are refused.
const qint64 kMaxPictureBytes = 50LL * 1024 * 1024;

// An image character of the editor, or an invalid format for a text run.
// Not an image format (isImageFormat() false) for text.
QTextImageFormat imageOf(const QTextFragment& fragment)
{
    return fragment.charFormat().toImageFormat();
}

// The one picture that stands in for a resource the document would otherwise read from
// a file of that name.
const QImage& absentImage()
{
    static const QImage image = [] {
        QImage transparent(1, 1, QImage::Format_ARGB32_Premultiplied);
        transparent.fill(Qt::transparent);
        return transparent;
    }();
    return image;
}

// The image character under a point of the viewport, or an invalid format.
QTextImageFormat imageAt(QTextEdit* edit, const QPoint& viewportPos)
{
    QAbstractTextDocumentLayout* layout = edit->document()->documentLayout();
    const int horizontal = edit->isRightToLeft()
                               ? edit->horizontalScrollBar()->maximum() - edit->horizontalScrollBar()->value()
                               : edit->horizontalScrollBar()->value();
    const QPointF documentPos(viewportPos.x() + horizontal, viewportPos.y() + edit->verticalScrollBar()->value());
    const QTextFormat format = layout->formatAt(documentPos);
    return format.toImageFormat();
}

int typeOf(const QTextImageFormat& image)
{
    return image.property(kTypeProperty).toInt();
}

// What the fragment adds to the editor's content text. Equal images share one format, so
// a row of them is one fragment of one character each.
QString contentOf(const QTextFragment& fragment)
{
    const QTextImageFormat image = imageOf(fragment);
    if (!image.isImageFormat())
        return fragment.text();
    const QString one =
        typeOf(image) == TextEdit::Mention ? image.property(kUserJsonProperty).toString() : image.name();
    return one.repeated(fragment.length());
}

} // namespace

TextEdit::TextEdit(QWidget* parent, bool nativeFilter, int imageTypes)
    : QTextEdit(parent)
    , m_highlighter(new EditorHighlighter(this))
    , m_nativeFilter(nativeFilter)
    , m_imageTypes(imageTypes)
{
    setAcceptRichText(false);
    setAutoFormatting(QTextEdit::AutoNone);
    // Tab and Shift+Tab move on to the next control: a message or a remark has no use for
    // a tab character, and a keyboard would otherwise be caught in the box.
    setTabChangesFocus(true);
    moveCursor(QTextCursor::Start);
    if (m_nativeFilter)
        QCoreApplication::instance()->installNativeEventFilter(this);
    connect(document(), &QTextDocument::contentsChange, this, &TextEdit::sigContentsChange);
}

TextEdit::~TextEdit()
{
    if (m_nativeFilter && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

QString TextEdit::saidText(int start, int end) const
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    const int last = cursor.position();
    start = std::max(0, std::min(start, last));
    end = end < 0 ? last : std::max(start, std::min(end, last));
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    const QString text = cursor.selectedText();
    QString said;
    said.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            said += QLatin1Char('\n');
            continue;
        }
        if (c != QChar::ObjectReplacementCharacter) {
            said += c;
            continue;
        }
        QTextCursor at(document());
        at.setPosition(start + i + 1);
        const QTextImageFormat image = at.charFormat().toImageFormat();
        const int type = image.isImageFormat() ? typeOf(image) : 0;
        if (type == Emoji)
            said += UiUtils::faceText(image.name());
        else if (type == Mention)
            said += image.name();
        else
            said += tr("[Picture]");
    }
    return said;
}

// ---- Content and message JSON ----

bool TextEdit::content2Json(Json::Value& out, bool& hasImage)
{
    editortext::forEachFragment(*document(), [&](const QString& breaks, const QTextFragment& fragment) {
        if (!breaks.isEmpty()) {
            Json::Value item;
            JSONUtils::put("type", "text", item);
            JSONUtils::put("content", utf8(breaks), item);
            out.append(item);
        }
        Json::Value item;
        int copies = 1;
        const QTextImageFormat image = imageOf(fragment);
        if (image.isImageFormat()) {
            copies = fragment.length();
            const int type = typeOf(image);
            if (type == Mention) {
                Json::Value user;
                if (!JSONUtils::parseJSON(utf8(image.property(kUserJsonProperty).toString()), user))
                    return;
                JSONUtils::put("type", "at", item);
                JSONUtils::put("content", utf8(image.name()), item);
                JSONUtils::put("user", user, item);
            } else if (type == Emoji) {
                JSONUtils::put("type", "emoji", item);
                JSONUtils::put("content", utf8(image.name()), item);
            } else {
                JSONUtils::put("type", "image", item);
                JSONUtils::put("path", utf8(image.name()), item);
                hasImage = true;
            }
        } else {
            QString text = fragment.text();
            text.replace(kSoftBreak, '\n');
            if (!editortext::hasVisibleText(text))
                return;
            JSONUtils::put("type", "text", item);
            // The agent's text as typed: whoever shows it as HTML escapes it there.
            JSONUtils::put("content", utf8(text), item);
        }
        for (int i = 0; i < copies; ++i)
            out.append(item);
    });
    return JSONUtils::isJSONArray(out) && out.size() > 0;
}

bool TextEdit::insertJson(const Json::Value& items)
{
    if (!JSONUtils::isJSONArray(items) || items.empty())
        return false;
    for (const Json::Value& item : items) {
        const std::string type = JSONUtils::optString("type", item, "");
        if (type == "text" || type == "emoji")
            insertText(qs(JSONUtils::optString("content", item, "")));
        else if (type == "image")
            insertImage(qs(JSONUtils::optString("path", item, "")), QString());
        else if (type == "at")
            insertAtImage(qs(JSONUtils::optString("content", item, "")),
                          qs(JSONUtils::stringFromJSON(JSONUtils::optObject("user", item))), false);
    }
    return true;
}

void TextEdit::insertText(const QString& text)
{
    static const QRegularExpression emojiCode("#E-(a|b|j|n|s)[0-9][0-9]",
                                              QRegularExpression::CaseInsensitiveOption);
    int from = 0;
    QRegularExpressionMatchIterator matches = emojiCode.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedStart() > from)
            insertPlainText(text.mid(from, match.capturedStart() - from));
        const QString code = match.captured();
        insertEmoji(UiUtils::emojiDirPath() + "/" + code.mid(3) + ".png", code);
        from = match.capturedEnd();
    }
    if (from < text.size())
        insertPlainText(text.mid(from));
}

void TextEdit::insertEmoji(const QString& path, const QString& code)
{
    if (!accepts(Emoji))
        return;
    const int side = DpiTool::scaleDefault(24);
    if (!hasImageResource(code)) {
        if (!QFileInfo(path).isFile()) {
            LOG_ERROR("emoji invalid" << LogMask::text(utf8(path), 260));
            insertPlainText(code);
            return;
        }
        // The package's picture, decoded off the main thread; its place is held until then.
        QPixmap holder(side, side);
        holder.fill(Qt::transparent);
        document()->addResource(QTextDocument::ImageResource, QUrl(code), holder);
        const auto take = [this, path, code](const ScaledPicture& picture) {
            if (picture.refused) {
                LOG_ERROR("emoji invalid" << LogMask::text(utf8(path), 260));
                return;
            }
            if (picture.pixmap.isNull())
                return;
            document()->addResource(QTextDocument::ImageResource, QUrl(code), picture.pixmap);
            viewport()->update();
        };
        take(AvatarImageCache::shareCache()->scaledPicture(path, QSize(side, side), 1.0, this, take));
    }
    insertImage(Emoji, code, side, side, QString(), QString());
}

void TextEdit::insertImage(const QString& path, const QString& extra)
{
    if (!accepts(Picture))
        return;
    LOG_INFO("vorq::TextEdit::insertImage enter");
    QSize size;
    if (!addImageResource(path, size)) {
        LOG_ERROR("image path invalid," << LogMask::text(utf8(path), 260));
        return;
    }
    insertImage(Picture, path, size.width(), size.height(), extra, QString());
    LOG_INFO("vorq::TextEdit::insertImage leave");
}

void TextEdit::insertAtImage(const QString& name, const QString& userJson, bool addAt)
{
    if (!accepts(Mention))
        return;
    if (name.isEmpty() || userJson.isEmpty()) {
        LOG_ERROR("@ invalid" << LogMask::text(utf8(name)) << ", " << LogMask::text(LogMask::jsonText(utf8(userJson))));
        return;
    }
    const QString label = addAt ? "@" + name + kMentionSpace : name;
    const QImage drawing = ImageUtils::drawText(label, UiUtils::getDefaultFont(13, 50), QColor(0, 141, 239));
    if (drawing.isNull())
        return;
    addPicture(label, drawing);
    insertImage(Mention, label, drawing.width(), drawing.height(), QString(), userJson);
}

void TextEdit::insertBlock()
{
    QTextCursor cursor = textCursor();
    cursor.insertBlock();
}

void TextEdit::appendContent(QString& text)
{
    moveCursor(QTextCursor::End);
    insertText(text);
}

void TextEdit::clearText()
{
    document()->clear();
    QTextEdit::clear();
}

QString TextEdit::getContent()
{
    QString content;
    editortext::forEachFragment(*document(), [&content](const QString& breaks, const QTextFragment& fragment) {
        content += breaks + contentOf(fragment);
    });
    return content;
}

bool TextEdit::truncateContent(int maxLength)
{
    maxLength = std::max(maxLength, 0);
    int kept = 0;
    int cut = -1;
    editortext::forEachFragment(*document(), [&](const QString& breaks, const QTextFragment& fragment) {
        if (cut >= 0)
            return;
        // The paragraph ends just before the fragment, one character each.
        const int breaksKept = maxLength - kept;
        if (breaks.size() > breaksKept) {
            cut = fragment.position() - breaks.size() + breaksKept;
            return;
        }
        kept += breaks.size();
        const QString content = contentOf(fragment);
        if (kept + content.size() <= maxLength) {
            kept += content.size();
            return;
        }
        // Text is cut inside the run; an image goes whole.
        const int room = maxLength - kept;
        const bool image = imageOf(fragment).isImageFormat();
        cut = fragment.position() + (image ? room / (content.size() / fragment.length()) : room);
    });
    if (cut < 0)
        return false;
    QTextCursor cursor(document());
    cursor.setPosition(cut);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    return true;
}

bool TextEdit::isEmpty()
{
    return document()->isEmpty();
}

QString TextEdit::cursorPreviousText()
{
    const QTextCursor cursor = textCursor();
    const int position = cursor.position();
    QString collected;
    int collectedStart = cursor.block().position();
    for (QTextBlock::iterator it = cursor.block().begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        if (fragment.position() >= position)
            break;
        if (imageOf(fragment).isImageFormat()) {
            collected.clear();
            collectedStart = fragment.position() + fragment.length();
        } else {
            if (collected.isEmpty())
                collectedStart = fragment.position();
            collected += fragment.text();
        }
    }
    return collected.left(position - collectedStart);
}

QString TextEdit::qrAutoMatchingText()
{
    const QTextCursor cursor = textCursor();
    if (!cursor.atBlockEnd())
        return QString();
    const int position = cursor.position();
    QString text;
    for (QTextBlock::iterator it = cursor.block().begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        if (fragment.position() >= position || fragment.position() + fragment.length() != position)
            return QString();
        // A row of equal images is one fragment but a run each.
        if (fragment.length() > 1 && imageOf(fragment).isImageFormat())
            return QString();
        text += fragment.text();
    }
    return text;
}

QString TextEdit::safeRichText(const QString& text)
{
    // A tag opener: "<" and, after an optional "/", a letter, "!" or "?"; its end is the
    // next ">", or the end of the text for an opener left open.
    static const QRegularExpression opener(R"(<\s*/?\s*[A-Za-z!?])");
    static const QRegularExpression plainTag(R"(^<\s*/?\s*([A-Za-z][A-Za-z0-9]*)\s*/?\s*>$)");
    static const QRegularExpression harmful(
        "^(script|iframe|object|embed|form|input|button|select|textarea|link|meta|style|head|body|html|frame|"
        "frameset|applet|base|basefont|bgsound|blink|layer|ilayer|marquee|param|plaintext|xml|xmp)$",
        QRegularExpression::CaseInsensitiveOption);
    QString result;
    int from = 0;
    QRegularExpressionMatch match = opener.match(text);
    while (match.hasMatch()) {
        const int start = match.capturedStart();
        const int close = text.indexOf('>', start);
        const int end = close < 0 ? text.size() : close + 1;
        const QString tag = text.mid(start, end - start);
        const QRegularExpressionMatch plain = plainTag.match(tag);
        result += text.mid(from, start - from);
        result += plain.hasMatch() && !harmful.match(plain.captured(1)).hasMatch() ? tag : tag.toHtmlEscaped();
        from = end;
        match = opener.match(text, end);
    }
    return result + text.mid(from);
}

void TextEdit::resetFocus()
{
    clearFocus();
    setFocus(Qt::OtherFocusReason);
}

// ---- Images ----

void TextEdit::insertImage(TextImageType type, const QString& name, int width, int height, const QString& extra,
                           const QString& userJson)
{
    if (!accepts(type))
        return;
    QTextImageFormat format;
    format.setProperty(kTypeProperty, static_cast<int>(type));
    format.setWidth(width);
    format.setHeight(height);
    format.setName(name);
    if (!extra.isEmpty())
        format.setProperty(kExtraProperty, extra);
    if (!userJson.isEmpty())
        format.setProperty(kUserJsonProperty, userJson);
    QTextCursor cursor = textCursor();
    cursor.insertImage(format);
}

bool TextEdit::addImageResource(const QString& path, QSize& size)
{
    const u64 start = TimeCorrector::tickCount();
    // Pasted data names any path: a pipe or a device would block the reader, a huge file
    // or picture would hold the window.
    const QFileInfo file(path);
    if (!file.isFile() || file.size() > kMaxPictureBytes) {
        LOG_ERROR("image refused, not a regular file or above " << kMaxPictureBytes
                                                                << " bytes: " << LogMask::text(utf8(path), 260));
        return false;
    }
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // The reader scales before it turns the picture upright.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    size = reader.size();
    if (turned)
        size.transpose();
    if (size.width() <= 0 || size.height() <= 0)
        return false;
    if (static_cast<long long>(size.width()) * size.height() > ::ImageUtils::kMaxPixels) {
        LOG_ERROR("image refused, "
                  << size.width() << "x" << size.height() << " pixels: " << LogMask::text(utf8(path), 260));
        return false;
    }
    int width = size.width();
    int height = size.height();
    imageScaledSize(width, height);
    size = QSize(width, height);
    if (hasImageResource(path))
        return true;
    // The picture is decoded off the main thread at the size it shows; its place is held by
    // a clear one until it is in.
    QPixmap holder(size);
    holder.fill(Qt::transparent);
    document()->addResource(QTextDocument::ImageResource, QUrl(path), holder);
    const auto take = [this, path](const ScaledPicture& picture) {
        if (picture.refused) {
            LOG_ERROR("image invalid " << LogMask::text(utf8(path), 260));
            return;
        }
        if (picture.pixmap.isNull())
            return;
        document()->addResource(QTextDocument::ImageResource, QUrl(path), picture.pixmap);
        viewport()->update();
    };
    take(AvatarImageCache::shareCache()->scaledPicture(path, size, 1.0, this, take));
    const u64 end = TimeCorrector::tickCount();
    if (end - start > static_cast<u64>(kSlowLoadMs))
        LOG_WARN("add image resource " << start << ", " << end);
    return true;
}

void TextEdit::addPicture(const QString& name, const QImage& image)
{
    // Kept as a pixmap: the layout turns an image resource into one at each image of each
    // layout, a thousand emoji in a paragraph at every key.
    document()->addResource(QTextDocument::ImageResource, QUrl(name), QPixmap::fromImage(image));
}

bool TextEdit::hasImageResource(const QString& name)
{
    // Only the editor's own are pixmaps; a name it never added reads as the absent image.
    return document()->resource(QTextDocument::ImageResource, QUrl(name)).userType() == QMetaType::QPixmap;
}

void TextEdit::imageScaledSize(int& width, int& height)
{
    if (width == 0 || height == 0)
        return;
    const float maxHeight = static_cast<float>(DpiTool::scaleDefault(120) * 0.8);
    const float maxWidth = static_cast<float>(DpiTool::scaleDefault(420) * 0.8);
    const int least = DpiTool::scaleDefault(24);
    const float widthRatio = maxWidth / static_cast<float>(width);
    const float heightRatio = maxHeight / static_cast<float>(height);
    if (widthRatio > heightRatio && height > maxHeight) {
        width = std::max(static_cast<int>(static_cast<float>(width) * heightRatio), least);
        height = static_cast<int>(maxHeight);
    } else if (width > maxWidth) {
        height = std::max(static_cast<int>(static_cast<float>(height) * widthRatio), least);
        width = static_cast<int>(maxWidth);
    }
}

QVariant TextEdit::loadResource(int type, const QUrl& name)
{
    if (type == QTextDocument::ImageResource)
        return absentImage();
    return QTextEdit::loadResource(type, name);
}

// ---- Input ----

void TextEdit::insertMimeData(const QMimeData* mime)
{
    insertFromMimeData(mime);
}

void TextEdit::insertFromMimeData(const QMimeData* mime)
{
    if (!mime)
        return;
    // One edit: the editor lays out, colours links and reports the change once for the
    // whole paste, not once for each run of it.
    QTextCursor edit(document());
    edit.beginEditBlock();
    TextCopyHelper helper(this);
    if (!helper.pasteMimeData(mime))
        QTextEdit::insertFromMimeData(mime);
    edit.endEditBlock();
}

bool TextEdit::canInsertFromMimeData(const QMimeData* mime) const
{
    if (mime && (mime->hasImage() || mime->hasUrls()))
        return true;
    return QTextEdit::canInsertFromMimeData(mime);
}

QMimeData* TextEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return nullptr;
    TextCopyHelper helper(const_cast<TextEdit*>(this));
    return helper.mimeDataFromHtml(cursor.selection().toHtml());
}

bool TextEdit::insertClipboardImage(const QImage& image, const QString& format)
{
    if (!accepts(Picture) || image.isNull())
        return false;
    writePicture([image] { return image; }, format, nullptr);
    return true;
}

bool TextEdit::insertPictureData(const QByteArray& bytes, const QString& format, std::function<void()> refused)
{
    if (!accepts(Picture) || bytes.isEmpty())
        return false;
    writePicture([bytes] { return decodeBounded(bytes); }, format, std::move(refused));
    return true;
}

void TextEdit::writePicture(std::function<QImage()> make, const QString& format, std::function<void()> refused)
{
    // The format comes with clipboard data: it names the file's suffix and the writer, so
    // only known picture formats pass. The clipboard holds one frame and there is no GIF
    // writer, so a GIF is kept as PNG.
    QString suffix = format.toLower();
    if (suffix == QLatin1String("gif"))
        suffix = QStringLiteral("png");
    else if (suffix != QLatin1String("png") && suffix != QLatin1String("bmp") && suffix != QLatin1String("jpg"))
        suffix = QStringLiteral("jpg");
    const QString path = FileUtils::appTempPath() + "/" + QString::fromStdString(TextUtils::UUID_String()) + "."
                         + suffix;
    // Decoded and encoded off the main thread (a screenshot of a large desktop takes a good
    // part of a second); the picture goes in once its file is written, in the order asked.
    auto self = std::make_shared<QPointer<TextEdit>>(this);
    imageWritingQueue()->dispatch([self, make = std::move(make), path, suffix, refused = std::move(refused)] {
        const u64 start = TimeCorrector::tickCount();
        const QImage image = make();
        const bool saved = !image.isNull() && image.save(path, suffix.toLatin1().constData(), -1);
        const u64 end = TimeCorrector::tickCount();
        if (end - start > static_cast<u64>(kSlowLoadMs))
            LOG_WARN("save clipboard image " << start << ", " << end);
        MainQueue::asyncDispatch([self, path, saved, decoded = !image.isNull(), refused] {
            if (!*self)
                return;
            if (!decoded) {
                if (refused)
                    refused();
                return;
            }
            if (!saved) {
                LOG_ERROR("save clipboard image failed " << LogMask::text(utf8(path), 260));
                return;
            }
            (*self)->insertImage(path, QString());
        });
    });
}

void TextEdit::insertScreenshot(const QImage& image)
{
    if (!insertClipboardImage(image, "jpg"))
        return;
    if (!m_screenshotTimer) {
        m_screenshotTimer = new QTimer(this);
        m_screenshotTimer->setSingleShot(true);
    }
    m_screenshotTimer->start(UiTimings::current().screenshotGuard);
}

void TextEdit::dropFilePath(const QString& path)
{
    emit sigDropFilePath(path);
}

bool TextEdit::replaceCommaBeforeCursor()
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection() || cursor.atBlockStart())
        return false;
    cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    if (cursor.selectedText() != QString(kIdeographicComma))
        return false;
    setTextCursor(cursor);
    insertText("/");
    return true;
}

bool TextEdit::event(QEvent* event)
{
    const bool handled = QTextEdit::event(event);
    // Never while a modal question is up over the box's window: the question may have the
    // keyboard already, unheard yet, and the request would hand it to the window behind.
    // Nor when the box's window is the one with the keyboard already: on X each request
    // waits for the server, and a chat switch hands the box the focus at each click.
    const QWidget* modal = QApplication::activeModalWidget();
    if (event->type() == QEvent::FocusIn && (!modal || modal == window()) && !holdsKeyboard(window()))
        activateWindow();
    // A style sheet's background leaves the viewport transparent, so that each typed key
    // repaints every widget beneath the line. Over an opaque colour the viewport fills the
    // line itself, and the key repaints nothing else.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) {
        const QBrush base = palette().brush(QPalette::Base);
        if (base.style() == Qt::SolidPattern && base.isOpaque())
            viewport()->setAutoFillBackground(true);
    }
    return handled;
}

void TextEdit::mousePressEvent(QMouseEvent* event)
{
    resetFocus();
    QTextEdit::mousePressEvent(event);
}

void TextEdit::mouseReleaseEvent(QMouseEvent* event)
{
    const bool selectedBefore = textCursor().hasSelection();
    QTextEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || selectedBefore || textCursor().hasSelection())
        return;
    const QTextCursor cursor = textCursor();
    const QString text = cursor.block().text();
    const int position = cursor.positionInBlock();
    QRegularExpressionMatchIterator links = EditorHighlighter::linkPattern().globalMatch(text);
    while (links.hasNext()) {
        const QRegularExpressionMatch link = links.next();
        const int offset = position - link.capturedStart();
        if (offset > 0 && offset < link.capturedLength()) {
            emit sigOpenUrl(link.captured());
            return;
        }
    }
}

void TextEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_screenshotTimer && m_screenshotTimer->isActive())
        return;
    const QTextImageFormat image = imageAt(this, event->pos());
    if (image.isImageFormat() && typeOf(image) == Picture && !image.name().isEmpty()) {
        emit sigShowImageViewer(image.name());
        return;
    }
    QTextEdit::mouseDoubleClickEvent(event);
}

void TextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (!event || !document())
        return;
    QString picture;
    if (accepts(Picture)) {
        const QTextImageFormat image = imageAt(this, event->pos());
        if (image.isImageFormat() && typeOf(image) == Picture)
            picture = image.name();
    }
    const bool editable = !isReadOnly();
    const bool selected = textCursor().hasSelection();
    // The editor may go while the menu runs (a push closes its session): the menu goes
    // with it, and a handler reaches the editor only through the guard.
    QPointer<TextEdit> self(this);
    auto run = [self](void (TextEdit::*edit)()) {
        return [self, edit](bool) {
            if (self)
                (self.data()->*edit)();
        };
    };
    QPointer<Menu> menu = new Menu(100, 14, this);
    if (editable)
        menu->setAction(":/svg/menu/paste.svg", 14, tr("Paste"), run(&QTextEdit::paste), QKeySequence::Paste);
    if (selected) {
        menu->setAction(":/svg/menu/copy.svg", 14, tr("Copy"), run(&QTextEdit::copy), QKeySequence::Copy);
        if (editable)
            menu->setAction(":/svg/menu/cut.svg", 14, tr("Cut"), run(&QTextEdit::cut), QKeySequence::Cut);
    } else if (!picture.isEmpty()) {
        menu->setAction(":/svg/menu/copy.svg", tr("Copy"), [picture](bool) { UiUtils::copyImage(picture); });
        if (editable)
            menu->setAction(":/svg/menu/add_emoji.svg", tr("Add Emoji"), [self, picture](bool) {
                if (self)
                    emit self->sigAddEmoji(picture);
            });
        menu->setAction(":/svg/menu/save.svg", tr("Save As"), [picture](bool) { UiUtils::saveAs(picture, nullptr); });
    }
    menu->addSeparator();
    menu->setAction(":/svg/menu/select_all.svg", 14, tr("Select"), run(&QTextEdit::selectAll),
                    QKeySequence::SelectAll);
    if (editable)
        menu->setAction(":/svg/menu/clear.svg", tr("Clear"), run(&QTextEdit::clear));
    NestedLoop loop(this);
    menu->exec(event->globalPos());
    delete menu.data();
}

void TextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    QTextEdit::inputMethodEvent(event);
}

bool TextEdit::nativeEventFilter(const QByteArray& eventType, void* message, long*)
{
    // An input method turns the "/" key into "、": the key's release puts the slash back,
    // in the editor being typed in only.
    if (hasFocus() && platform::isSlashKeyRelease(eventType, message))
        replaceCommaBeforeCursor();
    return false;
}

} // namespace vorq
