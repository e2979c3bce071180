#pragma once

#include <QStringList>

#include <vector>

class QWidget;

namespace testsupport {

// The interface in Chinese, as agents see it, while the object lives; English again after.
class InChinese
{
public:
    InChinese();
    ~InChinese();
    InChinese(const InChinese&) = delete;
    InChinese& operator=(const InChinese&) = delete;
};

// The names and texts from outside a test gives its windows (the customers', shops' and
// products' names, codes, the customers' own messages), while the object lives: the
// language check leaves them out as it leaves out its `names`. Objects may nest.
class GivenTexts
{
public:
    explicit GivenTexts(const QStringList& texts);
    ~GivenTexts();
    GivenTexts(const GivenTexts&) = delete;
    GivenTexts& operator=(const GivenTexts&) = delete;

private:
    int m_count;
};

// Whether the text holds one of the living GivenTexts' texts: it came from outside (a
// customer's or shop's name, a server's notice), not from the program's own words.
bool fromOutside(const QString& text);

// The interface in English, as the workbench starts, unless a language was chosen already:
// from a program's first case on its cases read the words an English agent reads, whatever
// case ran first (the guards above put English back).
void startInEnglish();

// The interface in English while the object lives, the language before again after: for a
// step of a case run in Chinese that only the English goldens picture.
class InEnglish
{
public:
    InEnglish();
    ~InEnglish();
    InEnglish(const InEnglish&) = delete;
    InEnglish& operator=(const InEnglish&) = delete;

private:
    bool m_wasChinese;
};

// The texts the visible widgets under `root` (itself included) show an agent: label and
// button texts, line edit placeholders, tab and combo box items, tool tips.
QStringList shownTexts(QWidget* root);

// Those of them that hold a Latin letter and no Chinese character, leaving out the ones
// that contain one of `names` (the customer, shop and product names the test gave, and
// codes), key sequences and those made of digits, signs and units alone.
QStringList untranslatedTexts(QWidget* root, const QStringList& names);

// Those of them that hold a Chinese character and none of `names`.
QStringList chineseTexts(QWidget* root, const QStringList& names);

// The language check of a shown window, beside the fit check (Fit.h): what an agent would
// read in the other language in `root`, the visible widgets under it and their menus,
// window titles and column headers, one line a text naming its widget. In English every
// text with a Chinese character is one; in Chinese every text with a Latin word and no
// Chinese character. Left out: the texts that contain one of `names` (the customers',
// shops' and products' names, codes and customers' own texts the test gave, and those of
// the living GivenTexts), key
// sequences, numbers and units, and the program-wide allowances of `languageAllowances`.
// Empty when the window speaks the program's language only.
QStringList languageFaults(QWidget* root, const QStringList& names = {});

// The same check of texts outside widgets, as those a row paints itself or a page holds:
// those of `texts` an agent would read in the other language.
QStringList languageFaultsOf(const QStringList& texts, const QStringList& names = {});

// The texts shown the same in both languages, with why: product and maker names, each
// language's own name in the language choice, codes.
struct LanguageAllowance
{
    const char* text;
    const char* reason;
};
const std::vector<LanguageAllowance>& languageAllowances();

// A label's or tool tip's text as a reader gets it: rich text without its markup.
QString plain(const QString& text);

} // namespace testsupport
