#pragma once

#include <QWidget>

class QButtonGroup;
class QPushButton;
class ScreenShotContext;

// The row of buttons under a finished selection: six tools, undo, save, cancel, done.
class ParvuScreenShotToolBarWidget : public QWidget
{
    Q_OBJECT

public:
    ParvuScreenShotToolBarWidget(ScreenShotContext* context, QWidget* parent);

    QPushButton* button(const QString& objectName) const;

public Q_SLOTS:
    void SlotToolButtonClicked(int id);
    void SlotDone();
    void SlotCancel();
    void SlotSave();
    void SlotUndo();
    void SlotUndoStautsChanged(bool enable);

private:
    ScreenShotContext* m_context;
    QButtonGroup* m_group;
    QPushButton* m_undoButton = nullptr;
};
