#pragma once

#include "selector/SelectorField.h"

#include "vorq_core/WaiterToolTypes.h"

#include <QVector>

#include <memory>

class WeakFlag;

namespace vorq {

// The "To-do" field of the to-do editor: the chosen type's name; a click opens the
// types of the editor's scene, groups as submenus of their leaves (two levels at most).
class VORQ_UI_EXPORT TodoSelector : public SelectorField
{
    Q_OBJECT
public:
    explicit TodoSelector(QWidget* parent = nullptr);
    ~TodoSelector() override;

    // Asks the server for the scene's types; the answer replaces the menu's entries.
    void queryTodoTypes(int scene);
    void setCurrentType(const QString& name, const QString& code, const QString& processTemplate);
    bool hasCurrentType() const { return !m_current.name.isEmpty(); }
    QTodoType currentType() const { return m_current; }
    // What the menu offers: the last answer's types, groups holding their leaves.
    const QVector<QTodoType*>& todoTypes() const { return m_types; }

public slots:
    void slotSelectChanged(const QTodoType& info);

protected:
    void open() override;

private:
    void replaceTypes(const QVector<QTodoType*>& types);

    std::shared_ptr<WeakFlag> m_alive;
    QVector<QTodoType*> m_types; // owned
    QTodoType m_current;
    bool m_typesCame = false;
    bool m_openWhenTheyCome = false;
};

} // namespace vorq
