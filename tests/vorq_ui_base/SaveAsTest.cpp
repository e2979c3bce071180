#include "UiTestSupport.h"
#include "vorq_ui_base/UiUtils.h"

#include "common/TestSupport.h"
#include "common/Toasts.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using testsupport::toastTexts;
using vorq::UiUtils;

namespace {

// Answers the modal dialogs that come up while a save runs: the save dialog by the
// script, a question whether to replace a file with yes. What the save dialog showed is
// kept in shared state, as the timer may outlive the test's wait.
struct DialogScript
{
    std::function<void(QFileDialog*)> onSaveDialog;
    QString suggested;
};

std::shared_ptr<DialogScript> answerDialogs(std::function<void(QFileDialog*)> onSaveDialog)
{
    auto script = std::make_shared<DialogScript>();
    script->onSaveDialog = std::move(onSaveDialog);
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [script, timer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && script->onSaveDialog) {
            script->suggested = dialog->selectedFiles().value(0);
            auto act = std::move(script->onSaveDialog);
            script->onSaveDialog = nullptr;
            // Not from this timeout: a question the dialog asks runs its own loop, in which
            // this timer must fire again to answer it.
            QMetaObject::invokeMethod(dialog, [act, dialog] { act(dialog); }, Qt::QueuedConnection);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->button(QMessageBox::Yes)->click();
        } else if (!modal && !script->onSaveDialog) {
            timer->deleteLater();
        }
    });
    timer->start(5);
    return script;
}

std::function<void(QFileDialog*)> choose(const QString& path)
{
    return [path](QFileDialog* dialog) {
        // As typed by the user: the dialog takes a whole path from its name field at once,
        // while selecting one waits for its folder to load.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(path);
        static_cast<QDialog*>(dialog)->accept(); // the file dialog's own checks run
    };
}

void write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

class SaveAsTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_source = m_dir.filePath("report.txt");
        write(m_source, "the report");
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QString m_source;
};

TEST_F(SaveAsTest, CancellingSavesNothingAndSaysNothing)
{
    answerDialogs([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(UiUtils::saveAs(m_source, nullptr));
    EXPECT_TRUE(visibleToasts().isEmpty());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"report.txt"});
}

TEST_F(SaveAsTest, TheSourceItselfIsLeftAsItIs)
{
    answerDialogs(choose(m_source));
    EXPECT_TRUE(UiUtils::saveAs(m_source, nullptr));
    EXPECT_EQ(fileBytes(m_source), "the report");
    EXPECT_TRUE(visibleToasts().isEmpty());
}

TEST_F(SaveAsTest, ACopyReplacesAnExistingTargetInOneStep)
{
    QDir().mkpath(path("out"));
    write(path("out/old.txt"), "older and longer content");
    answerDialogs(choose(path("out/old.txt")));
    EXPECT_TRUE(UiUtils::saveAs(m_source, nullptr));
    EXPECT_EQ(fileBytes(path("out/old.txt")), "the report");
    // Nothing is left beside it.
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files | QDir::Hidden), QStringList{"old.txt"});
    EXPECT_EQ(fileBytes(m_source), "the report");
}

TEST_F(SaveAsTest, AFailedCopyShowsAToastAndKeepsTheTarget)
{
    // Root may write anywhere: a target below a plain file cannot be made by anyone.
    write(path("plain"), "a file, not a folder");
    answerDialogs(choose(path("plain/copy.txt")));
    EXPECT_FALSE(UiUtils::saveAs(m_source, nullptr));
    EXPECT_EQ(toastTexts().value(0), "The file could not be saved");
    EXPECT_EQ(fileBytes(path("plain")), "a file, not a folder");
}

TEST_F(SaveAsTest, AnExistingTargetSurvivesACopyThatFails)
{
    write(path("kept.txt"), "kept");
    const QString gone = path("gone.txt"); // the source went away before the copy
    answerDialogs(choose(path("kept.txt")));
    EXPECT_FALSE(UiUtils::saveAs(gone, nullptr));
    EXPECT_EQ(fileBytes(path("kept.txt")), "kept");
    EXPECT_EQ(toastTexts().value(0), "The file could not be saved");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"kept.txt", "report.txt"}));
}

TEST_F(SaveAsTest, TheNextDialogSuggestsTheFolderConfirmedLast)
{
    QDir().mkpath(path("chosen"));
    answerDialogs(choose(path("chosen/first.txt")));
    EXPECT_EQ(UiUtils::saveFilePath(m_source, nullptr), path("chosen/first.txt"));

    const auto script = answerDialogs([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(UiUtils::saveFilePath(path("picture.png"), nullptr), QString());
    EXPECT_EQ(script->suggested, path("chosen/picture.png"));
}

} // namespace
