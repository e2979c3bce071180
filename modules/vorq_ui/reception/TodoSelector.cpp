#include "TodoSelector.h"

#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/NestedLoop.h"

#include <QMouseEvent>
#include <QTimer>

namespace vorq {

TodoSelector::TodoSelector(QWidget* parent)
    : SelectorField(parent)
    , m_alive(std::make_shared<WeakFlag>())
{
}

TodoSelector::~TodoSelector()
{
    qDeleteAll(m_types);
}

void TodoSelector::queryTodoTypes(int scene)
{
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->queryTodoTypes(scene, [this, alive](int, const QVector<QTodoType*>& types) {
        // The types are ours on every path; a failure delivers what the service kept.
        if (alive.expired()) {
            qDeleteAll(types);
            return;
        }
        replaceTypes(types);
        m_typesCame = true;
        if (m_openWhenTheyCome) {
            m_openWhenTheyCome = false;
            // Out of the service's answer: the menu runs a loop of its own.
            if (isVisible())
                QTimer::singleShot(0, this, [this] { open(); });
        }
    });
}

void TodoSelector::replaceTypes(const QVector<QTodoType*>& types)
{
    qDeleteAll(m_types);
    m_types = types;
}

void TodoSelector::setCurrentType(const QString& name, const QString& code, const QString& processTemplate)
{
    m_current.name = name;
    m_current.typeCode = code;
    m_current.processTemplate = processTemplate;
    setValueText(name);
    update();
}

void TodoSelector::slotSelectChanged(const QTodoType& info)
{
    VORQCore::cvPoint("todolist_board_click", std::string(), std::string());
    m_current = info;
    setValueText(info.name);
    update();
}

void TodoSelector::open()
{
    // Opened before the scene's types came (the editor asks for them as it opens): the
    // menu opens with them instead of empty.
    if (!m_typesCame) {
        m_openWhenTheyCome = true;
        return;
    }
    auto* menu = new Menu(200, 12);
    for (const QTodoType* type : qAsConst(m_types)) {
        if (!type)
            continue;
        if (type->children.empty()) {
            const QTodoType leaf = *type;
            menu->setAction(type->name, [this, leaf](bool) { slotSelectChanged(leaf); });
            continue;
        }
        // A group is not a type of its own: only its leaves are offered.
        auto* group = new Menu(type->name, 12, menu);
        for (const QTodoType& child : type->children) {
            const QTodoType leaf = child;
            group->setAction(child.name, [this, leaf](bool) { slotSelectChanged(leaf); });
        }
        menu->addMenu(group);
    }
    const QPoint at = mapToGlobal(QPoint(0, 0)) + QPoint(-DpiTool::scaleDefault(4), height());
    NestedLoop loop(this);
    menu->exec(at);
    menu->deleteLater();
}

} // namespace vorq
