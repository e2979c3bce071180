// The language check that window tests run beside the fit check: what it counts as the
// other language in each, and what it leaves out.
#include "ControlTestSupport.h"
#include "common/Languages.h"
#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

namespace {

using LanguageCheckTest = EnglishUiTest;

// A row that paints nothing: what it shows is what a reader names, its node's key.
class BlankCell : public vorq::ITreeCell
{
public:
    void setNode(vorq::TreeNode* node) override { boundNode = node; }
    void resetNode() override { boundNode = nullptr; }
    int drawNode(vorq::TreeNode*, QPainter*, const vorq::TreeCellOption&) override { return 0; }
    int hitTest(vorq::TreeNode*, const QPoint&, const QRect&) override { return -1; }
    QString tooltipText(int) override { return QString(); }
};

class KeyNamingDelegate : public vorq::ITreeDelegate
{
public:
    int cellHeight() override { return 24; }
    QSize cellSizeHint(vorq::TreeNode*, const QRect& rect) override { return QSize(rect.width(), 24); }
    Cell createCell(vorq::TreeNode*) override { return std::make_shared<BlankCell>(); }
    Qt::ItemFlags nodeFlags(vorq::TreeNode*) override { return Qt::ItemIsEnabled; }
    void releaseNodeData(int, void*) override {}
    QString accessibleText(vorq::TreeNode* node, vorq::ITreeCell*) const override { return node->nodeKey(); }
};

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

// The rows item views draw: an item's text, and a delegate-drawn tree's row as a reader
// names it, below an open row too; a hidden row or one below a closed row is not read. A
// row's words around the names it was given are the program's own.
TEST_F(LanguageCheckTest, TheRowsOfViewsAreReadAsTheyShowAndAsAReaderNamesThem)
{
    const Shown cases[] = {
        {"Night shift", false, true},
        {"夜班", true, false},
        {"After-sales (2/3)", false, true},
        {"售后 (2/3)", true, false},
        {"alice(Alice Wong)", false, false}, // a colleague the test gives
        {"Alice Wong", false, false},
        {"Members", false, true},            // no part of the given "Me"
        {"Me", false, false},
        {"12", false, false},
        // A given name with the program's words: those speak the program's language.
        {"Returns desk, 1 unread", false, true},
        {"Returns desk, 1 条未读", true, false},
        {"alice, 在线", true, false},
    };
    const QStringList names = {QStringLiteral("alice"), QStringLiteral("Alice Wong"), QStringLiteral("Me"),
                               QStringLiteral("Returns desk")};
    for (bool chinese : {false, true}) {
        std::unique_ptr<testsupport::InChinese> language =
            chinese ? std::make_unique<testsupport::InChinese>() : nullptr;
        for (const Shown& c : cases) {
            SCOPED_TRACE(std::string(c.text) + (chinese ? " in Chinese" : " in English"));
            const QString text = QString::fromUtf8(c.text);
            QWidget window;
            auto* column = new QVBoxLayout(&window);
            // Items: shown, hidden, and below a closed row.
            auto* items = new QTreeView;
            auto* model = new QStandardItemModel(items);
            model->appendRow(new QStandardItem(text));
            model->appendRow(new QStandardItem(text));
            auto* closed = new QStandardItem(QStringLiteral("3"));
            closed->appendRow(new QStandardItem(text));
            model->appendRow(closed);
            items->setModel(model);
            items->setHeaderHidden(true);
            items->setRowHidden(1, QModelIndex(), true);
            // Rows a delegate draws: below an open group and below a closed one.
            auto* drawn = new vorq::TreeWidget(new KeyNamingDelegate);
            auto* open = new vorq::TreeNode(vorq::TreeNode::kGroupType, QStringLiteral("1"), nullptr);
            open->appendChild(0, text, nullptr);
            auto* shut = new vorq::TreeNode(vorq::TreeNode::kGroupType, QStringLiteral("2"), nullptr);
            shut->appendChild(0, text, nullptr);
            drawn->replaceNodes({open, shut}, false);
            drawn->expand(drawn->model()->index(0, 0));
            column->addWidget(items);
            column->addWidget(drawn);
            window.show();
            const bool expected = chinese ? c.faultInChinese : c.faultInEnglish;
            const QStringList faults = testsupport::languageFaults(&window, names);
            // The item and the drawn row each name it.
            EXPECT_EQ(faults.size(), expected ? 2 : 0) << faults.join(" | ").toStdString();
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
