/*
 * Keeps a placeholder page in a panel's stack for as long as the group's flag is not 3. When
 * update answers true, the caller must choose the page to show.
 */
#include "GroupStatePage.h"

#include "vorq_ui_base/ElidedLabelEx.h"

#include <QCoreApplication>
#include <QStackedWidget>

namespace vorq {

bool GroupStatePage::update(int groupFlag)
{
    if (groupFlag == 3) {
        if (m_page) {
            m_stack->removeWidget(m_page);
            // removeWidget leaves the page alive, so it is deleted separately. Clearing the
            // pointer makes page and text answer empty at once.
            m_page->deleteLater();
            m_page = nullptr;
        }
        return true;
    }
    m_text = groupFlag == 1   ? QCoreApplication::translate("vorq::GroupStatePage", "Group does not exist")
             : groupFlag == 2 ? QCoreApplication::translate("vorq::GroupStatePage", "You are not in the group")
                              : QCoreApplication::translate("vorq::GroupStatePage", "Querying group information");
    if (!m_page) {
        m_page = new EmptyWidget(QString(), 100, QStringLiteral(":/png/base/empty.png"), m_stack);
        m_stack->addWidget(m_page);
    }
    m_page->setText(m_text);
    m_stack->setCurrentWidget(m_page);
    return false;
}

QWidget* GroupStatePage::page() const
{
    return m_page;
}

QString GroupStatePage::text() const
{
    return m_page && m_stack->currentWidget() == m_page ? m_text : QString();
}

} // namespace vorq
