// What a dialog's own loop runs under outlives the loop: deletions asked inside it wait for
// the outermost loop, other objects go as usual, and replacements can wait as well.
#include "UiTestSupport.h"
#include "vorq_ui_base/NestedLoop.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <vector>

using vorq::NestedLoop;

namespace {

// Turns the loop that runs now as far as deferred deletes posted in it go.
void flushInThisLoop()
{
    // Turning the loop does not by itself send deferred deletes posted at the same loop level;
    // asking for that event type by name does.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A page with a button that opens a dialog on the page, as a panel's button does.
struct Page
{
    // The button is a child of the page and dies with it. Copies of the struct watch the same two
    // widgets, and nothing here owns the page, so a test has to see to its deletion.
    Page() : page(new QWidget), button(new QPushButton(page)) {}
    QPointer<QWidget> page;
    QPointer<QPushButton> button;
};

class NestedLoopTest : public UiTest
{
protected:
    void TearDown() override
    {
        // Leftover deletes are sent while the base fixture is still up, since its TearDown comes
        // second.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UiTest::TearDown();
    }
};

TEST_F(NestedLoopTest, APageDeletedInsideADialogsLoopGoesAfterIt)
{
    Page shown;
    QPointer<QObject> other = new QObject;
    auto inside = std::make_shared<std::vector<bool>>();
    bool gone = false;
    {
        // The dialog is on the stack and yet a child of the page. Were the page deleted inside
        // exec, it would delete this dialog too, though it was never allocated on the heap.
        QDialog dialog(shown.page);
        // A zero timer fires once exec turns the loop, by when the NestedLoop below already holds
        // the button and, through it, the page.
        QTimer::singleShot(0, &dialog, [&dialog, shown, other, inside] {
            EXPECT_TRUE(NestedLoop::holds(shown.page));
            EXPECT_TRUE(NestedLoop::holds(shown.button));
            EXPECT_FALSE(NestedLoop::holds(other));
            shown.page->deleteLater();
            other->deleteLater();
            flushInThisLoop();
            inside->push_back(!shown.page.isNull());
            inside->push_back(!shown.button.isNull());
            inside->push_back(other.isNull());
            dialog.reject();
        });
        NestedLoop loop(shown.button);
        EXPECT_FALSE(loop.openerGone());
        dialog.exec();
        // Read while the loop object is still in scope; it is destroyed before the dialog, as it
        // was declared later.
        gone = loop.openerGone();
    }
    EXPECT_EQ(*inside, (std::vector<bool>{true, true, true})) << "the page and its button wait, the rest goes";
    EXPECT_TRUE(gone) << "the opener learns that it goes";
    EXPECT_FALSE(shown.page.isNull()) << "still there when the code that ran the loop goes on";
    EXPECT_FALSE(NestedLoop::holds(shown.page));
    flushInThisLoop();
    EXPECT_TRUE(shown.page.isNull()) << "deleted once control is back in the event loop";
}

TEST_F(NestedLoopTest, DeletionsWaitForTheOutermostLoop)
{
    Page outer;
    Page inner;
    auto seen = std::make_shared<std::vector<bool>>();
    auto outerDialog = std::make_unique<QDialog>(outer.page);
    QDialog* const outerRaw = outerDialog.get();
    // This body runs inside the outer dialog's exec, so the loop made in it is nested two deep.
    QTimer::singleShot(0, outerRaw, [outerRaw, inner, seen] {
        {
            QDialog innerDialog(inner.page);
            // Asked in one turn of the inner loop, answered in a later one.
            QTimer::singleShot(0, &innerDialog, [&innerDialog, inner] {
                inner.page->deleteLater();
                QTimer::singleShot(0, &innerDialog, [&innerDialog] { innerDialog.reject(); });
            });
            NestedLoop loop(inner.button);
            innerDialog.exec();
            seen->push_back(loop.openerGone());
        }
        // The inner loop object is gone by here but the outer one is not, so the flush has to
        // leave the page alone.
        flushInThisLoop();
        seen->push_back(!inner.page.isNull());
        outerRaw->reject();
    });
    {
        NestedLoop loop(outer.button);
        outerDialog->exec();
        seen->push_back(loop.openerGone());
    }
    outerDialog.reset();
    EXPECT_EQ(*seen, (std::vector<bool>{true, true, false}))
        << "the inner opener is told, waits for the outer loop, and the outer one is not told";
    flushInThisLoop();
    EXPECT_TRUE(inner.page.isNull());
    EXPECT_FALSE(outer.page.isNull());
    // No delete was asked for this page, so it is freed by hand, after the dialog that was its
    // child.
    delete outer.page;
}

TEST_F(NestedLoopTest, AReplacementWaitsForTheLoopsAndItsContext)
{
    auto ran = std::make_shared<std::vector<int>>();
    QObject context;
    NestedLoop::afterLoops(&context, [ran] { ran->push_back(1); });
    EXPECT_EQ(*ran, std::vector<int>{1}) << "no loop runs: at once";

    auto gone = std::make_unique<QObject>();
    {
        QDialog dialog;
        QTimer::singleShot(0, &dialog, [&dialog, &context, &gone, ran] {
            NestedLoop::afterLoops(&context, [ran] { ran->push_back(2); });
            // Its context is destroyed after the loop but before events are turned again, so 3
            // must not be recorded.
            NestedLoop::afterLoops(gone.get(), [ran] { ran->push_back(3); });
            flushInThisLoop();
            dialog.reject();
        });
        NestedLoop loop(&dialog);
        dialog.exec();
    }
    gone.reset();
    EXPECT_EQ(*ran, std::vector<int>{1}) << "nothing inside the loop nor before the event loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(*ran, (std::vector<int>{1, 2})) << "after the loop, only while the context lives";
}

} // namespace
