#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <cstdint>
#include <memory>
#include <string>

class CoreConfig;
class QTodoTask;
class QHBoxLayout;
class QVBoxLayout;
class WeakFlag;

namespace vorq {

class IBrowserWidget;

// The "Todo" page of the main window's stack: the plug-in host's to-do board in one bare
// browser page, "todo_frame_browser". The board's requests jump to a chat, process,
// cancel (after the agent confirms) or edit a task; a changed task is told to the board.
class VORQ_UI_EXPORT TodoPanelWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    static const char kViewName[];

    explicit TodoPanelWidget(QWidget* parent = nullptr);
    ~TodoPanelWidget() override;

    void init(bool passportLogin);
    IBrowserWidget* browser() const { return m_browser; }

    // The configured to-do page, else the plug-in host's board.
    static QString pageUrl(const CoreConfig& config);
    // {"todoId": id}.
    static std::string pointParam(uint64_t todoId);

    void slotTodoPageRequest(const QString& pluginId, const QString& param);
    void slotTodoChanged(uint64_t todoId);

    void adjustForDpi() override {}

protected:
    void changeEvent(QEvent* event) override;

private:
    void initUi(bool passportLogin);
    void cancelTodo(const QTodoTask& task);
    void cancelled(uint64_t todoId, int code);

    std::shared_ptr<WeakFlag> m_alive;
    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_pageLayout = nullptr;
    IBrowserWidget* m_browser = nullptr;
};

} // namespace vorq
