#include "PromptWindow.h"

#include <QDialog>
#include <QEvent>

namespace vorq {
namespace inner {

namespace {

// Window managers do not always focus a tool window; the agent must be able to answer.
class ActivateOnShow : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            static_cast<QWidget*>(watched)->activateWindow();
        return false;
    }
};

} // namespace

void makePromptWindow(QDialog* dialog)
{
    Qt::WindowFlags flags = dialog->windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint;
    if (qgetenv("VORQ_PROMPT_BYPASS_WM") == "1")
        flags |= Qt::BypassWindowManagerHint;
    dialog->setWindowFlags(flags);
    dialog->setModal(true);
    dialog->installEventFilter(new ActivateOnShow(dialog));
}

} // namespace inner
} // namespace vorq
