#include "Languages.h"

#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/LanguageManager.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QTreeView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QKeySequence>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextDocument>
#include <QWidget>

namespace testsupport {

namespace {

void changeLanguage(vorq::LANGUAGE language)
{
    vorq::LanguageManager* manager = vorq::LanguageManager::Instance();
    // Started as the test programs start it, in English, before any other language.
    if (manager->language() == vorq::LANGUAGE_NONE)
        manager->init(vorq::LANGUAGE_ENGLISH);
    manager->changeLanguage(language);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

bool shown(QWidget* widget, QWidget* root)
{
    return widget == root ? widget->isVisible() || !widget->isWindow() : widget->isVisibleTo(root);
}

bool latinLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Where the text holds the name, its ends not running on into letters of the text: a
// given "hi" or "Me" is no part of "This" or "Members". -1 when nowhere.
int nameAt(const QString& text, const QString& name, int from)
{
    for (int at = text.indexOf(name, from, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        const int end = at + name.size();
        const bool joinedBefore = at > 0 && latinLetter(name.front()) && latinLetter(text.at(at - 1));
        const bool joinedAfter = end < text.size() && latinLetter(name.back()) && latinLetter(text.at(end));
        if (!joinedBefore && !joinedAfter)
            return at;
    }
    return -1;
}

bool named(const QString& text, const QStringList& names)
{
    for (const QString& name : names) {
        if (!name.isEmpty() && nameAt(text, name, 0) >= 0)
            return true;
    }
    return false;
}

// The text with the names left out: what the program itself says around them.
QString withoutNames(QString text, QStringList names)
{
    // The longest first: "Alice Wong" before "alice" within it.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        for (int at = nameAt(text, name, 0); at >= 0; at = nameAt(text, name, at + 1))
            text.replace(at, name.size(), QLatin1Char(' '));
    }
    return text;
}

// A key sequence ("Ctrl+R", "Esc") is a code, the same in every language.
bool keys(const QString& text)
{
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    return !sequence.isEmpty() && sequence.toString(QKeySequence::PortableText) == text;
}

// A shortcut as the settings show one ("Ctrl+Z", "Alt+Shift+A", "F5", "Esc"): not a single
// character or a word that happens to name a key ("Send", "秒").
bool shortcut(const QString& text)
{
    static const QRegularExpression function(QStringLiteral("^F\\d{1,2}$"));
    static const QStringList named = {QStringLiteral("Esc"), QStringLiteral("Enter"), QStringLiteral("Tab"),
                                      QStringLiteral("Space"), QStringLiteral("Del"), QStringLiteral("Backspace")};
    return keys(text) && (text.contains(QLatin1Char('+')) || function.match(text).hasMatch() || named.contains(text));
}

// A link's address is a code, the same in every language, and so is the "URL: " before it
// (the abbreviation Chinese texts use too).
bool address(const QString& text)
{
    static const QRegularExpression link(QStringLiteral("^(URL: *)?(https?://|www\\.)\\S+$"));
    return link.match(text.trimmed()).hasMatch();
}

bool hasChinese(const QString& text)
{
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return text.contains(han);
}

// A widget as a fault line names it.
QString nameOf(const QWidget* widget)
{
    const QString name = widget->objectName();
    return QLatin1String(widget->metaObject()->className()) + (name.isEmpty() ? QString() : QLatin1Char(' ') + name);
}

// What `widget` itself shows as `shownTexts` counts it.
QStringList textsOf(QWidget* widget)
{
    QStringList texts;
    if (auto* label = qobject_cast<QLabel*>(widget))
        texts << plain(label->text());
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        texts << button->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        texts << edit->placeholderText();
    else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
    }
    texts << plain(widget->toolTip()) << widget->accessibleName() << widget->accessibleDescription();
    texts.removeAll(QString());
    return texts;
}

// The rows a view shows, as painted and as a reader names them: each column's text, and
// below an open row its children. Drawn by delegates, they are no widgets of their own.
void rowTexts(QAbstractItemView* view, const QModelIndex& parent, QAccessibleInterface* reader, QStringList& texts)
{
    const QAbstractItemModel* model = view->model();
    const auto* tree = qobject_cast<const QTreeView*>(view);
    const int rows = std::min(model->rowCount(parent), 200);
    const bool rowsAreChildren = reader && reader->childCount() == model->rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        if (tree && tree->isRowHidden(row, parent))
            continue;
        for (int column = 0; column < model->columnCount(parent); ++column) {
            if (!tree || !tree->isColumnHidden(column))
                texts << model->index(row, column, parent).data(Qt::DisplayRole).toString();
        }
        QAccessibleInterface* rowReader = rowsAreChildren ? reader->child(row) : nullptr;
        if (rowReader)
            texts << rowReader->text(QAccessible::Name);
        if (tree && tree->isExpanded(model->index(row, 0, parent)))
            rowTexts(view, model->index(row, 0, parent), rowReader, texts);
    }
}

// What `widget` itself shows an agent beyond `shownTexts`' kinds: its window's title, its
// menu's entries, its column and row headers, a text box's placeholder, a group's title.
QStringList ownTexts(QWidget* widget)
{
    QStringList texts;
    // A window named after the program (its name or display name) carries a name, no text;
    // a popup or a tool tip shows no title.
    const Qt::WindowType type = widget->windowType();
    if (widget->isWindow() && type != Qt::Popup && type != Qt::ToolTip &&
        widget->windowTitle() != QCoreApplication::applicationName() &&
        widget->windowTitle() != QGuiApplication::applicationDisplayName())
        texts << widget->windowTitle();
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        for (QAction* action : menu->actions()) {
            if (action->isVisible() && !action->isSeparator())
                texts << action->text() << action->toolTip();
        }
    } else if (auto* header = qobject_cast<QHeaderView*>(widget)) {
        if (QAbstractItemModel* model = header->model()) {
            const int count = header->orientation() == Qt::Horizontal ? model->columnCount() : model->rowCount();
            for (int i = 0; i < count && i < 100; ++i)
                texts << model->headerData(i, header->orientation(), Qt::DisplayRole).toString();
        }
    } else if (auto* edit = qobject_cast<QTextEdit*>(widget)) {
        texts << edit->placeholderText();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        texts << plain->placeholderText();
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        texts << group->title();
    }
    texts.removeAll(QString());
    return texts;
}

// The rows `widget` shows when it is an item view.
QStringList rowsOf(QWidget* widget)
{
    QStringList texts;
    if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model() && !qobject_cast<QHeaderView*>(view))
        rowTexts(view, view->rootIndex(), QAccessible::queryAccessibleInterface(view), texts);
    texts.removeAll(QString());
    return texts;
}

// The Chinese of an allowance (a language's own name) does not count in English.
bool chineseAllowed(const QString& text)
{
    QString rest = text;
    for (const LanguageAllowance& allowance : languageAllowances())
        rest.remove(QString::fromUtf8(allowance.text));
    return !hasChinese(rest);
}

// A Latin word of an allowance (a name or a code) does not count as English.
bool latinWordsAllowed(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QRegularExpressionMatchIterator words = word.globalMatch(text);
    while (words.hasNext()) {
        const QString found = words.next().captured();
        bool known = false;
        for (const LanguageAllowance& allowance : languageAllowances())
            known = known || QString::fromUtf8(allowance.text).contains(found, Qt::CaseInsensitive);
        if (!known)
            return false;
    }
    return true;
}

QStringList& givenTexts()
{
    static QStringList texts;
    return texts;
}

// Those of `texts` an agent would read in the other language. A row of a view joins the
// names it was given with the program's words ("Returns desk, 1 unread"): those are checked
// on their own; any other text holding a name is the name's.
QStringList faultsAmong(const QStringList& texts, const QStringList& given, bool rows)
{
    const QStringList names = given + givenTexts();
    const bool chinese = vorq::LanguageManager::Instance()->language() == vorq::LANGUAGE_CHINESE;
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList faults;
    for (const QString& text : texts) {
        if (text.isEmpty() || (!rows && named(text, names)) || shortcut(text) || address(text))
            continue;
        const QString rest = rows ? withoutNames(text, names) : text;
        const bool wrong = chinese ? !hasChinese(text) && rest.contains(word) && !latinWordsAllowed(rest)
                                   : hasChinese(rest) && !chineseAllowed(rest);
        if (wrong)
            faults << text;
    }
    return faults;
}

} // namespace

QString plain(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

bool fromOutside(const QString& text)
{
    return named(text, givenTexts());
}

GivenTexts::GivenTexts(const QStringList& texts) : m_count(texts.size())
{
    givenTexts() << texts;
}

GivenTexts::~GivenTexts()
{
    QStringList& texts = givenTexts();
    texts.erase(texts.end() - m_count, texts.end());
}

void startInEnglish()
{
    if (vorq::LanguageManager::Instance()->language() == vorq::LANGUAGE_NONE)
        changeLanguage(vorq::LANGUAGE_ENGLISH);
}

InChinese::InChinese()
{
    changeLanguage(vorq::LANGUAGE_CHINESE);
}

InChinese::~InChinese()
{
    changeLanguage(vorq::LANGUAGE_ENGLISH);
}

InEnglish::InEnglish() : m_wasChinese(vorq::LanguageManager::Instance()->language() == vorq::LANGUAGE_CHINESE)
{
    changeLanguage(vorq::LANGUAGE_ENGLISH);
}

InEnglish::~InEnglish()
{
    if (m_wasChinese)
        changeLanguage(vorq::LANGUAGE_CHINESE);
}

QStringList shownTexts(QWidget* root)
{
    QStringList texts;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (shown(widget, root))
            texts << textsOf(widget);
    }
    return texts;
}

const std::vector<LanguageAllowance>& languageAllowances()
{
    static const std::vector<LanguageAllowance> allowances = {
        {"Tallo", "the product's name, in both languages"},
        {"Zorvan", "the maker's and the marketplace's name"},
        {"ZorVan", "the maker's name as the data folder spells it"},
        {"Redivadev", "the product line's name"},
        {"Velmor", "the assistant's product name"},
        {"Lumio", "a tool's product name"},
        {"Parvu", "the courier station's name"},
        {"MIRT", "an emoji package's name"},
        {"English", "the language choice names each language in its own language"},
        {"简体中文", "the language choice names each language in its own language"},
        {"SKU", "the code of a product variant, the same in Chinese"},
        {"AI", "the abbreviation Chinese texts use too"},
        {"QXR", "a plug-in kind's code"},
        {"RGB", "the magnifier's colour code"},
        {"SMS", "the abbreviation Chinese texts use too"},
        {"KB", "the unit of a file's size, written so in Chinese too"},
        {"MB", "the unit of a file's size, written so in Chinese too"},
        {"KA", "the key-account code"},
        {"V10.", "the version number"},
        {"tallo workbench", "the version line names the package as it is built"},
        {"垃圾广告", "a report category: the platform's names are shown as they stand"},
        {"钓鱼链接/木马文件", "a report category: the platform's names are shown as they stand"},
        {"黄赌毒暴恐", "a report category: the platform's names are shown as they stand"},
        {"辱骂", "a report category: the platform's names are shown as they stand"},
        {"服务中举报", "a report category: the platform's names are shown as they stand"},
        {"拉黑禁言", "a report category: the platform's names are shown as they stand"},
        {"强制举报", "a report category: the platform's names are shown as they stand"},
        {"用户申述", "a report category: the platform's names are shown as they stand"},
        {"异常咨询", "a report category: the platform's names are shown as they stand"},
        {"骚扰商家拉黑", "a report category: the platform's names are shown as they stand"},
    };
    return allowances;
}

QStringList languageFaults(QWidget* root, const QStringList& given)
{
    // The program's trees name their rows through their reader interfaces.
    vorq::Accessibility::install();
    QStringList faults;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    // The menus and popups the window opened are windows of their own.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != root && window->isVisible() && qobject_cast<QMenu*>(window))
            widgets << window;
    }
    for (QWidget* widget : widgets) {
        const bool popup = widget != root && widget->isWindow();
        if (popup ? !widget->isVisible() : !shown(widget, root))
            continue;
        const QStringList found =
            faultsAmong(textsOf(widget) + ownTexts(widget), given, false) + faultsAmong(rowsOf(widget), given, true);
        for (const QString& text : found)
            faults << nameOf(widget) + QStringLiteral(": \"") + text + QLatin1Char('"');
    }
    faults.removeDuplicates();
    return faults;
}

QStringList languageFaultsOf(const QStringList& texts, const QStringList& given)
{
    return faultsAmong(texts, given, false);
}

QStringList untranslatedTexts(QWidget* root, const QStringList& names)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList found;
    for (const QString& text : shownTexts(root)) {
        if (!hasChinese(text) && text.contains(word) && !named(text, names) && !keys(text))
            found << text;
    }
    return found;
}

QStringList chineseTexts(QWidget* root, const QStringList& names)
{
    QStringList found;
    for (const QString& text : shownTexts(root)) {
        if (hasChinese(text) && !named(text, names))
            found << text;
    }
    return found;
}

} // namespace testsupport
