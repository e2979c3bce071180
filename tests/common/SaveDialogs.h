#pragma once

// The save dialogs a case's step brings up, answered as the agent answers them.
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMetaObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

namespace testsupport {

// What the dialogs suggested, in the order they came; kept in shared state, as the timer
// that answers may outlive the case's wait. Setting `stop` ends the answering.
struct SaveDialogs
{
    QString folder;
    std::vector<QString> suggested;
    bool stop = false;
};

// Accepts every save dialog that comes up with the name it suggests: in the folder when
// one is given, else where the dialog suggests it.
inline std::shared_ptr<SaveDialogs> answerSaveDialogs(const QString& folder = QString())
{
    auto seen = std::make_shared<SaveDialogs>();
    seen->folder = folder;
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [seen, timer] {
        if (seen->stop) {
            timer->deleteLater();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        seen->suggested.push_back(dialog->selectedFiles().value(0));
        if (!seen->folder.isEmpty()) {
            const QString target = seen->folder + "/" + QFileInfo(seen->suggested.back()).fileName();
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(target);
        }
        QMetaObject::invokeMethod(dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); },
                                  Qt::QueuedConnection);
    });
    timer->start(10);
    return seen;
}

} // namespace testsupport
