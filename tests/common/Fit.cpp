#include "Fit.h"

#include "common/Languages.h"
#include "common/TestSupport.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QToolButton>
#include <QWindow>

#include <optional>

namespace testsupport {

// Named apart from the other support files' helpers, which share its unity batch.
namespace fitcheck {
namespace {

const QChar kEllipsis(0x2026);
// A glyph's side bearings may reach a pixel past the advance the metrics give.
const int kSlack = 1;
// What a boxed push button leaves beside its text, in pixels at 96 DPI.
const int kBoxRoom = 8;

QString described(QWidget* widget, const QString& text)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char('#') + widget->objectName();
    if (!text.isEmpty())
        name += QStringLiteral(" \"%1\"").arg(text);
    return name;
}

QString withoutMnemonic(QString text)
{
    static const QRegularExpression mnemonic(QStringLiteral("&(?!&)"));
    return text.remove(mnemonic).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

int lineWidth(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The tool tip a hover shows: a widget without one passes the hover to its parent.
QString shownToolTip(QWidget* widget)
{
    for (QWidget* at = widget; at; at = at->isWindow() ? nullptr : at->parentWidget()) {
        if (!at->toolTip().isEmpty())
            return at->toolTip();
    }
    return QString();
}

// Shortened on purpose: it ends in (or holds) an ellipsis and the tool tip has the rest.
bool elidedWithTip(QWidget* widget, const QString& text)
{
    return text.contains(kEllipsis) && !shownToolTip(widget).isEmpty();
}

// The whole of a text shortened with an ellipsis: the tool tip a hover shows, when it
// begins as the text before its ellipsis and ends as the text after it; empty for a text
// that is whole (its ellipsis its own: "Calling…").
QString wholeText(QWidget* widget, const QString& text)
{
    const int first = text.indexOf(kEllipsis);
    if (first < 0)
        return QString();
    const QString whole = plain(shownToolTip(widget)).simplified();
    const QString head = text.left(first).simplified();
    const QString tail = text.mid(text.lastIndexOf(kEllipsis) + 1).simplified();
    if (whole.isEmpty() || whole == text.simplified() || !whole.startsWith(head) || !whole.endsWith(tail))
        return QString();
    return whole;
}

// Whether a reader the agent works by keys says the whole text: it is in the name or the
// description set of the widget, or of the control that holds it (a stop of Tab or of its
// group's arrows).
bool readerSays(QWidget* widget, const QString& whole)
{
    // Its description as set: Qt's reader falls back to the tool tip.
    const auto says = [&whole](QWidget* at) {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(at);
        return reader
               && (reader->text(QAccessible::Name) + QLatin1Char(' ') + at->accessibleDescription())
                      .simplified()
                      .contains(whole);
    };
    if (says(widget))
        return true;
    for (QWidget* at = widget->isWindow() ? nullptr : widget->parentWidget(); at;
         at = at->isWindow() ? nullptr : at->parentWidget()) {
        // A stop of Tab, or of its group's arrows (a tab of a strip).
        if (at->focusPolicy() != Qt::NoFocus)
            return says(at);
    }
    return false;
}

// A shortened text is whole elsewhere: the program's own words are never cut (its layout
// or its translation is at fault), and a text from outside that may be long (a customer's
// name, a server's notice) keeps its whole text where the agent reaches it by keys, as the
// reader's name of it or of its control, not in a tool tip alone.
void checkElision(QWidget* widget, const QString& text, QStringList& faults)
{
    const QString whole = wholeText(widget, text);
    if (whole.isEmpty())
        return;
    if (!fromOutside(whole))
        faults << described(widget, text) + QStringLiteral(": the program's own text is cut (\"%1\")").arg(whole);
    else if (!readerSays(widget, whole))
        faults << described(widget, text)
                      + QStringLiteral(": its whole text from outside is in a tool tip only, no reader names it");
}

// An ellipsis that fills its room is a shortening; one with room left is the text's own.
void checkShortened(QWidget* widget, const QString& text, int needed, int room, QStringList& faults)
{
    if (!text.contains(kEllipsis) || !shownToolTip(widget).isEmpty())
        return;
    const QFontMetrics metrics(widget->font());
    if (needed + 2 * metrics.averageCharWidth() >= room)
        faults << described(widget, text) + QStringLiteral(": shortened without its whole text in a tool tip");
}

// The part of the widget its parents leave on screen, in its own coordinates. What a scroll
// area's viewport hides is scrolled to, not cut.
QRect unclipped(QWidget* widget)
{
    QRect shown = widget->rect();
    QPoint offset;
    for (QWidget* at = widget; !at->isWindow() && at->parentWidget(); at = at->parentWidget()) {
        QWidget* parent = at->parentWidget();
        const auto* area = qobject_cast<QAbstractScrollArea*>(parent->parentWidget());
        if (area && area->viewport() == parent)
            break;
        offset += at->pos();
        shown &= parent->rect().translated(-offset);
    }
    return shown;
}

// A text of that width, cut by an edge of what holds the widget: where the widget aligns it,
// or anywhere in it when the alignment is the style sheet's (a button's).
void checkUnclipped(QWidget* widget, const QString& text, int needed, std::optional<Qt::Alignment> alignment,
                    QStringList& faults)
{
    const QRect room = widget->contentsRect();
    const QRect shown = unclipped(widget);
    const QSize size(qMin(needed, room.width()), room.height());
    const QRect placed = alignment ? QStyle::alignedRect(widget->layoutDirection(), *alignment & Qt::AlignHorizontal_Mask,
                                                         size, room)
                                   : QRect(shown.topLeft(), size);
    if (shown.left() > placed.left() + kSlack || shown.right() < placed.right() - kSlack)
        faults << described(widget, text)
                      + QStringLiteral(": cut by what holds it, %1 of %2 shown").arg(shown.width()).arg(placed.width());
}

bool uniform(const QImage& picture, const QRect& area, QRgb& colour)
{
    colour = picture.pixel(area.topLeft());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (line[x] != colour)
                return false;
        }
    }
    return true;
}

bool near(QRgb a, QRgb b)
{
    const int tolerance = 24;
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
           && qAbs(qBlue(a) - qBlue(b)) <= tolerance && qAbs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

// The middle third of each edge in one colour (a border's, its antialiasing aside).
bool framed(const QImage& picture, QRgb& border)
{
    const int w = picture.width();
    const int h = picture.height();
    border = picture.pixel(w / 2, 0);
    for (int x = w / 3; x < w - w / 3; ++x) {
        if (!near(picture.pixel(x, 0), border) || !near(picture.pixel(x, h - 1), border))
            return false;
    }
    for (int y = h / 3; y < h - h / 3; ++y) {
        if (!near(picture.pixel(0, y), border) || !near(picture.pixel(w - 1, y), border))
            return false;
    }
    return true;
}

// All one colour, or (for a button, `framedBlank`) a border around a middle half of one
// other colour: a frame with nothing in it is as blank as an empty square.
bool oneColour(QWidget* widget, bool framedBlank = false)
{
    const QImage picture = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull())
        return true;
    QRgb colour = 0;
    if (uniform(picture, picture.rect(), colour))
        return true;
    const QRect middle(picture.width() / 4, picture.height() / 4, qMax(1, picture.width() - picture.width() / 4 * 2),
                       qMax(1, picture.height() - picture.height() / 4 * 2));
    QRgb border = 0;
    return framedBlank && picture.width() >= 10 && picture.height() >= 10 && uniform(picture, middle, colour)
           && framed(picture, border) && !near(border, colour);
}

// A line of plain text as the label places it, cut at the top or the bottom by its own edge
// or what holds it: a descender or an accent the agent sees clipped.
void checkInkHeight(QLabel* label, const QString& text, QStringList& faults)
{
    const QFontMetrics metrics = label->fontMetrics();
    const QRect ink = metrics.tightBoundingRect(text);
    if (ink.isEmpty())
        return;
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    const QRect line = QStyle::alignedRect(label->layoutDirection(), label->alignment() & Qt::AlignVertical_Mask,
                                           QSize(room.width(), metrics.height()), room);
    const int baseline = line.top() + metrics.ascent();
    const QRect shown = unclipped(label);
    const int top = baseline + ink.top();
    const int bottom = baseline + ink.bottom();
    if (top < shown.top() - kSlack || bottom > shown.bottom() + kSlack)
        faults << described(label, text)
                      + QStringLiteral(": its letters reach rows %1 to %2, rows %3 to %4 are shown")
                            .arg(top)
                            .arg(bottom)
                            .arg(shown.top())
                            .arg(shown.bottom());
}

void checkLabel(QLabel* label, QStringList& faults)
{
    if (!label->pixmap(Qt::ReturnByValue).isNull() || label->movie())
        return;
    const QString text = label->text();
    if (text.isEmpty()) {
        // A small square of a label is a picture's place; an empty one is a missing picture.
        const QSize size = label->size();
        // A label for text has a free width; a picture's place is sized for its picture.
        const bool sized = label->minimumSize() == label->maximumSize();
        const int shorter = qMin(size.width(), size.height());
        const int longer = qMax(size.width(), size.height());
        if (sized && shorter >= 6 && longer <= 96 && longer <= 2 * shorter && label->children().isEmpty()
            && oneColour(label))
            faults << described(label, text) + QStringLiteral(": a picture's place that shows nothing");
        return;
    }
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    QString shown = text;
    if (rich) {
        QTextDocument document;
        document.setHtml(text);
        shown = document.toPlainText();
    }
    checkElision(label, shown, faults);
    if (label->wordWrap()) {
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height() + kSlack)
            faults << described(label, shown)
                          + QStringLiteral(": its lines need %1 of height, it has %2").arg(needed).arg(label->height());
        return;
    }
    // Plain text by its advance, as the label lays it out; rich text by the label's own hint.
    const QMargins margins = label->contentsMargins();
    const int indent = qMax(0, label->indent());
    const int needed = rich ? label->sizeHint().width()
                            : lineWidth(label->fontMetrics(), shown) + margins.left() + margins.right()
                                  + 2 * label->margin() + indent;
    const int room = label->width();
    if (needed > room + kSlack)
        faults << described(label, shown)
                      + QStringLiteral(": needs %1 of width, has %2%3")
                            .arg(needed)
                            .arg(room)
                            .arg(elidedWithTip(label, shown) ? QStringLiteral(" (its ellipsis is cut)") : QString());
    else
        checkShortened(label, shown, needed, room, faults);
    checkUnclipped(label, shown, needed, label->alignment(), faults);
    if (!rich && !shown.contains(QLatin1Char('\n')))
        checkInkHeight(label, shown, faults);
}

QRect buttonRoom(QAbstractButton* button, const QString& text)
{
    const bool check = qobject_cast<QCheckBox*>(button);
    if (!check && !qobject_cast<QRadioButton*>(button))
        // A push or tool button's label may reach into the style's frame margin, not past its
        // border.
        return button->contentsRect();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    return button->style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                                           &option, button);
}

// A clear button laid over the whole of its parent (a card over an avatar): the parent is what
// it shows.
bool overPicture(QAbstractButton* button)
{
    QWidget* parent = button->parentWidget();
    if (!parent || parent->isWindow() || button->geometry() != parent->rect())
        return false;
    // What it paints itself, without the background a grab lays under it.
    QImage own(button->size(), QImage::Format_ARGB32_Premultiplied);
    own.fill(Qt::transparent);
    button->render(&own, QPoint(), QRegion(), QWidget::DrawChildren);
    own = own.convertToFormat(QImage::Format_ARGB32);
    QRgb colour = 0;
    return !own.isNull() && uniform(own, own.rect(), colour) && qAlpha(colour) == 0;
}

// A push button that paints a box round its text (a border or a fill down both its sides),
// as a link-like text button does not.
bool boxed(QAbstractButton* button)
{
    QImage own(button->size(), QImage::Format_ARGB32_Premultiplied);
    own.fill(Qt::transparent);
    button->render(&own, QPoint(), QRegion(), QWidget::DrawChildren);
    own = own.convertToFormat(QImage::Format_ARGB32);
    const int top = own.height() / 3;
    const int rows = qMax(1, own.height() - 2 * top);
    // A glyph's ink touches an edge in a few rows only; a side of the box fills most of them.
    const auto side = [&](int x) {
        int painted = 0;
        for (int y = top; y < top + rows; ++y)
            painted += qAlpha(own.pixel(x, y)) > 0 ? 1 : 0;
        return painted * 5 >= rows * 4;
    };
    return own.width() >= 2 && side(0) && side(own.width() - 1);
}

// A boxed push button's text keeps some room inside its box: text edge to edge reads as cut.
void checkBoxRoom(QAbstractButton* button, const QString& text, int needed, QStringList& faults)
{
    if (!qobject_cast<QPushButton*>(button) || !boxed(button))
        return;
    const int least = vorq::DpiTool::scaleDefault(kBoxRoom);
    if (button->width() - needed < least)
        faults << described(button, text)
                      + QStringLiteral(": its text leaves %1 of its box's width %2, less than %3")
                            .arg(button->width() - needed)
                            .arg(button->width())
                            .arg(least);
}

void checkButton(QAbstractButton* button, QStringList& faults)
{
    const auto* tool = qobject_cast<QToolButton*>(button);
    const bool textShown = !button->text().isEmpty() && !(tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly);
    if (!textShown) {
        // A mark that shows once chosen (a tick) is blank on purpose until then.
        if (button->isCheckable() && !button->isChecked())
            return;
        const QSize size = button->size();
        if (qMin(size.width(), size.height()) >= 4 && oneColour(button, true) && !overPicture(button))
            faults << described(button, button->toolTip())
                          + QStringLiteral(": a button without text that shows nothing (no icon, no skin picture)");
        return;
    }
    const QString text = withoutMnemonic(button->text());
    checkElision(button, text, faults);
    const QFontMetrics metrics(button->font());
    int needed = lineWidth(metrics, text);
    const bool besideIcon = !button->icon().isNull() && !(tool && tool->toolButtonStyle() != Qt::ToolButtonTextBesideIcon);
    if (besideIcon)
        needed += button->iconSize().width() + 4;
    const QRect room = buttonRoom(button, text);
    // A button that paints its text shortened keeps the whole text as its tool tip.
    const bool shortenedOnPaint = !button->toolTip().isEmpty() && button->toolTip().contains(text);
    if (needed > room.width() + kSlack && !shortenedOnPaint)
        faults << described(button, text)
                      + QStringLiteral(": needs %1 of width, has %2").arg(needed).arg(room.width());
    else
        checkShortened(button, text, needed, room.width(), faults);
    if (!shortenedOnPaint)
        checkBoxRoom(button, text, needed, faults);
    checkUnclipped(button, text, needed, std::nullopt, faults);
}

void checkPlaceholder(QLineEdit* edit, QStringList& faults)
{
    if (!edit->text().isEmpty() || edit->placeholderText().isEmpty())
        return;
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    room = room.marginsRemoved(edit->textMargins());
    // The icons and buttons inside the field take their side of it.
    for (QWidget* inside : edit->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!inside->isVisibleTo(edit) || !inside->geometry().intersects(room))
            continue;
        if (inside->geometry().center().x() < room.center().x())
            room.setLeft(qMax(room.left(), inside->geometry().right() + 1));
        else
            room.setRight(qMin(room.right(), inside->geometry().left() - 1));
    }
    // The line edit keeps a margin of two on either side of its text.
    const int width = room.width() - 4;
    const int needed = QFontMetrics(edit->font()).horizontalAdvance(edit->placeholderText());
    // The field shortens its hint with an ellipsis itself; the tool tip must hold the whole.
    if (needed > width + kSlack && !shownToolTip(edit).contains(edit->placeholderText()))
        faults << described(edit, edit->placeholderText())
                      + QStringLiteral(": placeholder needs %1 of width, has %2").arg(needed).arg(width);
}

bool pictureLoads(const QString& url)
{
    static QHash<QString, bool> loaded;
    auto known = loaded.constFind(url);
    if (known != loaded.constEnd())
        return *known;
    QString path = url;
    if (path.startsWith(QStringLiteral("qrc:")))
        path = path.mid(3);
    const bool loads = !QImage(path).isNull();
    loaded.insert(url, loads);
    return loads;
}

QStringList urlsIn(const QString& sheet)
{
    static const QRegularExpression url(QStringLiteral("url\\(\\s*['\"]?([^'\")]+?)['\"]?\\s*\\)"));
    QStringList found;
    for (auto match = url.globalMatch(sheet); match.hasNext();)
        found << match.next().captured(1);
    return found;
}

// The pictures of the application's style sheet, by the object names their rules select.
const QHash<QString, QStringList>& skinPicturesByName()
{
    static QString read;
    static QHash<QString, QStringList> byName;
    const QString sheet = qApp->styleSheet();
    if (sheet == read)
        return byName;
    read = sheet;
    byName.clear();
    static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression rule(QStringLiteral("([^{}]+)\\{([^{}]*)\\}"));
    static const QRegularExpression name(QStringLiteral("#([A-Za-z_][\\w-]*)"));
    const QString bare = QString(sheet).remove(comment);
    for (auto match = rule.globalMatch(bare); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const QStringList urls = urlsIn(found.captured(2));
        if (urls.isEmpty())
            continue;
        for (auto names = name.globalMatch(found.captured(1)); names.hasNext();)
            byName[names.next().captured(1)] << urls;
    }
    return byName;
}

void checkPictures(QWidget* widget, QStringList& faults)
{
    QStringList urls = urlsIn(widget->styleSheet());
    if (!widget->objectName().isEmpty())
        urls << skinPicturesByName().value(widget->objectName());
    urls.removeDuplicates();
    for (const QString& url : urls) {
        if (!pictureLoads(url))
            faults << described(widget, QString()) + QStringLiteral(": its style names %1, which does not load").arg(url);
    }
}

// Where no compositor runs, the X server shows a translucent window's clear pixels black.
void checkClearPixels(QWidget* window, QStringList& faults)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window->testAttribute(Qt::WA_TranslucentBackground))
        return;
    QWindow* handle = window->windowHandle();
    if (!handle || !pumpUntil([handle] { return handle->isExposed(); }, 5000))
        return;
    pumpFor(50);
    const QImage own = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage onScreen = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const int width = qMin(own.width(), onScreen.width());
    const int height = qMin(own.height(), onScreen.height());
    int black = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (qAlpha(own.pixel(x, y)) < 128 && (onScreen.pixel(x, y) & 0xffffff) == 0)
                ++black;
        }
    }
    if (black > 0)
        faults << described(window, window->windowTitle())
                      + QStringLiteral(": %1 clear pixels come out black without a compositor").arg(black);
}

bool shown(QWidget* widget, QWidget* root)
{
    if (widget == root)
        return true;
    return root->isVisible() ? widget->isVisible() : widget->isVisibleTo(root);
}

} // namespace
} // namespace fitcheck

QStringList fitFaults(QWidget* root)
{
    // What a reader says is the program's interfaces' answer.
    vorq::Accessibility::install();
    QStringList faults;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (!fitcheck::shown(widget, root) || widget->width() <= 0 || widget->height() <= 0)
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            fitcheck::checkLabel(label, faults);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            fitcheck::checkButton(button, faults);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            fitcheck::checkPlaceholder(edit, faults);
        fitcheck::checkPictures(widget, faults);
        if (widget->isWindow())
            fitcheck::checkClearPixels(widget, faults);
    }
    return faults;
}

} // namespace testsupport
