#pragma once

#include "vorq_ui_base_export.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>

namespace vorq {

class CardGroup;

// The base of every control the library or the program paints itself (a card, a cell, a
// tile, a switch): the pointer and the keyboard work it alike. It is a Tab stop, or one
// stop of its CardGroup; a reader hears a button (a check box when checkable) named by its
// accessible name; Space, and Return unless switched off, does what a click does; the
// pointer's click acts on the release inside it, or on the press where setActsOnPress
// asks for that (the keys still act as a button's do). The library's focus mark
// (FocusMark) shows where the keyboard is; a card in a scroll area scrolls into view when
// the keyboard reaches it. It paints its style-sheet background, as BaseWidget does.
class VORQ_UI_BASE_EXPORT ClickableCard : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ClickableCard(QWidget* parent = nullptr);
    ~ClickableCard() override;

    // Whether Return and Enter click it too (a button's keys; a switch keeps Return for
    // its dialog). On by default.
    void setReturnClicks(bool clicks) { m_returnClicks = clicks; }
    // The pointer's buttons whose press clicks at once (a control the design makes act on
    // the press); their release then does nothing. None by default: the left button's
    // release clicks.
    void setActsOnPress(Qt::MouseButtons buttons) { m_pressButtons = buttons; }
    CardGroup* cardGroup() const { return m_group; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    friend class CardGroup;

    bool m_returnClicks = true;
    Qt::MouseButtons m_pressButtons = Qt::NoButton;
    // The press that clicked already: its release is the pointer's own.
    bool m_pressClicked = false;
    QPointer<CardGroup> m_group;
};

// Cards the arrows walk as one Tab stop (the lines of a list, the tiles of a grid): Tab
// reaches the current card (the one last focused, else the checked one, else the first on
// the screen), and Up, Down, Left and Right move the keyboard to the nearest card that way
// on the screen, Home and End to the first and the last. Moving chooses nothing: Space or
// Return does. Owned by the caller's widget; a card belongs to one group.
class VORQ_UI_BASE_EXPORT CardGroup : public QObject
{
    Q_OBJECT
public:
    explicit CardGroup(QObject* parent);
    ~CardGroup() override;

    void add(ClickableCard* card);
    void remove(ClickableCard* card);
    QList<ClickableCard*> cards() const;
    // The card Tab reaches.
    ClickableCard* current() const;
    void setCurrent(ClickableCard* card);
    // The keyboard to the current card.
    void focusCurrent(Qt::FocusReason reason = Qt::OtherFocusReason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ClickableCard;

    // The shown, enabled cards in reading order (top to bottom, then left to right).
    QList<ClickableCard*> shown() const;
    // Where an arrow or Home/End from `from` goes; null when nowhere.
    ClickableCard* target(ClickableCard* from, int key) const;
    // Only the current card takes Tab; the others take the keyboard by the pointer and the arrows.
    void refresh();
    // Once, after the events at hand: a page that adds or lays out a thousand cards sorts
    // them once, not at each card.
    void refreshSoon();
    void refreshIfDue() const;

    QList<QPointer<ClickableCard>> m_cards;
    QPointer<ClickableCard> m_current;
    // The current card is the one the keyboard or the caller chose, not the first by default.
    bool m_chosen = false;
    bool m_refreshDue = false;
};

} // namespace vorq
