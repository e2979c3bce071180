#pragma once

#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_export.h"

#include <QString>

struct CoreConfig;

namespace vorq {

class ICefWebWidget;

// The store's value-added-service page, made hidden: the page decides through the
// bridge whether the dialog shows, closes at once or closes a second later. One exists
// at a time: a new one replaces it. Deletes itself when closed.
class VORQ_UI_EXPORT VobDialog : public OpaqueDialog
{
    Q_OBJECT
public:
    // The entry kinds: after a presence switch in the reception, and the chat page.
    static constexpr char kReceptionEntry[] = "vob_recept_mall";
    static constexpr char kChatEntry[] = "vob_office_chat";
    static constexpr int kChatMallType = 100;
    // How long the page's "close later" waits; tests shorten it.
    static int closeLaterMs;

    // Null when the entry opens nothing: no core, or a reception store of another type.
    static VobDialog* showDialog(QWidget* parent, const QString& entryKind);
    static VobDialog* current();
    // Whether the reception entry opens the page for a store of this mall type.
    static bool receptionOpensFor(int mallType);
    // The page with the mall type on the production host, or the test host while the
    // pre-release address is set; empty when that is not an HTTPS page of the home domain.
    static QString pageUrl(const CoreConfig& config, int mallType);

    VobDialog(int mallType, QWidget* parent);
    ~VobDialog() override;

    ICefWebWidget* webWidget() const { return m_webWidget; }
    QString url() const { return m_url; }

    // Closes this dialog's own browser and the dialog.
    void closeDialog();
    void confirmAction() override;
    void cancelAction() override;
    void functionAction() override;

public slots:
    void slotVobStatusUpdate(const QString& pluginId, int show);

private:
    void initUi(int mallType);

    ICefWebWidget* m_webWidget = nullptr;
    QString m_url;
};

} // namespace vorq
