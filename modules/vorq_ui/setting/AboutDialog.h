#pragma once

#include "vorq_ui_base/DialogBase.h"

class QVBoxLayout;

namespace vorq {

class BaseWidget;

// The modeless "about" window: versions, build, rights notice, the home page and the user
// agreement, the update check and the feature introduction. At most one is open.
class AboutDialog : public DialogFrame
{
    Q_OBJECT
public:
    // Closes the open one and opens a new one over the parent.
    static void showDialog(QWidget* parent);
    static AboutDialog* openDialog();
    // The version line: application, reception and chat-dialog page packages.
    static QString versionText();
    // The commit the program was built from and its date.
    static QString buildText();

    ~AboutDialog() override;

public slots:
    void slotCloseClicked();
    void slotCheckUpdate();
    void slotCancelCheckUpdate();
    void slotFuncIntroduce();

private:
    explicit AboutDialog(QWidget* parent);

    QVBoxLayout* contentLayout = nullptr;
    BaseWidget* bodyWidget = nullptr;
};

} // namespace vorq
