// The quick-reply panel, its rows with thumbnails and the search popup with ten rows and
// its tip, as the agent sees them at 96 and 144 DPI.
#include "QuickReplyTestKit.h"

#include "common/Fit.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/PointerMode.h"
#include "vorq_ui/reception/ReceptionContainerWidget.h"
#include "vorq_ui/reception/quickReply/AddQuickReplyDialog.h"
#include "vorq_ui/reception/quickReply/QuickReplyCell.h"
#include "vorq_ui/reception/quickReply/QuickReplyDelegate.h"
#include "vorq_ui/reception/quickReply/QuickReplyImporter.h"
#include "vorq_ui/reception/quickReply/QuickReplyPanel.h"
#include "vorq_ui/reception/quickReply/QuickReplyPopup.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/InfoTipWidget.h"
#include "vorq_ui_base/LanguageManager.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCodec>

#include <algorithm>
#include <cstdlib>

using namespace vorq;

namespace {

// The macro is a string literal that joins the one after it at compile time, so the folder is
// fixed when the test is built and does not depend on the working directory.
const QString kGoldens = QStringLiteral(VORQ_UI_TESTS_DIR "/goldens");
// SetUp and TearDown both use this skin, so changing the DPI between cases never changes the
// colours the pictures are compared in.
const QString kSkin = QStringLiteral("geekblue");

// Draws quick-reply windows and compares them with stored pictures, once for each language and
// density. InEachLanguage supplies the parameter, and QuickReplyTest the surroundings that the
// qrkit calls work in. A case stores its groups and phrases first, then opens the window, waits
// for the content to arrive and hands a grab to expectPicture.
class QuickReplyGoldensTest : public testsupport::InEachLanguage, public QuickReplyTest
{
    // What a check of the language leaves out: the agent's own groups, phrases and codes, and
    // those of the file the importer reads.
    const testsupport::GivenTexts m_given{QStringList{
        QStringLiteral("Greetings"), QStringLiteral("Shipping"), QStringLiteral("Hello, how can I help you today?"),
        QStringLiteral("Goodbye and have a nice day"),
        QStringLiteral("Parcels leave within 24 hours"), QStringLiteral("With pictures"),
        QStringLiteral("A phrase with a picture, long enough to be cut at the edge"), QStringLiteral("hi"),
        QStringLiteral("Hello how can I help you"), QStringLiteral("bye"), QStringLiteral("Goodbye"),
        QStringLiteral("empty"), QStringLiteral("ship"), QStringLiteral("A group name far too long")}};

protected:
    void SetUp() override
    {
        // The base comes first. A fatal assertion inside it only leaves the base's own SetUp, so
        // the check after it is needed to stop this one as well.
        QuickReplyTest::SetUp();
        if (HasFatalFailure())
            return;
        // The density is set before a case builds its window, because the cases size their widgets
        // through DpiTool::scaleDefault.
        testsupport::useDpiAndSkin(GetParam().dpi, kSkin);
        // No focus mark on what the window focuses, whichever case pressed a key before.
        testsupport::pointerMode();
        // The sweep presses the card tab: the later cases' panels show its reminder as found.
        m_seen = seenMarks();
        // The pictures show the card tab's reminder unread, whichever earlier case of the
        // process listed the cards.
        SeenMarks unread = m_seen;
        // Only the copy is cleared. m_seen keeps the marks as they were found, which is what
        // TearDown has to write back.
        unread.cardReminder.clear();
        putBack(unread);
    }
    void TearDown() override
    {
        // Events still queued run before the marks are restored, so that a mark they change is
        // overwritten by putBack and does not reach the next case.
        testsupport::pumpFor(50);
        putBack(m_seen);
        // Back to 96, so that a case run at 144 leaves no density behind for tests that do not set
        // their own.
        testsupport::useDpiAndSkin(96, kSkin);
        QuickReplyTest::TearDown();
    }

    // Compares a picture with the stored one named after the case and its density:
    // "quick_reply_panel" at 144 DPI becomes "quick_reply_panel_144". The name gets no language
    // here. A mismatch is a non-fatal failure, so checks that follow in the same case still run.
    void expectPicture(const QString& name, const QImage& picture, QWidget* shown)
    {
        const QString full = name + QStringLiteral("_%1").arg(GetParam().dpi);
        const testsupport::GoldenResult result = testsupport::matchesGoldenImage(kGoldens, full, picture, shown);
        EXPECT_TRUE(result.matched) << full.toStdString() << ": " << result.message;
    }

private:
    // The marks as found, held from SetUp to TearDown; cases do not touch them.
    SeenMarks m_seen;
};

TEST_P(QuickReplyGoldensTest, ThePanelWithGroupsAndPhrases)
{
    const unsigned long long greetings = qrkit::addGroup(1, QStringLiteral("Greetings"));
    const unsigned long long shipping = qrkit::addGroup(1, QStringLiteral("Shipping"));
    ASSERT_EQ(qrkit::addPhrase(1, greetings, QStringLiteral("Hello, how can I help you today?"), "hi"), 1);
    // A face among the words: its name is shown in the program's language.
    ASSERT_EQ(qrkit::addPhrase(1, greetings, QStringLiteral("Thanks for waiting #E-s31")), 1);
    // A code of 22 characters, far longer than "hi" and "ship", shows how a row shares its width
    // between code and phrase.
    ASSERT_EQ(qrkit::addPhrase(1, greetings, QStringLiteral("Goodbye and have a nice day"), "a-very-long-quick-code"),
              1);
    ASSERT_EQ(qrkit::addPhrase(1, shipping, QStringLiteral("Parcels leave within 24 hours"), "ship"), 1);

    QuickReplyPanel panel;
    panel.setFixedSize(DpiTool::scaleDefault(QSize(300, 420)));
    panel.show();
    // Two is the number of groups. The four phrases are not in this count, so it tells that the
    // groups are listed, and the rows only show after the expansion below.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return panel.tree()->nodeCount() == 2; }, 10000));
    panel.tree()->expandAllNode(true);
    testsupport::pumpFor(300);
    expectPicture(QStringLiteral("quick_reply_panel"), panel.grab().toImage(), &panel);
}

TEST_P(QuickReplyGoldensTest, ThePanelInChinese)
{
    // Each case is run in both languages. The skip leaves the body at once, before anything is
    // stored, and TearDown still runs.
    if (!chinese())
        GTEST_SKIP() << "a Chinese case: the English one is the suite's other cases";
    const unsigned long long greetings = qrkit::addGroup(1, QStringLiteral("Greetings"));
    ASSERT_EQ(qrkit::addPhrase(1, greetings, QStringLiteral("Hello, how can I help you today?"), "hi"), 1);
    ASSERT_EQ(qrkit::addPhrase(1, greetings, QStringLiteral("Parcels leave within 24 hours"), "ship"), 1);

    QuickReplyPanel panel;
    panel.setFixedSize(DpiTool::scaleDefault(QSize(300, 420)));
    panel.show();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return panel.tree()->nodeCount() == 1; }, 10000));
    panel.tree()->expandAllNode(true);
    testsupport::pumpFor(300);
    // The picture and the check for untranslated texts both need the Chinese panel, so they stand
    // before the switch to English.
    expectPicture(QStringLiteral("quick_reply_panel_zh"), panel.grab().toImage(), &panel);
    const QStringList untranslated = testsupport::untranslatedTexts(&panel, {});
    EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(" | ").toStdString();

    // Switched to English at run time, the open panel follows.
    LanguageManager::Instance()->changeLanguage(LANGUAGE_ENGLISH);
    // Gives updates queued by the switch a chance to run before the texts are read again.
    testsupport::pumpFor(50);
    const QStringList chineseLeft = testsupport::chineseTexts(&panel, {});
    EXPECT_TRUE(chineseLeft.isEmpty()) << chineseLeft.join(" | ").toStdString();
}

// The card tab's reminder dot in the reception screen's narrowest quick-reply column: the
// dot's red lies inside the tab, apart from the tab's text on its right.
TEST_P(QuickReplyGoldensTest, TheCardTabsDotSitsBesideItsTextInTheNarrowestColumn)
{
    QuickReplyPanel panel;
    panel.setFixedSize(DpiTool::scaleDefault(QSize(132, 200)));
    panel.show();
    HorizontalNavBar* bar = panel.tabBar();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !bar->redDotRect().isEmpty(); }, 10000));
    QPushButton* card = nullptr;
    // The tab is found by its translated text, so the search works in either language. The
    // conditional keeps an earlier match when a later tab does not fit; card stays null if no tab
    // does.
    for (QPushButton* tab : bar->findChildren<QPushButton*>())
        card = tab->text() == QCoreApplication::translate("vorq::QuickReplyPanel", "card") ? tab : card;
    ASSERT_NE(card, nullptr);
    testsupport::pumpFor(100);
    const QImage picture = bar->grab().toImage();
    // One pixel in from the tab's corner is taken as the plain background that the text is told
    // from.
    const QColor background = picture.pixelColor(card->x() + 1, card->y() + 1);
    // Both start at values no find can leave: -1 for no text and the picture's width for no red.
    // The two assertions after the scan turn these into failures, so a blank tab cannot pass.
    int textRight = -1;
    int redLeft = picture.width();
    for (int y = card->y(); y < card->y() + card->height(); ++y) {
        // The tab's position is used directly as picture pixels, which holds while the tabs are
        // direct children of the bar and the grab has one pixel per unit.
        for (int x = card->x(); x < card->x() + card->width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Red must stand well above green and blue: (245, 74, 69) passes. Otherwise a pixel
            // counts as text if it is much darker than the background and nearly grey. On white,
            // (51, 51, 51) is text, while a pale edge of (210, 210, 210) is not, since 210 is
            // above 195.
            if (c.red() > c.green() + 60 && c.red() > c.blue() + 40)
                redLeft = std::min(redLeft, x);
            else if (c.red() < background.red() - 60 && std::abs(c.red() - c.blue()) < 40)
                textRight = std::max(textRight, x);
        }
    }
    ASSERT_GE(textRight, 0) << "the tab's text drawn";
    ASSERT_LT(redLeft, card->x() + card->width()) << "the dot drawn inside the tab";
    // Compares the dot's first column with the text's last. With a scaled gap of 2, text ending at
    // 40 and a dot from 43 pass, while a dot from 42 fails. A dot to the left of the text gives a
    // negative number and fails too.
    EXPECT_GT(redLeft - textRight, DpiTool::scaleDefault(2)) << "the dot runs into the text";
    expectPicture(QStringLiteral("quick_reply_tabs_narrow"), picture, bar);
}

// The search field's hint shows whole in the column the reception screen gives the panel
// by default and at its narrowest, 132 pixels: it read "Sear…" in English.
TEST_P(QuickReplyGoldensTest, TheSearchHintShowsWholeInTheNarrowestColumn)
{
    // A group, so that the panel shows its expand button beside the field as on the day.
    const unsigned long long greetings = qrkit::addGroup(1, QStringLiteral("Greetings"));
    ASSERT_EQ(qrkit::addPhrase(1, greetings, QStringLiteral("Hello, how can I help you today?"), "hi"), 1);
    QuickReplyPanel panel;
    panel.setFixedSize(DpiTool::scaleDefault(QSize(ReceptionContainerWidget::MinQuickReplyWidth, 420)));
    panel.show();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return panel.tree()->nodeCount() == 1; }, 10000));
    testsupport::pumpFor(100);
    // The whole hint on hover is no excuse here: the field shows it whole at this width.
    for (QWidget* widget : panel.findChild<SearchFrame*>()->findChildren<QWidget*>())
        widget->setToolTip(QString());
    // findChildren does not return the frame itself, so its own tip is cleared separately.
    panel.findChild<SearchFrame*>()->setToolTip(QString());
    QStringList cut;
    // The whole panel is examined, but only faults about a placeholder count here; others are left
    // out of this case's verdict.
    for (const QString& fault : testsupport::fitFaults(&panel))
        if (fault.contains(QLatin1String("placeholder")))
            cut << fault;
    EXPECT_TRUE(cut.isEmpty()) << cut.join(" | ").toStdString();
}

TEST_P(QuickReplyGoldensTest, PhraseRowsWithThumbnails)
{
    QTemporaryDir folder;
    QStringList paths;
    // One wide, one tall and one square, so that the thumbnails show how each shape is fitted.
    const QSize sizes[] = {QSize(60, 30), QSize(30, 60), QSize(40, 40)};
    for (int i = 0; i < 3; ++i) {
        QImage image(sizes[i], QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 110, 160, 220));
        // Marks the top left quarter, 30 by 15 in the first image, which makes cropping or
        // stretching visible. The painter is a temporary that ends with the statement, so the
        // image is free to be saved.
        QPainter(&image).fillRect(QRect(QPoint(0, 0), sizes[i] / 2), Qt::darkBlue);
        paths << folder.filePath(QStringLiteral("p%1.png").arg(i));
        ASSERT_TRUE(image.save(paths.last()));
    }
    // The cache is shared by the whole process; emptying it makes this case read its own files at
    // its own density.
    QRPictureCache::instance().clear();
    auto* delegate = new QuickReplyDelegate(nullptr, false, true);
    TreeWidget tree(delegate);
    // Named as the quick-reply panel names its list.
    Accessibility::nameTranslated(&tree, "vorq::QuickReplyPanel", QT_TR_NOOP("Quick replies"));
    tree.setFixedSize(DpiTool::scaleDefault(QSize(300, 186)));
    QTeamInfo group;
    group.teamType = 1;
    group.numericID = 1;
    group.teamName = QStringLiteral("With pictures");
    TreeNode* node = QuickReplyDelegate::newGroupNode(group);
    // Three pictures read, one that does not read, one whose download still runs.
    for (int i = 0; i < 5; ++i) {
        QQuickReplyPhrase phrase;
        phrase.qrType = 1;
        phrase.groupID = 1;
        phrase.phraseID = 10 + i;
        phrase.quickCode = i % 2 ? QStringLiteral("pic") : QString();
        phrase.content = QStringLiteral("A phrase with a picture, long enough to be cut at the edge %1").arg(i);
        phrase.url = QStringLiteral("https://img.example/%1.png").arg(i);
        // Rows 0 to 2 get files that exist. Row 3 names a file that was never written yet is
        // marked as cached below, so its reading fails. Row 4 has no local file and is marked as
        // downloading.
        phrase.localName = i < 3 ? paths.at(i) : i == 3 ? folder.filePath("missing.png") : QString();
        phrase.imageState = i == 4 ? QQuickReplyPhrase::ImageDownloading : QQuickReplyPhrase::ImageCached;
        delegate->appendPhraseNode(node, phrase);
    }
    // The group goes into the tree with its five phrases already attached.
    tree.replaceNodes({node}, false);
    tree.expandAllNode(true);
    tree.show();
    tree.grab();
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            tree.grab();
            // Asks for the last good picture at the scaled size of 20, and painting is repeated on
            // each try. Only this one is awaited; the pause afterwards leaves time for the rest to
            // settle.
            return QRPictureCache::instance().picture(paths.at(2), DpiTool::scaleDefault(20))->state == 1;
        },
        5000));
    testsupport::pumpFor(200);
    expectPicture(QStringLiteral("quick_reply_rows_thumbnails"), tree.grab().toImage(), &tree);
}

TEST_P(QuickReplyGoldensTest, ThePopupWithTenRowsAndTheTip)
{
    // The agent's own phrases, written in the agent's language, a face's code among them.
    const unsigned long long group = qrkit::addGroup(1, chinese() ? QStringLiteral("回复") : QStringLiteral("Answers"));
    // The codes run from gq-1 to gq-10, so the search for "gq" below matches all ten.
    for (int i = 1; i <= 10; ++i)
        ASSERT_EQ(qrkit::addPhrase(1, group,
                                   (chinese() ? QStringLiteral("第%1条回复 #E-s31") : QStringLiteral("Answer number %1 #E-s31"))
                                       .arg(i),
                                   QStringLiteral("gq-%1").arg(i)),
                  1);
    qrkit::stored(1);
    QuickReplyPopup popup(QPoint(0, 0), QString());
    popup.search(QPoint(0, 0), 1000, false, QStringLiteral("gq"));
    // Visibility alone is not enough: a popup grabbed before its tenth row would give a different
    // picture.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return popup.isVisible() && popup.tree()->nodeCount() == 10; }, 10000));
    testsupport::pumpFor(300);
    expectPicture(QStringLiteral("quick_reply_popup"), popup.grab().toImage(), &popup);
}

TEST_P(QuickReplyGoldensTest, TheEditorWithAnImage)
{
    const unsigned long long group = qrkit::addGroup(1, QStringLiteral("Greetings"));
    ASSERT_NE(group, 0u);
    QTemporaryDir folder;
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(QColor("#7FB3D5"));
    QPainter(&image).fillRect(QRect(20, 20, 50, 40), QColor("#1F57C8"));
    const QString path = folder.filePath("photo.png");
    ASSERT_TRUE(image.save(path));
    // The chooser is shared by all editors and has to be set before slotAddPhoto, which then gets
    // this path without a file window opening. The path is captured by value.
    AddQuickReplyDialog::setFileChooser([path](QWidget*) { return path; });
    {
        // The inner block ends the editor before the chooser is reset and before the temporary
        // folder is removed.
        AddQuickReplyDialog editor(QCoreApplication::translate("vorq::QuickReplyPanel", "quick reply settings"),
                                   true, 1);
        QQuickReplyPhrase phrase;
        phrase.qrType = 1;
        phrase.content = QStringLiteral("Hello, how can I help you today?");
        phrase.quickCode = QStringLiteral("hi");
        editor.setCurQuickReplyPhrase(phrase);
        editor.show();
        // The phrase names no group, so the editor fills the box itself once the groups arrive; a
        // grab before that would show it without the name.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return editor.groupBox()->getCurText() == "Greetings"; }, 10000));
        editor.slotAddPhoto();
        testsupport::pumpFor(300);
        expectPicture(QStringLiteral("quick_reply_editor"), editor.grab().toImage(), &editor);
    }
    AddQuickReplyDialog::setFileChooser({});
}

TEST_P(QuickReplyGoldensTest, TheImporterWithFailedRows)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("replies.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written as GBK bytes, not UTF-8. After the header come a full row, two identical rows
    // without a picture column, a row with an empty phrase, and one whose group name has 25
    // characters.
    file.write(QTextCodec::codecForName("GBK")->fromUnicode(QString::fromUtf8(
        "快捷短语编码,快捷短语,快捷短语分组,快捷短语图片\n"
        "hi,Hello how can I help you,Greetings,https://img10.zorvanimg.com/a.png\n"
        "bye,Goodbye,Greetings\n"
        "bye,Goodbye,Greetings\n"
        "empty,,Shipping\n"
        "ship,Parcels leave within 24 hours,A group name far too long\n")));
    // Closing writes out what is still buffered, so the importer reads the whole file.
    file.close();
    QuickReplyImporter importer(1, false, nullptr);
    importer.show();
    // Reads by the real path. The path field is overwritten only afterwards, for the picture's
    // sake, so this order has to stay.
    importer.readFile(path);
    // The temporary folder's name differs in every run.
    importer.findChild<LineEdit*>()->setText(QStringLiteral("/home/agent/replies.csv"));
    testsupport::pumpFor(300);
    expectPicture(QStringLiteral("quick_reply_importer"), importer.grab().toImage(), &importer);
}

// Runs each TEST_P of the fixture once per golden case, so a new one needs no entry here.
INSTANTIATE_TEST_SUITE_P(Dpi, QuickReplyGoldensTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
