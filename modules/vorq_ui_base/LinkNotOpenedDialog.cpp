#include "LinkNotOpenedDialog.h"

#include "DpiTool.h"
#include "Label.h"
#include "LineEdit.h"
#include "UiUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QVBoxLayout>

namespace vorq {

LinkNotOpenedDialog* LinkNotOpenedDialog::tell(const QUrl& url)
{
    auto* dialog = new LinkNotOpenedDialog(url, QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

LinkNotOpenedDialog::LinkNotOpenedDialog(const QUrl& url, QWidget* parent)
    : DialogBase(false, parent, true)
    , m_url(url)
{
    setObjectName(QStringLiteral("LinkNotOpenedDialog"));
    setTitleName(tr("Link not opened"), 14);
    auto* column = new QVBoxLayout;
    const int margin = DpiTool::scaleDefault(16);
    column->setContentsMargins(margin, DpiTool::scaleDefault(12), margin, DpiTool::scaleDefault(12));
    column->setSpacing(DpiTool::scaleDefault(8));
    auto* words = new Label(this);
    words->setObjectName(QStringLiteral("LinkNotOpenedText"));
    words->setFont(UiUtils::getDefaultFont(14, 50));
    words->setTextFormat(Qt::PlainText);
    words->setWordWrap(true);
    words->setText(tr("No web browser opened the link. Copy it and open it in a browser:"));
    column->addWidget(words);
    // The address as it went out, whole: selectable and copied by the button.
    m_link = new LineEdit(this);
    m_link->setObjectName(QStringLiteral("LinkNotOpenedLink"));
    m_link->setReadOnly(true);
    m_link->setText(url.toString(QUrl::FullyEncoded));
    m_link->setAccessibleName(tr("Link"));
    // The keyboard is on the link as the dialog opens: Return copies it, as the button does.
    connect(m_link, &QLineEdit::returnPressed, this, &LinkNotOpenedDialog::confirmAction);
    column->addWidget(m_link);
    column->addStretch();
    addContentLayout(column);
    addBottomBar(ConfirmCancelButtons, false);
    setBottomBtnTxt(tr("Close"), tr("Copy link"));
    setBottomBtnWidth(DpiTool::scaleDefault(72), DpiTool::scaleDefault(96));
    setFixedSize(DpiTool::scaleDefault(QSize(420, 200)));
    // Selected whole from its end back to its start, which stays in sight.
    const int length = m_link->text().size();
    m_link->setSelection(length, -length);
    m_link->setFocus();
}

QString LinkNotOpenedDialog::link() const
{
    return m_link->text();
}

void LinkNotOpenedDialog::confirmAction()
{
    QApplication::clipboard()->setText(link());
    close();
}

} // namespace vorq
