/*
 * Builds the feedback page's address from the core configuration, checks it against the web
 * dialogs' address policy and loads it in a web widget hosted by the dialog. showDialog puts the
 * new dialog into a shared single-dialog holder, and the destructor asks that holder before giving
 * up the view name. An address that fails the check comes back as an empty string, which the
 * constructor turns into the refusal.
 */
#include "FeedBackDialog.h"

#include "CommonWebDialog.h"
#include "vorq_base/Logger.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/SingleDialog.h"

#include <QCoreApplication>
#include <QUrl>
#include <QUrlQuery>

namespace vorq {

namespace {

const char kFeedbackView[] = "feedback_frame_browser";
// A page's context, not a document: longer ones are not put into the address.
const int kMaxParamChars = 2048;

using OpenFeedback = SingleDialog<FeedBackDialog>;

} // namespace

FeedBackDialog* FeedBackDialog::showDialog(QWidget* parent, const QString& param)
{
    // Closing a delete-on-close dialog deletes it later, from the event loop, so the old
    // destructor can run after the new dialog is held below.
    if (FeedBackDialog* open = OpenFeedback::current())
        open->close();
    auto* dialog = new FeedBackDialog(parent, param);
    OpenFeedback::hold(dialog);
    dialog->setFixedSize(DpiTool::scaleDefault(QSize(860, 800)));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

FeedBackDialog* FeedBackDialog::current()
{
    return OpenFeedback::current();
}

QString FeedBackDialog::pageUrl(const CoreConfig& config, const QString& param)
{
    // The configured path and query are replaced: an address ending in "/form?a=1" ends in
    // "/?dsCode=..." instead. Scheme, host and port stay.
    QUrl url(QString::fromStdString(config.feedbackUrl), QUrl::StrictMode);
    url.setPath(QStringLiteral("/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("dsCode"), QString::fromStdString(config.feedbackCode));
    query.addQueryItem(QStringLiteral("loginType"), QStringLiteral("3"));
    query.addQueryItem(QStringLiteral("client"), QStringLiteral("kiv_tallo_workbench"));
    query.addQueryItem(QStringLiteral("clientVersion"), QCoreApplication::applicationVersion());
    // 2048 characters still pass; at 2049 the parameter is left out and the page opens without it.
    if (param.size() > kMaxParamChars)
        LOG_WARN("feedback parameter of " << param.size() << " characters dropped");
    else if (!param.isEmpty())
        query.addQueryItem(QStringLiteral("param"), param);
    url.setQuery(query);
    const QString text = url.toString(QUrl::FullyEncoded);
    return CommonWebDialog::isAllowedUrl(text) ? text : QString();
}

FeedBackDialog::FeedBackDialog(QWidget* parent, const QString& param)
    : OpaqueDialog(false, parent, false)
{
    setTitleName(tr("feedback"), 14);
    m_webWidget = CommonWebDialog::hostPage(this, QLatin1String(kFeedbackView), 1);
    auto core = VORQCore::shareInstance();
    // Without a core there is no configuration, so the address stays empty and the refusal below
    // applies.
    m_url = core ? pageUrl(core->getCoreConfig(), param) : QString();
    if (m_url.isEmpty()) {
        LOG_WARN("feedback page refused: the configured service is not a workbench page");
        CommonWebDialog::refusePage(m_webWidget);
    } else if (m_webWidget) {
        m_webWidget->LoadUrl(m_url, QLatin1String(kFeedbackView), false);
    }
    setFixedSize(DpiTool::scaleDefault(QSize(860, 800)));
}

FeedBackDialog::~FeedBackDialog()
{
    // A newer dialog keeps the name: it registered after this one.
    if (OpenFeedback::leave(this))
        CommonWebDialog::releasePage(QLatin1String(kFeedbackView), m_webWidget);
}

void FeedBackDialog::confirmAction() {}

void FeedBackDialog::functionAction()
{
    if (m_webWidget)
        m_webWidget->Reload();
}

} // namespace vorq
