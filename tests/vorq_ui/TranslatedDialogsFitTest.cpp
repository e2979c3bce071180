// Dialogs whose texts sit in fixed widths, opened as the program opens them in both
// languages and at both densities: every text shows whole (or, where the room is fixed,
// ends in "…" with its whole form in the tool tip), nothing runs past the dialog, and the
// dialog speaks the program's language only.
#include "QuickReplyTestKit.h"
#include "WorkbenchTest.h"

#include "common/Fit.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/TestSupport.h"
#include "vorq_ui/face/SetQucikCodeWidget.h"
#include "vorq_ui/reception/quickReply/AddQuickReplyDialog.h"
#include "vorq_ui/reception/transfer/TransferReasonWidget.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/SearchFrame.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>

#include <functional>
#include <memory>
#include <string>

using namespace vorq;

namespace {

class TranslatedDialogsFitTest : public testsupport::InEachLanguage, public WorkbenchTest
{
protected:
    // The body at the case's density, in its language (the case's parameter).
    void eachDensityAndLanguage(const std::function<void(bool chinese)>& body)
    {
        testsupport::useDpiAndSkin(GetParam().dpi, QStringLiteral("geekblue"));
        body(chinese());
        testsupport::useDpiAndSkin(96, QStringLiteral("geekblue"));
    }

    // The personal phrase editor, shown, over an agent without quick-reply groups: its group
    // row names the default group in the case's language, whatever groups earlier cases left
    // on the stand-in.
    static std::unique_ptr<AddQuickReplyDialog> phraseEditor()
    {
        EXPECT_TRUE(qrkit::removeAll());
        auto dialog = std::make_unique<AddQuickReplyDialog>(QString(), true, 1, nullptr);
        dialog->show();
        testsupport::pumpFor(200);
        return dialog;
    }

    // The fit check's faults of texts (cut or too wide for their room), and the language
    // check's.
    static void expectTextsFitAndSpeakTheLanguage(QWidget* window)
    {
        QStringList faults;
        for (const QString& fault : testsupport::fitFaults(window)) {
            if (fault.contains(QLatin1String("needs")) || fault.contains(QChar(0x2026)))
                faults << fault;
        }
        faults << testsupport::languageFaults(window);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(" | ").toStdString();
    }

    // Every visible child of `window` lies within it.
    static void expectInside(QWidget* window, const QList<QWidget*>& parts)
    {
        for (QWidget* part : parts) {
            const QRect inWindow(part->mapTo(window, QPoint()), part->size());
            EXPECT_TRUE(window->rect().contains(inWindow)) << part->metaObject()->className() << " "
                                                           << part->objectName().toStdString();
        }
    }
};

// The six preset reasons show whole ("Late shipping", "Missing part", "Quick refund"),
// no longer four of them cut to "…".
TEST_P(TranslatedDialogsFitTest, TheTransferReasonsShowWhole)
{
    eachDensityAndLanguage([](bool) {
        QWidget parent;
        QPointer<TransferReasonWidget> popup = TransferReasonWidget::showReasonWidget(TransferReason(), &parent);
        ASSERT_TRUE(popup);
        popup->show();
        testsupport::pumpFor(100);
        int reasons = 0;
        QList<QWidget*> radios;
        for (QRadioButton* radio : popup->findChildren<QRadioButton*>()) {
            if (radio->toolTip().isEmpty())
                continue;
            ++reasons;
            radios << radio;
            EXPECT_EQ(radio->text(), radio->toolTip()) << radio->toolTip().toStdString();
        }
        expectInside(popup, radios);
        EXPECT_EQ(reasons, 6);
        expectTextsFitAndSpeakTheLanguage(popup);
        delete popup.data();
    });
}

// The four lines of the quick code's explanation fit the dialog's 132 pixels of room.
TEST_P(TranslatedDialogsFitTest, TheQuickCodeExplanationFitsTheDialog)
{
    eachDensityAndLanguage([](bool) {
        auto dialog = std::make_unique<SetQucikCodeWidget>(nullptr);
        dialog->show();
        testsupport::pumpFor(100);
        for (const char* name : {"descLabel1", "descLabel2", "descLabel3", "descLabel4", "titleLabel"}) {
            auto* label = dialog->findChild<QLabel*>(QLatin1String(name));
            ASSERT_NE(label, nullptr) << name;
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << name << " " << label->text().toStdString();
        }
        expectTextsFitAndSpeakTheLanguage(dialog.get());
    });
}

// The editor's group row (label, list, the new group's field with its button) ends inside
// the dialog, a longer label taking its room from the list.
TEST_P(TranslatedDialogsFitTest, ThePhraseEditorsGroupRowStaysInTheDialog)
{
    eachDensityAndLanguage([](bool) {
        const std::unique_ptr<AddQuickReplyDialog> dialog = phraseEditor();
        expectInside(dialog.get(), {dialog->groupBox(), dialog->groupField()});
        // Within the content's margins too: the row ends where the code's field ends.
        QWidget* field = dialog->groupField();
        QWidget* code = dialog->codeEdit();
        const int rowEnd = field->mapTo(dialog.get(), QPoint(field->width(), 0)).x();
        const int contentEnd = code->mapTo(dialog.get(), QPoint(code->width(), 0)).x();
        EXPECT_LE(rowEnd, contentEnd) << "the group row runs past the content's edge";
        EXPECT_GE(dialog->groupBox()->width(), DpiTool::scaleDefault(80));
        expectTextsFitAndSpeakTheLanguage(dialog.get());
    });
}

// The editor's "Import picture" tile keeps a margin around its words on both sides, as
// around its icon: the words never reach the tile's edges.
TEST_P(TranslatedDialogsFitTest, TheImportTilesWordsKeepAMarginInsideTheTile)
{
    eachDensityAndLanguage([](bool) {
        const std::unique_ptr<AddQuickReplyDialog> dialog = phraseEditor();
        auto* tile = dialog->findChild<AddPhotoWidget*>();
        ASSERT_NE(tile, nullptr);
        ASSERT_TRUE(tile->isVisible());
        QLabel* words = nullptr;
        for (QLabel* label : tile->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                words = label;
        ASSERT_NE(words, nullptr);
        const int drawn = words->fontMetrics().horizontalAdvance(words->text());
        const int left = words->mapTo(tile, QPoint(0, 0)).x() + (words->width() - drawn) / 2;
        const int margin = DpiTool::scaleDefault(8);
        EXPECT_GE(left, margin) << words->text().toStdString();
        EXPECT_LE(left + drawn, tile->width() - margin) << words->text().toStdString();
        EXPECT_GE(tile->width(), DpiTool::scaleDefault(80));
        expectInside(dialog.get(), {tile});
        expectTextsFitAndSpeakTheLanguage(dialog.get());
    });
}

INSTANTIATE_TEST_SUITE_P(Dpi, TranslatedDialogsFitTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
