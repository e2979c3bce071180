#include "KeyboardSweepNames.h"

#include "common/Languages.h"

#include <QAccessible>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace testsupport {

namespace {

// Stops the sweep found telling a reader no name, still to be named: a window's golden name
// (its resolution and language left off) and the stop's "Class#objectName". An entry whose
// window names that stop now, or no longer shows it, is a fault: the list only shrinks.
struct NotYetNamed
{
    const char* window;
    const char* stop;
};

const NotYetNamed kNotYetNamed[] = {
    {"biz_tag_popup", "vorq::TreeWidget#"},
    {"colour_picker", "QSlider#"},
    {"colour_picker", "vorq::LineEdit#"},
    {"colour_picker", "vorq::ZavedSVCanvas#"},
    {"contacts_applications", "vorq::TreeWidget#"},
    {"counting_editors", "vorq::CountLineEdit#"},
    {"counting_editors", "vorq::TextEdit#"},
    {"date_picker", "QCalendarView#qt_calendar_calendarview"},
    {"date_picker", "QTimeEdit#"},
    {"edit_box_font_popup", "vorq::PushButton#SettingFontBold"},
    {"edit_box_tools_dialog", "vorq::TreeWidget#ToolsTree"},
    {"emoji_importer", "vorq::TreeWidget#importTree"},
    {"fun_feedback", "vorq::TextEdit#"},
    {"group_info", "QPushButton#editName"},
    {"group_info", "vorq::LineEdit#groupName"},
    {"group_info", "vorq::TreeWidget#memberPreview"},
    {"group_invite", "vorq::TreeWidget#candidateTree"},
    {"group_invite", "vorq::TreeWidget#selectedTree"},
    {"group_members", "vorq::TreeWidget#"},
    {"group_notice_edit", "QPushButton#editBtn"},
    {"group_notice_edit", "vorq::TextEdit#fieldEditor"},
    {"incoming_no_agent", "vorq::TreeWidget#"},
    {"interactive_buttons", "vorq::InteractiveButtonBase#"},
    {"interactive_buttons", "vorq::WaterZoomButton#"},
    {"invite_comments_geekblue", "vorq::TextEdit#"},
    {"leftbar_buttons", "vorq::LeftbarButton#item-120"},
    {"line_edits", "vorq::LineEdit#"},
    {"mark_popup", "vorq::PushButton#CheckMarkBtn"},
    {"mark_popup", "vorq::PushButton#MarkZavedBtn"},
    {"mention_selector", "vorq::TreeWidget#"},
    {"merge_reminder", "vorq::TreeWidget#"},
    {"merge_reminder_rows", "vorq::TreeWidget#"},
    {"modify_dialog_error", "vorq::LineEdit#ContentEdit"},
    {"order_popup", "vorq::TreeWidget#"},
    {"personal_data", "QPushButton#TagCntBtn"},
    {"personal_data", "vorq::LineEdit#AccountEdit"},
    {"personal_data", "vorq::LineEdit#NicknameEdit"},
    {"prompt_information", "QScrollArea#upgradeNotesArea"},
    {"quick_reply_editor", "vorq::TextEdit#"},
    {"quick_reply_importer", "QTableView#"},
    {"quick_reply_importer", "vorq::LineEdit#"},
    {"quick_reply_rows_thumbnails", "vorq::TreeWidget#"},
    {"search_all_results", "vorq::TreeWidget#searchResultTree"},
    {"search_join_dialog", "vorq::LineEdit#groupCodeEdit"},
    {"session_tree_compact", "vorq::TreeWidget#"},
    {"session_tree_standard", "vorq::TreeWidget#"},
    {"settings_ai", "QCheckBox#"},
    {"settings_reception", "QCheckBox#"},
    {"settings_shortcuts", "QCheckBox#"},
    {"sms_dialog", "vorq::LineEdit#"},
    {"sms_dialog", "vorq::PushButton#Expand"},
    {"tipoff_list", "vorq::TableView#"},
    {"transfer_reason_other", "vorq::LineEdit#"},
    {"transfer_reason_other", "vorq::TextEdit#"},
    {"tray_message_list", "vorq::TreeWidget#"},
    {"tree_hovered", "vorq::TreeWidget#"},
    {"waiter_popup", "vorq::TreeWidget#"},
};

bool ofWindow(const NotYetNamed& entry, const QString& window)
{
    return QRegularExpression(QStringLiteral("^%1(_zh)?(_(96|144))?(_zh)?$").arg(QLatin1String(entry.window)))
        .match(window)
        .hasMatch();
}

bool inPage(const QWidget* widget)
{
    for (const QWidget* up = widget; up; up = up->parentWidget()) {
        if (up->inherits("QWebEngineView"))
            return true;
    }
    return false;
}

} // namespace

QStringList readerNameFaults(const QString& window, const QList<QPointer<QWidget>>& stops)
{
    QStringList faults;
    QSet<const NotYetNamed*> listed;
    for (const QPointer<QWidget>& stop : stops) {
        if (!stop || inPage(stop))
            continue;
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(stop);
        const QString name = reader ? reader->text(QAccessible::Name).simplified() : QString();
        const QString selector = controlSelector(stop);
        const QString line = window + QStringLiteral(": ") + selector + QLatin1Char(' ');
        const NotYetNamed* entry = std::find_if(std::begin(kNotYetNamed), std::end(kNotYetNamed), [&](const NotYetNamed& e) {
            return selector == QLatin1String(e.stop) && ofWindow(e, window);
        });
        if (name.isEmpty() && entry != std::end(kNotYetNamed))
            listed.insert(entry);
        else if (name.isEmpty())
            faults << line + QStringLiteral("is a Tab stop that tells a reader no name");
        else if (!languageFaultsOf({name}).isEmpty())
            faults << line + QStringLiteral("is a Tab stop a reader hears in the other language: \"") + name
                          + QLatin1Char('"');
    }
    for (const NotYetNamed& entry : kNotYetNamed) {
        if (ofWindow(entry, window) && !listed.contains(&entry))
            faults << window + QStringLiteral(": the reader check's list of stops not yet named holds ") + entry.stop
                          + QStringLiteral(", which the window names now or no longer shows: take it off");
    }
    return faults;
}

} // namespace testsupport
