#include "Languages.h"

#include "vorq_ui_base/LanguageManager.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeySequence>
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
    if (manager->language() == vorq::LANGUAGE_NONE)
        manager->init(language);
    manager->changeLanguage(language);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

bool shown(QWidget* widget, QWidget* root)
{
    return widget == root ? widget->isVisible() || !widget->isWindow() : widget->isVisibleTo(root);
}

QString plain(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

bool named(const QString& text, const QStringList& names)
{
    for (const QString& name : names) {
        if (!name.isEmpty() && text.contains(name, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// A key sequence ("Ctrl+R", "Esc") is a code, the same in every language.
bool keys(const QString& text)
{
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    return !sequence.isEmpty() && sequence.toString(QKeySequence::PortableText) == text;
}

bool hasChinese(const QString& text)
{
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return text.contains(han);
}

} // namespace

InChinese::InChinese()
{
    changeLanguage(vorq::LANGUAGE_CHINESE);
}

InChinese::~InChinese()
{
    changeLanguage(vorq::LANGUAGE_ENGLISH);
}

QStringList shownTexts(QWidget* root)
{
    QStringList texts;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (!shown(widget, root))
            continue;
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
        texts << plain(widget->toolTip());
    }
    texts.removeAll(QString());
    return texts;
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
