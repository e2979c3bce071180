#pragma once

#include "vorq_ui/webPage/LeftbarCommonPanel.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <cstdint>
#include <memory>
#include <string>

class CoreConfig;
class QTodoTask;

namespace vorq {

// The "Todo" page of the main window's stack: the plug-in host's to-do board in one bare
// browser page, "todo_frame_browser". The board's requests jump to a chat, process,
// cancel (after the agent confirms) or edit a task; a changed task is told to the board.
class VORQ_UI_EXPORT TodoPanelWidget : public LeftbarCommonPanel, public IDpiAdapter
{
    Q_OBJECT
public:
    static const char kViewName[];

    explicit TodoPanelWidget(QWidget* parent = nullptr);

    void init(bool passportLogin);

    // The configured to-do page, else the plug-in host's board.
    static QString pageUrl(const CoreConfig& config);
    // {"todoId": id}.
    static std::string pointParam(uint64_t todoId);

    void slotTodoPageRequest(const QString& pluginId, const QString& param);
    void slotTodoChanged(uint64_t todoId);

    void adjustForDpi() override {}

protected:
    void changeEvent(QEvent* event) override;
    // Leaving the board: what it changed shows in the chats.
    void hideEvent(QHideEvent* event) override;

private:
    void cancelTodo(const QTodoTask& task);
    void cancelled(uint64_t todoId, int code);
};

} // namespace vorq
