#pragma once

#include "vorq_cef_business_export.h"

#include <QObject>

namespace vorq {

// What the desktop side sends the reception page.
class VORQ_CEF_BUSINESS_EXPORT ReceptResponse : public QObject
{
    Q_OBJECT
public:
    ReceptResponse();
    ~ReceptResponse() override;

signals:
    // The customer is typing.
    void SigReceptShowKeyTyping();
};

// What the desktop side sends the history page.
class VORQ_CEF_BUSINESS_EXPORT HistoryResponse
{
public:
    HistoryResponse();
    ~HistoryResponse();
};

// What the desktop side sends the notice page.
class VORQ_CEF_BUSINESS_EXPORT NoticeResponse
{
public:
    NoticeResponse();
    ~NoticeResponse();
};

} // namespace vorq
