// The quick replies of a type written to a GBK comma-separated file, and the groups
// the caller read from such a file imported one at a time: on the server first, then
// in waiter.db.
#include "QRProcessor.h"

#include "QRHttp.h"
#include "WaiterStorage.h"

#include "vorq_base/CsvData.h"
#include "vorq_base/CsvWriter.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"

#include <QTextCodec>

namespace waiter {

namespace {

const int kOverLimit = 213;
const int kPersonalGroupLimit = 100;
const int kTeamGroupLimit = 200;
const int kPhrasesPerGroup = 100;

QString text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

} // namespace

void QRProcessor::postResult(int code, const std::string& message, const CodeTextCallback& callback)
{
    if (callback)
        MainQueue::asyncDispatch([callback, code, message] { callback(code, message); });
}

void QRProcessor::exportQuickReply(int qrType, const std::string& path, std::function<void(int code, int lost)> callback)
{
    csv::StringData data;
    data.addRow(QStringList{QStringLiteral("快捷短语编码"), QStringLiteral("快捷短语"), QStringLiteral("快捷短语分组"),
                            QStringLiteral("快捷短语图片")});
    std::vector<QRGroup> groups;
    if (m_storage)
        m_storage->groups(qrType, groups);
    for (const QRGroup& group : groups) {
        std::vector<QRPhrase> phrases;
        m_storage->phrases(qrType, group.groupID, phrases);
        for (const QRPhrase& phrase : phrases) {
            // A line break in a phrase is one line feed in the file.
            QString content = text(phrase.content);
            content.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            QStringList row{text(phrase.quickCode), content, text(group.groupName), text(phrase.url)};
            for (QString& cell : row)
                cell = csv::Writer::inertCell(cell);
            data.addRow(row);
        }
    }
    QTextCodec* gbk = QTextCodec::codecForName("GBK");
    const bool written = csv::Writer::write(text(path), data, QStringLiteral(","), QStringLiteral("\""),
                                            csv::Writer::Overwrite, {}, {}, gbk);
    const int lost = written ? csv::Writer::unencodableCount(data, gbk) : 0;
    if (!written)
        LOG_ERROR("export quick reply failed");
    else if (lost > 0)
        LOG_WARN("export quick reply: " << lost << " characters GBK cannot hold written as substitutes");
    const int code = !written ? -1 : lost > 0 ? 2 : 1;
    if (callback)
        MainQueue::asyncDispatch([callback, code, lost] { callback(code, lost); });
}

void QRProcessor::imoprtPreprocess(int qrType, bool clearFirst, std::function<void(int code)> callback)
{
    const auto answer = [callback](int code) {
        if (callback)
            MainQueue::asyncDispatch([callback, code] { callback(code); });
    };
    std::vector<QRGroup> groups;
    if (qrType != 2 || !clearFirst || !m_storage || !m_storage->groups(2, groups) || groups.empty())
        return answer(1);
    std::weak_ptr<QRProcessor> weak = weak_from_this();
    m_http->deleteVenderQRGroup(groups, [weak, answer](const QuickReplyResponse& response) {
        auto self = weak.lock();
        if (!self)
            return;
        if (response.code == 1) {
            self->m_storage->deleteAllQR(2);
            ++self->m_editsStored[2];
        } else {
            LOG_ERROR("clear team quick replies failed, " << response.code);
        }
        // The caller learns whether the old replies are gone before it imports.
        answer(response.code);
    });
}

void QRProcessor::importQuickReply(int qrType, const QRGroup& group, const std::vector<QRPhrase>& phrases,
                                   CodeTextCallback callback)
{
    if (!m_http->isAuthenticated())
        return postResult(-100, std::string(), callback);
    if (!m_storage || (qrType != 1 && qrType != 2)) {
        LOG_ERROR("import quick reply failed, unknown type");
        return postResult(-1, std::string(), callback);
    }
    // More phrases than a group may hold are refused before a group is made for them.
    if (phrases.size() > std::size_t(kPhrasesPerGroup))
        return postResult(kOverLimit, std::string(), callback);
    QRGroup target = group;
    target.qrType = qrType;
    if (auto found = m_storage->groupWithName(qrType, group.groupName))
        return importPhrases(*found, phrases, callback);
    const int groupLimit = qrType == 1 ? kPersonalGroupLimit : kTeamGroupLimit;
    if (m_storage->groupCount(qrType) + 1 > groupLimit)
        return postResult(kOverLimit, std::string(), callback);
    std::weak_ptr<QRProcessor> weak = weak_from_this();
    editQRGroup(target, true,
                [weak, phrases, callback, qrType](int code, const std::string& message, const QRGroup& created) {
                    auto self = weak.lock();
                    if (!self)
                        return;
                    if (code != 1)
                        return postResult(code, qrType == 2 ? message : std::string(), callback);
                    self->importPhrases(created, phrases, callback);
                });
}

void QRProcessor::importPhrases(const QRGroup& group, const std::vector<QRPhrase>& phrases,
                                const CodeTextCallback& callback)
{
    const bool team = group.qrType == 2;
    std::vector<QRPhrase> kept;
    for (const QRPhrase& phrase : phrases) {
        // Personal phrases are the same by their text, team phrases by text and code.
        const bool stored = team
            ? bool(m_storage->phraseWithContentAndCode(2, group.groupID, phrase.content, phrase.quickCode))
            : bool(m_storage->phraseWithContent(1, group.groupID, phrase.content));
        if (stored)
            continue;
        kept.push_back(phrase);
        kept.back().qrType = group.qrType;
        kept.back().groupID = group.groupID;
    }
    if (kept.empty())
        return postResult(1, std::string(), callback);
    if (m_storage->phraseCount(group.qrType, group.groupID) + int(phrases.size()) > kPhrasesPerGroup)
        return postResult(kOverLimit, std::string(), callback);
    std::weak_ptr<QRProcessor> weak = weak_from_this();
    auto answered = [weak, group, team, callback](const QuickReplyResponse& response) {
        auto self = weak.lock();
        if (!self)
            return;
        postResult(response.code, team ? response.msg : std::string(), callback);
        if (response.code == 1 && team)
            self->saveImportedPhrases(group, response.phrases);
        else if (response.code == 1)
            self->refreshQR(1, nullptr); // the server tells the new personal phrases' ids only in its list
        else
            LOG_ERROR("import quick reply phrases failed, " << response.code);
    };
    if (team)
        m_http->editVenderQR(kept, true, answered);
    else
        m_http->addPersonalQRPhrases(group.groupID, kept, answered);
}

void QRProcessor::saveImportedPhrases(const QRGroup& group, const std::vector<QRPhrase>& answered)
{
    std::vector<QRPhrase> phrases;
    for (const QRPhrase& phrase : answered) {
        if (phrase.phraseID == 0)
            continue;
        phrases.push_back(phrase);
        phrases.back().groupOrder = group.orderID;
    }
    if (phrases.empty())
        return;
    m_storage->insertQRPhrases(phrases);
    ++m_editsStored[group.qrType];
}

} // namespace waiter
