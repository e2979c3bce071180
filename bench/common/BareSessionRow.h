#pragma once

// The bare baselines' session row: an avatar, the name, the last message and a wait pill,
// drawn as plainly as Qt allows, in the session row's sizes.

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QString>

inline void paintBareSessionRow(QPainter* painter, const QRect& r, const QColor& background, const QString& name,
                                const QString& summary, const QString& pill)
{
    painter->fillRect(r, background);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(QColor("#D9D9D9"));
    painter->setPen(Qt::NoPen);
    painter->drawEllipse(QRect(r.left() + 12, r.top() + 12, 36, 36));
    painter->setPen(QColor("#262626"));
    painter->drawText(QRect(r.left() + 58, r.top() + 10, r.width() - 120, 18), Qt::AlignLeft | Qt::AlignVCenter, name);
    painter->setPen(QColor("#999999"));
    painter->drawText(QRect(r.left() + 58, r.top() + 32, r.width() - 70, 16), Qt::AlignLeft | Qt::AlignTop, summary);
    painter->setBrush(QColor("#F33B50"));
    painter->setPen(Qt::NoPen);
    const QRect pillRect(r.right() - 56, r.top() + 11, 44, 16);
    painter->drawRoundedRect(pillRect, 8, 8);
    painter->setPen(Qt::white);
    painter->drawText(pillRect, Qt::AlignCenter, pill);
}
