#include "Goldens.h"

#include "common/Fit.h"
#include "common/KeyboardSweep.h"
#include "common/Languages.h"
#include "common/PointerMode.h"
#include "common/Readable.h"
#include "common/TestSupport.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/LanguageManager.h"
#include "vorq_ui_base/inner/KeyboardHandOver.h"
#include "vorq_base/TimeCorrector.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFocusFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeView>
#include <QWidget>

#include <cstdlib>
#include <memory>

namespace testsupport {

namespace {

const int kChannelTolerance = 8;
const qint64 kDifferingPixels = 32;
// Rows of a view recorded, in order; a longer list is counted after them.
const int kRecordedRows = 200;

bool channelsClose(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= kChannelTolerance && std::abs(qGreen(a) - qGreen(b)) <= kChannelTolerance
           && std::abs(qBlue(a) - qBlue(b)) <= kChannelTolerance
           && std::abs(qAlpha(a) - qAlpha(b)) <= kChannelTolerance;
}

bool updatingGoldens()
{
    const QByteArray updating = qgetenv("VORQ_UPDATE_GOLDENS");
    return updating == "1" || updating == "all";
}

bool inChinese()
{
    return vorq::LanguageManager::Instance()->language() == vorq::LANGUAGE_CHINESE;
}

// The golden of `name` in the interface's language: a Chinese one is named with "_zh" (the
// tests that pass such a name themselves run in Chinese).
QString goldenInLanguage(const QString& name)
{
    return inChinese() && !name.contains(QLatin1String("_zh")) ? name + QLatin1String("_zh") : name;
}

// Whether the window is pictured and recorded in the interface's language. Every golden
// has one in English, the tests' first language; in Chinese the window is checked for fit
// and language only, unless its Chinese golden was made (VORQ_UPDATE_GOLDENS=all makes the
// missing ones; look at each before committing it).
bool pictured(const QString& folder, const QString& golden)
{
    if (!inChinese() || QFile::exists(folder + "/" + golden + ".png"))
        return true;
    return qgetenv("VORQ_UPDATE_GOLDENS") == "all";
}

std::string text(const QString& value)
{
    return value.toStdString();
}

// A text in one line, quoted: the record's lines stay one a widget.
QString quoted(const QString& value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    escaped.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    escaped.replace(QChar::LineSeparator, QLatin1String("\\n"));
    escaped.replace(QChar::ParagraphSeparator, QLatin1String("\\n"));
    escaped.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

void addField(QStringList& fields, const char* key, const QString& value)
{
    if (!value.isEmpty())
        fields << QLatin1String(key) + QLatin1Char('=') + quoted(value);
}

// What the widget itself shows as text, by its kind.
void addTexts(QWidget* widget, QStringList& fields)
{
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        addField(fields, "text", label->text());
        if (!label->pixmap(Qt::ReturnByValue).isNull())
            fields << QStringLiteral("picture");
        if (label->movie())
            fields << QStringLiteral("movie");
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        addField(fields, "text", button->text());
        if (!button->icon().isNull())
            fields << QStringLiteral("icon");
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        addField(fields, "text", edit->text());
        addField(fields, "placeholder", edit->placeholderText());
        if (edit->isReadOnly())
            fields << QStringLiteral("read-only");
    } else if (auto* text = qobject_cast<QTextEdit*>(widget)) {
        addField(fields, "text", text->toPlainText());
        addField(fields, "placeholder", text->placeholderText());
        if (text->isReadOnly())
            fields << QStringLiteral("read-only");
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        addField(fields, "text", plain->toPlainText());
        addField(fields, "placeholder", plain->placeholderText());
        if (plain->isReadOnly())
            fields << QStringLiteral("read-only");
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        addField(fields, "text", combo->currentText());
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        addField(fields, "items", items.join(QLatin1String(" | ")));
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
        addField(fields, "text", spin->text());
    } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        QStringList items;
        for (int i = 0; i < tabs->count(); ++i)
            items << tabs->tabText(i);
        addField(fields, "tabs", items.join(QLatin1String(" | ")));
        fields << QStringLiteral("current=%1").arg(tabs->currentIndex());
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        addField(fields, "title", group->title());
        if (group->isCheckable())
            fields << QStringLiteral("checked=%1").arg(group->isChecked() ? 1 : 0);
    }
}

// The rows under `parent` as shown: display texts of each column, and below a row its open
// children. `reader` is the row's interface where the view's reading gives one a row.
void addRows(QAbstractItemView* view, const QModelIndex& parent, QAccessibleInterface* reader, int depth,
             QStringList& lines, int& written)
{
    const QAbstractItemModel* model = view->model();
    const auto* tree = qobject_cast<const QTreeView*>(view);
    const int rows = model->rowCount(parent);
    const bool rowsAreChildren = reader && reader->childCount() == rows;
    for (int row = 0; row < rows; ++row) {
        if (written == kRecordedRows) {
            lines << QString(depth * 2, QLatin1Char(' ')) + QStringLiteral("(more rows)");
            return;
        }
        const QModelIndex index = model->index(row, 0, parent);
        if (tree && tree->isRowHidden(row, parent))
            continue;
        QStringList fields{QStringLiteral("row %1").arg(row)};
        QStringList columns;
        for (int column = 0; column < model->columnCount(parent); ++column) {
            if (tree && tree->isColumnHidden(column))
                continue;
            columns << model->index(row, column, parent).data(Qt::DisplayRole).toString();
        }
        while (!columns.isEmpty() && columns.last().isEmpty())
            columns.removeLast();
        addField(fields, "text", columns.join(QLatin1String(" | ")));
        QAccessibleInterface* rowReader = rowsAreChildren ? reader->child(row) : nullptr;
        if (rowReader)
            addField(fields, "name", rowReader->text(QAccessible::Name));
        if (view->selectionModel() && view->selectionModel()->isSelected(index))
            fields << QStringLiteral("selected");
        lines << QString(depth * 2, QLatin1Char(' ')) + fields.join(QLatin1Char(' '));
        ++written;
        if (tree && tree->isExpanded(index))
            addRows(view, index, rowReader, depth + 1, lines, written);
    }
}

// Where the widget lies in `root`, in the picture's pixels: a widget that moves or grows
// changes its line, and two that swap change both.
QString place(const QWidget* widget, const QWidget* root)
{
    // A window of its own over the window (a toast) lies where the screen has it.
    const QPoint at = widget->isWindow() && widget != root
                          ? widget->mapToGlobal(QPoint()) - root->mapToGlobal(QPoint())
                          : widget->mapTo(root, QPoint());
    return QStringLiteral("@%1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(widget->width()).arg(widget->height());
}

void recordWidget(QWidget* widget, QWidget* root, int depth, QStringList& lines)
{
    QStringList fields{QString::fromLatin1(widget->metaObject()->className())};
    if (!widget->objectName().isEmpty())
        fields[0] += QLatin1Char('#') + widget->objectName();
    fields << place(widget, root);
    if (widget->isWindow())
        addField(fields, "title", widget->windowTitle());
    addTexts(widget, fields);
    addField(fields, "tip", widget->toolTip());
    addField(fields, "accessible", widget->accessibleName());
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isCheckable())
        fields << QStringLiteral("checked=%1").arg(button->isChecked() ? 1 : 0);
    if (!widget->isEnabled())
        fields << QStringLiteral("disabled");
    else if (widget->property("unavailable").toBool())
        // Grey and a Tab stop that tells why it cannot act (UiUtils::setUnavailable).
        fields << QStringLiteral("unavailable");
    lines << QString(depth * 2, QLatin1Char(' ')) + fields.join(QLatin1Char(' '));
    if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
        int written = 0;
        addRows(view, view->rootIndex(), QAccessible::queryAccessibleInterface(view), depth + 1, lines, written);
    }
}

int depthUnder(const QWidget* widget, const QWidget* area)
{
    int depth = 0;
    for (const QWidget* up = widget; up != area; up = up->parentWidget())
        ++depth;
    return depth;
}

// The area's widgets in the order drawn, as the keyboard walks them: a record holds the
// window's order.
void recordArea(QWidget* area, QWidget* root, int depth, QStringList& lines)
{
    for (QWidget* widget : vorq::inner::KeyboardHandOver::drawnWidgets(area)) {
        // The focus mark is the picture's: it says where the keyboard is, not what the window holds.
        if (qobject_cast<QFocusFrame*>(widget))
            continue;
        const int at = depth + depthUnder(widget, area);
        recordWidget(widget, root, at, lines);
        // A window of its own shown over it (a toast): just after it, before its contents.
        for (QObject* child : widget->children())
            if (auto* window = qobject_cast<QWidget*>(child); window && window->isWindow() && window->isVisible())
                recordArea(window, root, at + 1, lines);
    }
}

QString failuresFolder()
{
    const QString failures = QDir::current().absoluteFilePath("golden-failures");
    QDir().mkpath(failures);
    return failures;
}

// The record compared with <folder>/<name>.record.txt (or written in its place).
GoldenResult comparedRecord(const QString& folder, const QString& name, QWidget* shown)
{
    const QByteArray actual = windowRecord(shown).toUtf8();
    const QString recordPath = folder + "/" + name + ".record.txt";
    QFile file(recordPath);
    if (updatingGoldens()) {
        const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(actual) == actual.size();
        return {written, (written ? "wrote " : "cannot write ") + text(recordPath)};
    }
    if (!file.open(QIODevice::ReadOnly))
        return {false, "no record " + text(recordPath) + " (VORQ_UPDATE_GOLDENS=1 writes it)"};
    const QByteArray expected = file.readAll();
    if (expected == actual)
        return {true, {}};
    const QList<QByteArray> was = expected.split('\n');
    const QList<QByteArray> is = actual.split('\n');
    int line = 0;
    while (line < was.size() && line < is.size() && was[line] == is[line])
        ++line;
    const QString actualPath = failuresFolder() + "/" + name + ".record.txt";
    QFile written(actualPath);
    if (written.open(QIODevice::WriteOnly | QIODevice::Truncate))
        written.write(actual);
    return {false, "the record differs at line " + std::to_string(line + 1) + ": expected \""
                       + (line < was.size() ? was[line].toStdString() : std::string("(end)")) + "\", got \""
                       + (line < is.size() ? is[line].toStdString() : std::string("(end)")) + "\" ("
                       + text(recordPath) + "; actual " + text(actualPath) + ")"};
}

GoldenResult comparedWithGolden(const QString& folder, const QString& name, const QImage& picture)
{
    const QImage actual = picture.convertToFormat(QImage::Format_ARGB32);
    const QString goldenPath = folder + "/" + name + ".png";
    if (updatingGoldens()) {
        GoldenResult written;
        written.matched = actual.save(goldenPath);
        written.message = (written.matched ? "wrote " : "cannot write ") + text(goldenPath);
        return written;
    }
    const QImage expected(goldenPath);
    if (expected.isNull())
        return {false, "no golden " + text(goldenPath) + " (VORQ_UPDATE_GOLDENS=1 writes it)"};
    QImage diff;
    GoldenResult result = compareImages(actual, expected, &diff);
    if (result.matched)
        return result;
    const QString failures = failuresFolder();
    const QString actualPath = failures + "/" + name + ".actual.png";
    const QString diffPath = failures + "/" + name + ".diff.png";
    actual.save(actualPath);
    diff.save(diffPath);
    result.message += " against " + text(goldenPath) + "; actual " + text(actualPath) + ", diff " + text(diffPath);
    return result;
}

// The first widget of type T under `root`, in the order made, that is shown and passes `fits`.
template <typename T, typename Fits>
T* firstShown(QWidget* root, Fits fits)
{
    for (QObject* child : root->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isHidden() || widget->isWindow())
            continue;
        if (auto* found = qobject_cast<T*>(widget); found && fits(found))
            return found;
        if (T* below = firstShown<T>(widget, fits))
            return below;
    }
    return nullptr;
}

QString described(QWidget* widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#') + widget->objectName();
}

// When the window of the living ClockOfMaking was made: the clock is set back to just after
// it before each picture.
u64 g_clockMade = 0;

void clockBack()
{
    if (g_clockMade)
        TimeCorrector::setSystemTime(g_clockMade + 250);
}

} // namespace

ClockOfMaking::ClockOfMaking() = default;

ClockOfMaking::~ClockOfMaking()
{
    g_clockMade = 0;
    TimeCorrector::setSystemTime(0);
}

void ClockOfMaking::made()
{
    g_clockMade = TimeCorrector::systemTime();
}

GoldenResult compareImages(const QImage& actualImage, const QImage& expectedImage, QImage* diff)
{
    GoldenResult result;
    const QImage actual = actualImage.convertToFormat(QImage::Format_ARGB32);
    const QImage expected = expectedImage.convertToFormat(QImage::Format_ARGB32);
    if (actual.size() != expected.size()) {
        result.message = "size " + std::to_string(actual.width()) + "x" + std::to_string(actual.height())
                         + ", expected " + std::to_string(expected.width()) + "x"
                         + std::to_string(expected.height());
        if (diff)
            *diff = actual;
        return result;
    }
    QImage marked(expected.size(), QImage::Format_ARGB32);
    qint64 differing = 0;
    for (int y = 0; y < expected.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        auto* m = reinterpret_cast<QRgb*>(marked.scanLine(y));
        for (int x = 0; x < expected.width(); ++x) {
            const bool same = channelsClose(a[x], e[x]);
            differing += same ? 0 : 1;
            const int faded = 192 + qGray(e[x]) / 4;
            m[x] = same ? qRgb(faded, faded, faded) : qRgb(255, 0, 0);
        }
    }
    const qint64 total = static_cast<qint64>(expected.width()) * expected.height();
    result.matched = differing <= kDifferingPixels;
    result.message = std::to_string(differing) + " of " + std::to_string(total) + " pixels differ";
    if (diff)
        *diff = marked;
    return result;
}

QString windowRecord(QWidget* root)
{
    QStringList lines;
    recordArea(root, root, 0, lines);
    QString record = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    // A test's folders are temporary ones, named anew each run.
    static const QRegularExpression temporary(QRegularExpression::escape(QDir::tempPath())
                                              + QStringLiteral("(/[^/\"\\s]*-[A-Za-z0-9]{6})+"));
    return record.replace(temporary, QStringLiteral("<temporary>"));
}

bool pumpUntilSettled(QWidget* window, int stillMs, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    QElapsedTimer still;
    still.start();
    const QPointer<QWidget> alive(window);
    QString record = windowRecord(window);
    while (waited.elapsed() < timeoutMs) {
        testsupport::pumpFor(50);
        if (!alive)
            return false;
        const QString now = windowRecord(window);
        if (now != record) {
            record = now;
            still.restart();
        } else if (still.elapsed() >= stillMs) {
            return true;
        }
    }
    return false;
}

const char kWithoutFocus[] = "vorqPicturedWithoutFocus";

void picturedWithoutFocus(QWidget* window)
{
    window->setProperty(kWithoutFocus, true);
}

namespace {

// A case that pictures at a DPI and skin of its own, or whose main window takes the stored
// skin and makes the application's font for its DPI, leaves the next case of its process
// the DPI, skin and font it found.
class PutBackDpiAndSkin : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        m_dpi = vorq::DpiAdapterManager::Instance()->getCurrentDpi();
        m_skin = vorq::GlobalSkinManager::Instance()->getCurrentSkinName();
        m_font = QApplication::font();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (vorq::DpiAdapterManager::Instance()->getCurrentDpi() != m_dpi
            || vorq::GlobalSkinManager::Instance()->getCurrentSkinName() != m_skin)
            useDpiAndSkin(m_dpi, m_skin);
        if (QApplication::font() != m_font)
            QApplication::setFont(m_font);
    }

private:
    int m_dpi = 96;
    QString m_skin;
    QFont m_font;
};

const bool puttingBack = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new PutBackDpiAndSkin);
    return true;
}();

} // namespace

void useDpiAndSkin(int dpi, const QString& skin)
{
    using vorq::DpiAdapterManager;
    DpiAdapterManager* manager = DpiAdapterManager::Instance();
    manager->setScreenProbe({[] { return QList<int>{3840}; }, [](QWidget*) { return 96; }});
    manager->init(true, static_cast<vorq::DpiType>(dpi / 24 - 3), 1275);
    vorq::GlobalSkinManager::Instance()->init(skin);
    // A steady caret: a blinking one is drawn or not by the time of the grab.
    QApplication::setCursorFlashTime(0);
    // As the program at start, before any widget shows: Qt keeps the first reading it makes.
    vorq::Accessibility::install();
}

GoldenResult matchesGolden(const QString& folder, const QString& name, int dpi, const QString& skin,
                           const std::function<QWidget*()>& make)
{
    useDpiAndSkin(dpi, skin);
    // As at the program's start, no key pressed yet.
    pointerMode();
    // Held, not owned alone: a window may close itself while its answers come in.
    const QPointer<QWidget> widget(make());
    if (!widget)
        return {false, "no window was made for " + text(name)};
    widget->setAttribute(Qt::WA_ShowWithoutActivating);
    widget->show();
    QApplication::processEvents();
    // The first paint asks for the pictures from outside; they come from the reading queue.
    widget->grab();
    testsupport::pumpUntil([] { return vorq::AvatarImageCache::shareCache()->picturesBeingRead() == 0; }, 20000);
    if (widget)
        pumpUntilSettled(widget);
    if (!widget)
        return {false, text(name) + ": the window closed itself before it was pictured"};
    clockBack();
    if (widget->property(kWithoutFocus).toBool() && widget->focusWidget())
        widget->focusWidget()->clearFocus();
    QApplication::processEvents();
    const GoldenResult result = matchesGoldenImage(folder, name, widget->grab().toImage(), widget);
    delete widget;
    return result;
}

GoldenResult matchesGoldenImage(const QString& folder, const QString& name, const QImage& picture,
                                QWidget* shown)
{
    const QString golden = goldenInLanguage(name);
    const bool compared = pictured(folder, golden);
    GoldenResult result = compared ? comparedWithGolden(folder, golden, picture)
                                   : GoldenResult{true, text(golden) + " has no golden in Chinese"};
    if (shown && compared) {
        const GoldenResult record = comparedRecord(folder, golden, shown);
        if (!record.matched)
            result.matched = false;
        if (!record.message.empty())
            result.message += "; " + record.message;
    }
    const QStringList faults = shown ? fitFaults(shown) : QStringList();
    if (!faults.isEmpty()) {
        result.matched = false;
        result.message += "; does not fit: " + text(faults.join(QStringLiteral("; ")));
    }
    const QStringList foreign = shown ? languageFaults(shown) : QStringList();
    if (!foreign.isEmpty()) {
        result.matched = false;
        result.message += std::string("; in the other language than ") + (inChinese() ? "Chinese" : "English") + ": "
                          + text(foreign.join(QStringLiteral("; ")));
    }
    const QStringList unnamed = shown ? unnamedRows(shown) : QStringList();
    if (!unnamed.isEmpty()) {
        result.matched = false;
        result.message += "; a reader cannot name: " + text(unnamed.join(QStringLiteral("; ")));
    }
    // Last: the sweep moves the keyboard through the window.
    const QStringList keyless = shown ? keyboardFaults(shown, golden) : QStringList();
    if (!keyless.isEmpty()) {
        result.matched = false;
        result.message += "; by the keyboard: " + text(keyless.join(QStringLiteral("; ")));
    }
    return result;
}

GoldenMutations mutatedGoldens(const QString& folder, const QString& name, int dpi, const QString& skin,
                               const std::function<QWidget*()>& make)
{
    const QByteArray updating = qgetenv("VORQ_UPDATE_GOLDENS");
    qunsetenv("VORQ_UPDATE_GOLDENS");
    // Against the golden of the language that has one.
    std::unique_ptr<InEnglish> english;
    if (!pictured(folder, goldenInLanguage(name)))
        english = std::make_unique<InEnglish>();
    GoldenMutations mutations;
    const auto mutated = [&](const std::function<QString(QWidget*)>& change) {
        return matchesGolden(folder, name, dpi, skin, [&]() -> QWidget* {
            QWidget* window = make();
            // Changed once the window has shown what it fills in when shown.
            window->setAttribute(Qt::WA_ShowWithoutActivating);
            window->show();
            QApplication::processEvents();
            mutations.changed << change(window);
            return window;
        });
    };
    mutations.flippedCheck = mutated([](QWidget* window) {
        // One that unchecks: a checked button of an exclusive group stays checked.
        auto* check = firstShown<QAbstractButton>(window, [](QAbstractButton* b) {
            return b->isCheckable() && !b->autoExclusive() && !(b->group() && b->group()->exclusive());
        });
        if (!check)
            return QString();
        check->setChecked(!check->isChecked());
        return described(check);
    });
    mutations.changedLabel = mutated([](QWidget* window) {
        auto* label = firstShown<QLabel>(window, [](QLabel* l) { return !l->text().isEmpty(); });
        if (!label)
            return QString();
        label->setText(label->text() + QStringLiteral("X"));
        return described(label);
    });
    mutations.hiddenButton = mutated([](QWidget* window) {
        auto* button = firstShown<QAbstractButton>(window, [](QAbstractButton* b) { return !b->isCheckable(); });
        if (!button)
            return QString();
        button->hide();
        return described(button);
    });
    if (!updating.isEmpty())
        qputenv("VORQ_UPDATE_GOLDENS", updating);
    return mutations;
}

} // namespace testsupport
