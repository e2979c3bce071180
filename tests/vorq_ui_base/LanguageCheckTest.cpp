// The language check that window tests run beside the fit check: what it counts as the
// other language in each, and what it leaves out.
#include "ControlTestSupport.h"
#include "common/Languages.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

namespace {

using LanguageCheckTest = EnglishUiTest;

struct Shown
{
    const char* text;
    bool faultInEnglish;
    bool faultInChinese;
};

// Each text as a label, a button's text, a tool tip, a menu entry and a column's header.
TEST_F(LanguageCheckTest, EachLanguageFindsTheOthersTextsAndLeavesNamesCodesAndKeys)
{
    const Shown cases[] = {
        {"Send", false, true},
        {"发送", true, false},
        {"秒", true, false},
        {"59 s", false, false},                 // a number and a unit
        {"Ctrl+Z", false, false},               // a key sequence
        {"Tallo工作台", true, false},           // the product's name does not make the rest English
        {"Tallo", false, false},                // the product's name
        {"简体中文", false, false},             // the language choice's own name
        {"SKU 编号", true, false},              // a code within Chinese
        {"cust-buyer", false, false},           // a customer's name the test gives
        {"Where is my parcel?", false, false},  // a customer's own text the test gives
        {"AI", false, false},                   // a code Chinese texts use too
    };
    const QStringList names = {QStringLiteral("cust-buyer"), QStringLiteral("Where is my parcel?")};
    for (bool chinese : {false, true}) {
        std::unique_ptr<testsupport::InChinese> language =
            chinese ? std::make_unique<testsupport::InChinese>() : nullptr;
        for (const Shown& c : cases) {
            SCOPED_TRACE(std::string(c.text) + (chinese ? " in Chinese" : " in English"));
            const QString text = QString::fromUtf8(c.text);
            QWidget window;
            auto* column = new QVBoxLayout(&window);
            auto* label = new QLabel(text);
            auto* button = new QPushButton(QStringLiteral("12"));
            button->setToolTip(text);
            auto* table = new QTableView;
            auto* model = new QStandardItemModel(1, 1, table);
            model->setHorizontalHeaderItem(0, new QStandardItem(text));
            table->setModel(model);
            column->addWidget(label);
            column->addWidget(button);
            column->addWidget(table);
            window.show();
            const bool expected = chinese ? c.faultInChinese : c.faultInEnglish;
            const QStringList faults = testsupport::languageFaults(&window, names);
            // The label, the tool tip and the header each name it.
            EXPECT_EQ(faults.size(), expected ? 3 : 0) << faults.join(" | ").toStdString();
            QMenu menu;
            menu.addAction(text);
            menu.popup(QPoint(0, 0));
            EXPECT_EQ(testsupport::languageFaults(&window, names).size(), expected ? 4 : 0);
            menu.close();
        }
    }
}

// A hidden widget is not read, and each allowance says why it is one.
TEST_F(LanguageCheckTest, HiddenTextsAreNotReadAndEachAllowanceHasItsReason)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* hidden = new QLabel(QString::fromUtf8("隐藏"));
    column->addWidget(hidden);
    column->addWidget(new QLabel(QStringLiteral("Shown")));
    hidden->hide();
    window.show();
    EXPECT_TRUE(testsupport::languageFaults(&window).isEmpty());
    hidden->show();
    EXPECT_EQ(testsupport::languageFaults(&window).size(), 1);
    for (const testsupport::LanguageAllowance& allowance : testsupport::languageAllowances())
        EXPECT_GT(std::strlen(allowance.reason), 10u) << allowance.text;
}

} // namespace
