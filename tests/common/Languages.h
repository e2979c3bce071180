#pragma once

#include <QStringList>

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

// The texts the visible widgets under `root` (itself included) show an agent: label and
// button texts, line edit placeholders, tab and combo box items, tool tips.
QStringList shownTexts(QWidget* root);

// Those of them that hold a Latin letter and no Chinese character, leaving out the ones
// that contain one of `names` (the customer, shop and product names the test gave, and
// codes), key sequences and those made of digits, signs and units alone.
QStringList untranslatedTexts(QWidget* root, const QStringList& names);

// Those of them that hold a Chinese character and none of `names`.
QStringList chineseTexts(QWidget* root, const QStringList& names);

} // namespace testsupport
