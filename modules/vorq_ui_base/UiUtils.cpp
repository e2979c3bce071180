#include "UiUtils.h"

#include "vorq_base/LogMask.h"
#include "vorq_base/QtText.h"

#include "AvatarImageCache.h"
#include "DpiTool.h"
#include "GlobalSkinManager.h"
#include "IUiDelegate.h"
#include "LinkNotOpenedDialog.h"
#include "NestedLoop.h"
#include "Toast.h"
#include "inner/FontSetup.h"
#include "inner/KeyboardHandOver.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/ImageUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <cstdio>
#include <mutex>

using vorq::qttext::utf8;

namespace vorq {

namespace {

const char kUnavailable[] = "unavailable";
const char kUnavailableReason[] = "unavailableReason";

QString& resourcesOverride()
{
    static QString folder;
    return folder;
}

IUiDelegate*& uiDelegate()
{
    static IUiDelegate* delegate = nullptr;
    return delegate;
}

QString& lastSaveFolder()
{
    static QString folder;
    static std::once_flag once;
    std::call_once(once, [] { folder = QDir::home().absolutePath() + "/"; });
    return folder;
}

// The last instant whose merchant's clock still falls in the year 9999.
const quint64 kLastInstantMs = 253402271999999ULL;

// The merchant's clock at the whole second of the instant.
bool merchantWallClock(quint64 milliseconds, QDateTime& out)
{
    if (milliseconds > kLastInstantMs)
        return false;
    out = TextUtils::merchantDateTime(milliseconds / 1000 * 1000);
    return out.isValid();
}

} // namespace

// ---- Fonts and text ----

void UiUtils::sizeTextButton(QAbstractButton* button, int least, int height, int fontPixels)
{
    button->setFont(getDefaultFont(fontPixels, 50));
    const int text = button->fontMetrics().horizontalAdvance(button->text()) + DpiTool::scaleDefault(16);
    button->setFixedSize(std::max(DpiTool::scaleDefault(least), text), DpiTool::scaleDefault(height));
}

QFont UiUtils::getDefaultFont(int pixelSize, int weight)
{
    inner::installFontSubstitutes();
    QFont font(getDefaultFontName());
    font.setPixelSize(std::max(1, DpiTool::scaleDefault(pixelSize)));
    font.setWeight(weight);
    return font;
}

QString UiUtils::getDefaultFontName()
{
    return QStringLiteral("Microsoft YaHei");
}

int UiUtils::getTextWidth(const QString& text, const QFont& font)
{
    return QFontMetrics(font).horizontalAdvance(boundedText(text));
}

int UiUtils::getTextWidth(const QString& text, const QFont& font, int maximum)
{
    return std::min(getTextWidth(text, font), maximum);
}

QString UiUtils::getElidedText(const QString& text, const QFont& font, Qt::TextElideMode mode, int width)
{
    return QFontMetrics(font).elidedText(boundedText(text), mode, width);
}

QString UiUtils::ToolTipWrap(const QString& text, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    QString result;
    QString line;
    for (const QChar c : text) {
        line += c;
        if (metrics.horizontalAdvance(line) >= width) {
            result += line + "\n";
            line.clear();
        }
    }
    return result + line;
}

// ---- Outside text ----

QString UiUtils::refusalText(const QString& general, const QString& serverMessage)
{
    const QString detail = boundedText(serverMessage.trimmed(), 200);
    if (detail.isEmpty())
        return general;
    return general + QLatin1Char('\n') + tr("Server: %1").arg(detail);
}

QString UiUtils::boundedText(const QString& text, int limit)
{
    if (text.size() <= limit)
        return text;
    int cut = limit;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

void UiUtils::setPlainText(QLabel* label, const QString& text)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(boundedText(text));
}

QString UiUtils::plainToolTip(const QString& text)
{
    const QString bounded = boundedText(text);
    // A tool tip is read in Qt's automatic format: a text it would not take for markup
    // already shows as written.
    if (!Qt::mightBeRichText(bounded))
        return bounded;
    return Qt::convertFromPlainText(bounded, Qt::WhiteSpaceNormal);
}

namespace {

// Tags that only style text; they are kept without their attributes.
bool isTextTag(const QString& name)
{
    static const QStringList tags{"b", "strong", "i", "em", "u", "s", "p", "br", "ul", "ol", "li", "a"};
    return tags.contains(name);
}

// The href of an <a>'s attributes when it is a web address written with its scheme.
QString linkTarget(const QString& attributes)
{
    static const QRegularExpression href(R"re(\bhref\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))re",
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = href.match(attributes);
    if (!match.hasMatch())
        return QString();
    QString target;
    for (int group = 1; group <= 3 && target.isEmpty(); ++group)
        target = match.captured(group);
    target = target.trimmed().replace("&amp;", "&");
    return UiUtils::isWebAddress(target) ? target : QString();
}

} // namespace

QString UiUtils::safeMarkup(const QString& text, int limit)
{
    // Deep nesting and many tags cost the layout more than they could ever show.
    constexpr int kDeepest = 8;
    constexpr int kMostTags = 512;
    static const QRegularExpression tag(R"(<\s*(/?)\s*([A-Za-z][A-Za-z0-9]*)([^<>]*)>)");
    static const QRegularExpression entity(R"(&(amp|lt|gt|quot|apos|nbsp|#[0-9]{1,6});)");
    const QString source = boundedText(text, limit);
    QString result;
    QStringList open;
    int tags = 0;
    const auto addText = [&result](const QString& part) {
        int from = 0;
        QRegularExpressionMatchIterator entities = entity.globalMatch(part);
        while (entities.hasNext()) {
            const QRegularExpressionMatch match = entities.next();
            result += part.mid(from, match.capturedStart() - from).toHtmlEscaped();
            result += match.captured();
            from = match.capturedEnd();
        }
        result += part.mid(from).toHtmlEscaped().replace('\n', "<br>");
    };
    int from = 0;
    QRegularExpressionMatchIterator matches = tag.globalMatch(source);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        addText(source.mid(from, match.capturedStart() - from));
        from = match.capturedEnd();
        const bool closing = !match.captured(1).isEmpty();
        const QString name = match.captured(2).toLower();
        bool kept = false;
        if (isTextTag(name) && tags < kMostTags) {
            if (name == "br") {
                kept = !closing;
                if (kept)
                    result += "<br>";
            } else if (closing) {
                kept = !open.isEmpty() && open.last() == name;
                if (kept) {
                    open.removeLast();
                    result += "</" + name + ">";
                }
            } else if (open.size() < kDeepest) {
                const QString target = name == "a" ? linkTarget(match.captured(3)) : QString();
                kept = name != "a" || !target.isEmpty();
                if (kept) {
                    open.append(name);
                    result += name == "a" ? QString("<a href=\"%1\">").arg(target.toHtmlEscaped()) : "<" + name + ">";
                }
            }
        }
        if (kept)
            ++tags;
        else
            addText(match.captured());
    }
    addText(source.mid(from));
    while (!open.isEmpty())
        result += "</" + open.takeLast() + ">";
    return result;
}

// ---- Paths ----

void UiUtils::setResourcesPath(const QString& folder)
{
    resourcesOverride() = folder;
}

QString UiUtils::getResourcesPath()
{
    if (!resourcesOverride().isEmpty())
        return resourcesOverride();
    return QCoreApplication::applicationDirPath() + "/resources";
}

QString UiUtils::getChatHtmlPath()
{
    return getResourcesPath() + "/jsfile/chatHtml/index.html";
}

QString UiUtils::getReceptionHtmlDir()
{
    return getResourcesPath() + "/jsfile/receptionHtml";
}

QString UiUtils::getReceptionHtmlPath()
{
    return getReceptionHtmlDir() + "/index.html";
}

QString UiUtils::getHistoryHtmlPath()
{
    return getReceptionHtmlDir() + "/history.html";
}

QString UiUtils::getMsgCenterHtmlPath()
{
    return getReceptionHtmlDir() + "/notice.html";
}

QString UiUtils::getMaterialSpaceHtmlPath()
{
    return getReceptionHtmlDir() + "/index.html?function=materialSpace";
}

QString UiUtils::getRedPacketSendHtmlPath()
{
    return getResourcesPath() + "/jsfile/redPacketHtml/send.html";
}

QString UiUtils::getRedPacketViewHtmlPath()
{
    return getResourcesPath() + "/jsfile/redPacketHtml/view.html";
}

QString UiUtils::getDfaultPluginHtmlPath()
{
    return getResourcesPath() + "/jsfile/defaultPluginHtml/defaultPlugin.html";
}

QString UiUtils::getMonitorJSPath(bool beta)
{
    return getResourcesPath()
           + (beta ? "/jsfile/monitorjs/beta-monitor.pc.js" : "/jsfile/monitorjs/online-monitor.pc.js");
}

QString UiUtils::getUtPath()
{
    return getResourcesPath() + "/../../../../../ut/";
}

QString UiUtils::soundFilePath(int tone)
{
    if (tone < 2 || tone > 5)
        tone = 1;
    return getResourcesPath() + QString("/sound/msg%1.wav").arg(tone);
}

QString UiUtils::emojiDirPath()
{
    if (IUiDelegate* delegate = uiDelegate())
        return delegate->emojiDirPath();
    return GlobalSkinManager::Instance()->defaultFaceResPath();
}

QString UiUtils::faceText(const QString& code)
{
    if (IUiDelegate* delegate = uiDelegate())
        return delegate->faceText(code);
    return code;
}

QString UiUtils::getLanguageFilePathUI(const QString& code)
{
    return getResourcesPath() + "/language/VorqUi" + code;
}

QString UiUtils::getLanguageFilePathUIBase(const QString& code)
{
    return getResourcesPath() + "/language/VorqUiBase" + code;
}

QString UiUtils::getLanguageFilePathMedia(const QString& code)
{
    return getResourcesPath() + "/language/VorqMedia" + code;
}

QString UiUtils::getLanguageFilePathLogin(const QString& code)
{
    return getResourcesPath() + "/language/VorqLogin" + code;
}

QString UiUtils::getLanguageFilePathCefModule(const QString& code)
{
    return getResourcesPath() + "/language/VorqCefModule" + code;
}

QString UiUtils::getLanguageFilePathBrowser(const QString& code)
{
    return getResourcesPath() + "/language/VorqBrowser" + code;
}

QString UiUtils::getLanguageFilePathZavedWidget(const QString& code)
{
    return getResourcesPath() + "/language/ZavedWidgets_" + code;
}

// ---- Images ----

QImage UiUtils::getRoundImage(const QSize& size, const QImage& mask, const QImage& image, int alpha)
{
    return ::ImageUtils::generateRoundImage(size, mask, image, alpha);
}

void UiUtils::grayImage(QImage& image)
{
    ::ImageUtils::grayImage(image);
}

void UiUtils::drawTextOnImage(const QString& text, QImage& image, int pixelSize, const QColor& colour)
{
    if (image.isNull())
        return;
    QPainter painter(&image);
    painter.setPen(colour);
    painter.setBrush(colour);
    painter.setFont(getDefaultFont(pixelSize, 75));
    painter.drawText(image.rect(), Qt::AlignCenter, text);
}

void UiUtils::copyImage(const QString& path, std::function<void(QMimeData&)> with,
                        std::function<void(bool copied)> done)
{
    if (path.isEmpty()) {
        if (done)
            done(false);
        return;
    }
    // Read by the shared reader off the main thread, at its own size up to the reader's
    // largest edge; it refuses pipes, devices and pictures above the pixel cap. The clipboard
    // takes it once in. Each copy waits as its own owner: two copies of one file both end.
    QPointer<QObject> owner = new QObject(qApp);
    auto put = [path, with, done, owner](const ScaledPicture& picture) {
        if (owner)
            owner->deleteLater();
        const bool copied = !picture.pixmap.isNull();
        if (!copied) {
            LOG_WARN("copy image: unreadable or refused " << LogMask::text(utf8(path), 260));
        } else {
            auto* data = new QMimeData;
            data->setImageData(picture.pixmap.toImage());
            if (with)
                with(*data);
            QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
        }
        if (done)
            done(copied);
    };
    const ScaledPicture now =
        AvatarImageCache::shareCache()->scaledPicture(path, QSize(1 << 16, 1 << 16), 1.0, owner, put);
    if (!now.pixmap.isNull() || now.refused)
        put(now);
}

// ---- Windows and screens ----

QScreen* UiUtils::screen(QWidget* widget)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return QGuiApplication::primaryScreen();
    const int n = widget ? screens.indexOf(widget->screen()) : 0;
    return n > 0 ? screens.at(n) : screens.first();
}

QRect UiUtils::screenRect(QWidget* widget)
{
    QScreen* found = screen(widget);
    return found ? found->availableGeometry() : QRect(0, 0, 1280, 800);
}

void UiUtils::closeWindow(QWidget* widget, QDialog::DialogCode code)
{
    if (!widget)
        return;
    if (auto* dialog = qobject_cast<QDialog*>(widget->parentWidget())) {
        if (code == QDialog::Accepted)
            dialog->accept();
        else
            dialog->reject();
        return;
    }
    widget->close();
}

void UiUtils::setUnavailable(QWidget* control, const QString& reason)
{
    // The same state again (each chat opened sets it) restyles and repaints nothing.
    if (control->property(kUnavailable).toBool() == !reason.isEmpty()
        && control->property(kUnavailableReason).toString() == reason)
        return;
    control->setProperty(kUnavailable, !reason.isEmpty());
    control->setProperty(kUnavailableReason, reason);
    control->setAccessibleDescription(reason);
    updateStyle(control);
}

bool UiUtils::tellUnavailable(QWidget* control)
{
    if (!control || !control->property(kUnavailable).toBool())
        return false;
    Toast::show(Toast::Warning, control->property(kUnavailableReason).toString(), control->window(), false, 3000);
    return true;
}

void UiUtils::updateStyle(QWidget* widget)
{
    if (!widget)
        return;
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void UiUtils::updateState(QWidget* widget, const QString& state)
{
    if (!widget)
        return;
    widget->setProperty("state", state);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// ---- Files and links ----

bool UiUtils::openLocalFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

namespace {

// The text as a web address, http without a scheme; invalid when it is not one.
QUrl webUrl(const QString& text)
{
    QString candidate = text.trimmed();
    if (candidate.isEmpty())
        return QUrl();
    if (QUrl(candidate, QUrl::TolerantMode).scheme().isEmpty())
        candidate = "http://" + candidate;
    return UiUtils::isWebAddress(candidate) ? QUrl(candidate, QUrl::TolerantMode) : QUrl();
}

} // namespace

bool UiUtils::isWebAddress(const QString& text)
{
    return TextUtils::isHttpUrl(text.toStdString());
}


bool UiUtils::isWebUrl(const QString& text)
{
    return webUrl(text).isValid();
}

bool UiUtils::openUrl(const QString& text)
{
    const QUrl url = webUrl(text);
    if (!url.isValid()) {
        // Links come from pages and messages: nothing but a web address is handed on.
        LOG_WARN("open url refused, scheme " << utf8(QUrl(text.trimmed()).scheme().toLower()));
        return false;
    }
    if (QDesktopServices::openUrl(url))
        return true;
    // No browser took it: the agent gets the link to open elsewhere, not silence.
    LOG_WARN("no web browser opened the link, host " << utf8(url.host()));
    LinkNotOpenedDialog::tell(url);
    return false;
}

// ---- Time ----

QString UiUtils::formatTimestamp(quint64 milliseconds)
{
    QDateTime wall;
    if (milliseconds == 0 || !merchantWallClock(milliseconds, wall))
        return QString();
    const QDate date = wall.date();
    const QTime time = wall.time();
    // Today is the merchant's day by the program's clock, not the machine's calendar.
    QDateTime now;
    if (merchantWallClock(TimeCorrector::currentTimestamp(), now) && date == now.date())
        return QString("%1:%2").arg(time.hour(), 2, 10, QChar('0')).arg(time.minute(), 2, 10, QChar('0'));
    return QString("%1-%2").arg(date.month(), 2, 10, QChar('0')).arg(date.day(), 2, 10, QChar('0'));
}

void UiUtils::formatTimestamp(quint64 milliseconds, int& year, int& month, int& day, int& hour, int& minute,
                              int& second)
{
    QDateTime wall;
    if (!merchantWallClock(milliseconds, wall))
        return;
    year = wall.date().year();
    month = wall.date().month();
    day = wall.date().day();
    hour = wall.time().hour();
    minute = wall.time().minute();
    second = wall.time().second();
}

// ---- Delegate ----

void UiUtils::setUiDelegate(IUiDelegate* delegate)
{
    uiDelegate() = delegate;
}

// ---- Save as ----

QString UiUtils::saveFilePath(const QString& sourcePath, QWidget* parent)
{
    QString& folder = lastSaveFolder();
    const QString suggested = folder + QString::fromStdString(FileUtils::fileName(utf8(sourcePath)));
    QFileDialog dialog(parent, tr("save file"), suggested, FileUtils::fileSaveFilter(sourcePath));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    NestedLoop loop(parent);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // The folder of the file chosen: a whole path typed into the name field leaves the
    // dialog's own folder where it was.
    const QStringList selected = dialog.selectedFiles();
    folder = (selected.isEmpty() ? dialog.directory().absolutePath() : QFileInfo(selected.first()).absolutePath())
             + "/";
    return selected.isEmpty() ? QString() : selected.first();
}

bool UiUtils::saveAs(const QString& sourcePath, QWidget* parent)
{
    const QString target = saveFilePath(sourcePath, parent);
    if (target.isEmpty())
        return false;
    const QFileInfo sourceInfo(sourcePath);
    const QFileInfo targetInfo(target);
    if (target == sourcePath
        || (targetInfo.exists() && targetInfo.canonicalFilePath() == sourceInfo.canonicalFilePath()))
        return true;

    // The copy is made beside the target and renamed over it: the rename replaces the
    // old file in one step, so a failure never leaves the target missing or cut short.
    const QString partial = targetInfo.absolutePath() + "/." + targetInfo.fileName() + "."
                            + QUuid::createUuid().toString(QUuid::Id128).left(12) + ".part";
    bool saved = FileUtils::copyFile(utf8(sourcePath), utf8(partial));
    if (saved && std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0)
        saved = false;
    if (!saved) {
        FileUtils::removeFile(utf8(partial));
        LOG_WARN("save as failed, " << LogMask::text(utf8(sourcePath), 260) << " to " << utf8(target));
        Toast::show(Toast::Warning, tr("Failed to save file"), parent, false, 2000);
    }
    return saved;
}

bool UiUtils::takesKeyboard(const QWidget* window)
{
    // Only the program's own windows that take the keyboard: its dialogs, menus, popups,
    // panels and the download manager. Never the tray icon's window, a tool tip, a notice
    // shown without the keyboard, nor anything of another program.
    if (!window || !window->isWindow() || !window->isVisible() || window->isMinimized())
        return false;
    const Qt::WindowType type = window->windowType();
    if (type == Qt::ToolTip || type == Qt::Desktop || window->testAttribute(Qt::WA_ShowWithoutActivating)
        || window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return false;
    return inner::KeyboardHandOver::takesKeyboard(window) || qobject_cast<const QDialog*>(window)
           || qobject_cast<const QMenu*>(window) || type == Qt::Popup;
}

bool UiUtils::windowHasKeyboard(const QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return false;
    const QWidget* window = widget->window();
    // The key reached the widget, so its window has the keyboard: another window counts as
    // active only while it shows (a menu just closed may still be named the active one).
    const QWidget* active = QApplication::activeWindow();
    if ((active && active != window && active->isVisible()) || QApplication::activePopupWidget()
        || QApplication::activeModalWidget())
        return false;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !takesKeyboard(other))
            continue;
        LOG_DEBUG("a key stays in its control: " << other->metaObject()->className() << " "
                                                 << other->objectName().toStdString() << " is open");
        return false;
    }
    return true;
}

void UiUtils::setTabOrderAfter(QWidget* place, const QVector<QWidget*>& stops)
{
    if (!place)
        return;
    // Qt links only widgets that take the keyboard, and one with a focus proxy by its proxy:
    // each is a plain stop for the moment of the linking, so that a holder and a view with
    // its proxy keep their own places.
    struct Kept
    {
        QWidget* widget;
        QWidget* proxy;
        Qt::FocusPolicy policy;
    };
    QVector<Kept> kept;
    const auto plain = [&kept](QWidget* widget) {
        kept.push_back({widget, widget->focusProxy(), widget->focusPolicy()});
        if (widget->focusProxy())
            widget->setFocusProxy(nullptr);
        if (widget->focusPolicy() == Qt::NoFocus)
            widget->setFocusPolicy(Qt::TabFocus);
    };
    plain(place);
    QWidget* previous = place;
    for (QWidget* stop : stops) {
        if (!stop || stop == previous || stop->window() != place->window()
            || (stop->focusPolicy() == Qt::NoFocus && !stop->focusProxy()))
            continue;
        plain(stop);
        QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
    for (auto it = kept.crbegin(); it != kept.crend(); ++it) {
        it->widget->setFocusPolicy(it->policy);
        if (it->proxy)
            it->widget->setFocusProxy(it->proxy);
    }
}

void UiUtils::setTabOrderOfLateHolder(QWidget* before, QWidget* holder)
{
    if (!before || !holder || before->window() != holder->window())
        return;
    QWidget* const window = holder->window();
    QWidget* last = before;
    QVector<QWidget*> stops;
    QWidget* at = window;
    do {
        if (at == holder || holder->isAncestorOf(at)) {
            if (at->focusPolicy() != Qt::NoFocus || at->focusProxy())
                stops << at;
        } else if (at == before || before->isAncestorOf(at)) {
            last = at;
        }
        at = at->nextInFocusChain();
    } while (at && at != window);
    setTabOrderAfter(last, stops);
}

} // namespace vorq
