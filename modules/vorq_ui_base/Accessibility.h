#pragma once

#include "vorq_ui_base_export.h"

class QAbstractButton;
class QButtonGroup;
class QString;
class QWidget;

namespace vorq {

// What screen readers and test tools see of the widget library: a button without a
// caption is named after its tooltip and has the role of what it does, and the rows of a
// TreeWidget are items with a name, a state and the row's click as their action.
class VORQ_UI_BASE_EXPORT Accessibility
{
public:
    // Once the QApplication exists, before any window; later calls change nothing. From
    // then on a password field tells the bus that text came or went, never its characters.
    static void install();
    // Tells a screen reader the text now, without moving the focus: what the agent must
    // know without looking (a customer writing, a transfer done, a refusal). The reader
    // hears a notification of the program, whatever window is open or was closed before;
    // without a reader nothing happens.
    static void announce(const QString& text);
    // The widget shows a page of the web engine: the reader reaches the page only while the
    // widget is on the screen. The engine says its page shows wherever the widget is, behind
    // another page as well. Called from the widget's constructor.
    static void holdsPage(QWidget* holder);
    // The web engine's view of a page took the keyboard, Tab, Shift+Tab or a click bringing
    // it when `pageMovesFocus`. The page's node a reader moved the focus to while the view had
    // not the keyboard yet (told then, which readers were not told) is told now, unless the
    // keyboard went elsewhere first or the way it came moves the page's focus itself.
    static void pageTookKeyboard(QWidget* view, bool pageMovesFocus);
    // Names the widget for readers by a translated text, now and again at every change of
    // the language, as its shown texts follow it: `source` as QT_TR_NOOP marks it in
    // `context`, the class whose translations hold it.
    static void nameTranslated(QWidget* widget, const char* context, const char* source);
    // The same for a button that shows only a picture: the text is its tool tip too, for
    // the pointer as for the reader.
    static void nameAndTipTranslated(QWidget* widget, const char* context, const char* source);
    // The choices of the group under the label that says what they choose: Tab lands on
    // the checked one (as Qt keeps it once the group had the keyboard), a reader hears
    // the label with each, and in a row of choices Down and Up move along it as Right and
    // Left do. Called once the choices are in the group.
    static void choiceGroup(QButtonGroup* group, QWidget* label);
    // The button opens the values of a field that shows one (its menu, a list below it): a
    // reader hears a combo box under the button's name, and whether the field must be
    // filled. A second call changes `required`.
    static void opensChoices(QAbstractButton* opener, bool required);
    // The button opens a menu or a popup by its click, Space or Return: a reader hears a
    // menu button that has a popup.
    static void opensMenu(QAbstractButton* opener);
    // The text shown is a button while `button` holds: a click, Space or Return on it opens
    // what it shows (a line of a notice, a product's name). A reader hears a button named by
    // the text (or the accessible name) and its press does what Space does; otherwise it
    // hears the text. Called before the widget is shown, and again when that changes.
    static void textButton(QWidget* widget, bool button);
};

} // namespace vorq
