#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace uitest {

// The workbench window of one account process, as the group's manager drives it: a
// frameless window of the widget library with its title bar over a body of one colour,
// shown on the manager's "show" and hidden on its "hide".
class AccountWindow
{
public:
    // Told "shown", "hidden", "setting <code> <value>" and "event <code>" for the rest.
    using Report = std::function<void(const std::string&)>;

    AccountWindow(const QString& title, const QColor& body, const QRect& geometry);
    ~AccountWindow();

    QWidget* window() const { return m_window.get(); }
    // Joins the group of the application's name in merged mode; the window shows at
    // once when this account is the first to join.
    bool join(const std::string& pin, Report report);

private:
    std::unique_ptr<QWidget> m_window;
    std::string m_title;
};

} // namespace uitest
