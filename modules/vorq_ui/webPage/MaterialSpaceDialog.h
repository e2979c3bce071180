#pragma once

#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_export.h"

#include <json/value.h>

#include <memory>
#include <string>

class WeakFlag;

namespace vorq {

class ICefWebWidget;

// The merchant's material space (stored pictures and videos) as a page of the local
// reception package, tied to one customer chat: the page's queries go to the waiter
// service and its chosen items into that chat. At most one exists; deletes itself when
// closed.
class VORQ_UI_EXPORT MaterialSpaceDialog : public OpaqueDialog
{
    Q_OBJECT
public:
    // Closes the open one, then shows a new one (not modal) for the chat.
    static MaterialSpaceDialog* showDialog(QWidget* parent, const std::string& chatId, const QString& category);
    static void closeDialog();
    // A chat id moves the open dialog to that chat; an empty one closes it.
    static void updateChatId(const std::string& chatId);
    static MaterialSpaceDialog* current();

    MaterialSpaceDialog(const QString& category, QWidget* parent);
    ~MaterialSpaceDialog() override;

    const std::string& chatId() const { return m_chatId; }
    ICefWebWidget* webWidget() const { return m_webWidget; }

    void confirmAction() override;
    void cancelAction() override;

signals:
    void sigCloseDialog();

public slots:
    void slotLoadFinished();
    // viewName: the reception view that asked; only this dialog's page is heard.
    void slotMaterialSpaceRequest(const QString& fun, const QString& data, const QString& viewName);
    void materialSpaceResponce(const Json::Value& body);

private:
    std::string m_chatId;
    std::shared_ptr<WeakFlag> m_alive;
    ICefWebWidget* m_webWidget = nullptr;
};

} // namespace vorq
