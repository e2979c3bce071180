/*
 * Builds the row of tool and action buttons and turns each click into a call on the shared
 * ScreenShotContext. Tool buttons form an exclusive group whose ids go straight to the tool box,
 * while undo, save, cancel and done go to the generator. The bar keeps no drawing state of its
 * own: whether undo is available is pushed in through SlotUndoStautsChanged. Closing the capture
 * is not done here either; ZorvanScreenShot::shot connects the generator's signals to the dialog.
 */
#include "ParvuScreenShotToolBarWidget.h"

#include "ScreenShotContext.h"
#include "ScreenShotStyle.h"
#include "ZorvanScreenShotDrawer.h"
#include "ZorvanScreenShotGenerator.h"

#include "vorq_ui_base/DpiTool.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>

using vorq::DpiTool;

ParvuScreenShotToolBarWidget::ParvuScreenShotToolBarWidget(ScreenShotContext* context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("ParvuScreenShotToolBarWidget"));
    setWindowTitle(QStringLiteral("ParvuScreenShotToolBarWidget"));
    resize(375, 32);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("backgroundFrame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    layout->addWidget(frame);
    auto* row = new QHBoxLayout(frame);
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    // The bar is 338 wide: 16 between eleven controls would push Done out of it.
    row->setContentsMargins(DpiTool::scaleDefault(16), 0, DpiTool::scaleDefault(16), 0);
    // Unscaled, ten buttons of 18 and a line of 1 take 181, ten gaps of 12 take 120 and the
    // margins 32, which makes 333. Gaps of 16 would make it 373.
    row->setSpacing(DpiTool::scaleDefault(12));

    const int side = DpiTool::scaleDefault(18);
    // Each call appends to the row, so the order of the calls is the order on screen from left to
    // right. The object name is also the key that button() searches by.
    auto makeButton = [&](const char* name, const QString& tip, bool checkable) {
        auto* button = new QPushButton(frame);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(tip);
        button->setCheckable(checkable);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Tab stops, so the tools, Save, Cancel and Done work by keys as by the pointer;
        // Return and Escape stay the capture's own (a push button outside a dialog lets
        // Return through).
        button->setFocusPolicy(Qt::TabFocus);
        button->setFixedSize(side, side);
        row->addWidget(button);
        return button;
    };
    // QT_TR_NOOP only marks the tips for translation; the loop below translates them with tr().
    // The id is the value the tool box receives on a click, so a new tool needs a row here and a
    // type that setToolType understands.
    const struct
    {
        const char* name;
        const char* tip;
        int id;
    } tools[] = {{"rectangleButton", QT_TR_NOOP("Rectangle"), ParvuSS::Rectangle},
                 {"ellipseButton", QT_TR_NOOP("Ellipse"), ParvuSS::Ellipse},
                 {"arrowButton", QT_TR_NOOP("Arrow"), ParvuSS::Arrow},
                 {"penButton", QT_TR_NOOP("Pen"), ParvuSS::Pen},
                 {"mosaicButton", QT_TR_NOOP("Mosaic"), ParvuSS::Mosaic},
                 {"textButton", QT_TR_NOOP("Text"), ParvuSS::Text}};
    for (const auto& tool : tools)
        m_group->addButton(makeButton(tool.name, tr(tool.tip), true), tool.id);
    // Checking one tool unchecks the previous one. None is checked at the start, and once one is,
    // a click cannot leave the group without a checked tool.
    m_group->setExclusive(true);

    auto* line = new QFrame(frame);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedSize(DpiTool::scaleDefault(1), side);
    row->addWidget(line);

    m_undoButton = makeButton("undoButton", tr("Undo (Ctrl+Z)"), false);
    // Starts disabled, as there is nothing to undo until SlotUndoStautsChanged says so.
    m_undoButton->setEnabled(false);
    m_undoButton->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Z));
    m_undoButton->setAutoRepeat(false);
    QPushButton* save = makeButton("saveButton", tr("Save"), false);
    QPushButton* cancel = makeButton("cancelButton", tr("Cancel"), false);
    QPushButton* done = makeButton("doneButton", tr("Done"), false);

    // Loaded after the children have their object names, so selectors by name find them.
    const QString sheet = loadScreenShotStyleSheet(QStringLiteral(":/Resources/toolbar.css"));
    if (!sheet.isEmpty())
        setStyleSheet(sheet);

    // The group reports the id given to addButton, so one slot serves all the tools.
    connect(m_group, &QButtonGroup::idClicked, this,
            &ParvuScreenShotToolBarWidget::SlotToolButtonClicked);
    connect(done, &QPushButton::clicked, this, &ParvuScreenShotToolBarWidget::SlotDone);
    connect(cancel, &QPushButton::clicked, this, &ParvuScreenShotToolBarWidget::SlotCancel);
    connect(save, &QPushButton::clicked, this, &ParvuScreenShotToolBarWidget::SlotSave);
    connect(m_undoButton, &QPushButton::clicked, this, &ParvuScreenShotToolBarWidget::SlotUndo);
}

QPushButton* ParvuScreenShotToolBarWidget::button(const QString& objectName) const
{
    // The search is recursive, which it has to be: the buttons are children of the background
    // frame, not of the bar. An unknown name gives null.
    return findChild<QPushButton*>(objectName);
}

void ParvuScreenShotToolBarWidget::SlotToolButtonClicked(int id)
{
    m_context->toolBox()->setToolType(id);
}

void ParvuScreenShotToolBarWidget::SlotDone()
{
    m_context->generator()->generateToClipboard();
}

void ParvuScreenShotToolBarWidget::SlotCancel()
{
    // Cancelling emits the generator's own failure signal. shot() connects that to the dialog's
    // reject, so a cancelled capture ends with code 0, just like a failed one.
    Q_EMIT m_context->generator()->SigGenerateFailed();
}

void ParvuScreenShotToolBarWidget::SlotSave()
{
    // Passes the bar's parent, not the bar itself, as the widget for saving.
    m_context->generator()->saveToFile(parentWidget());
}

void ParvuScreenShotToolBarWidget::SlotUndo()
{
    m_context->generator()->undo();
}

void ParvuScreenShotToolBarWidget::SlotUndoStautsChanged(bool enable)
{
    // Disabling the button also silences its Ctrl+Z shortcut.
    m_undoButton->setEnabled(enable);
}
