// The module operations that change quick replies, move them in and out of files and
// send quick cards: each reaches the quick-reply processor on the queue.
#include "WaiterModule.h"

#include "inner/QRProcessor.h"
#include "inner/WaiterModulePrivate.h"

namespace waiter {

void WaiterModule::editQRGroup(const QRGroup& group, bool isNew, GroupAnswer callback)
{
    runWith(&WaiterModulePrivate::qrProcessor, [group, isNew, callback = std::move(callback)](QRProcessor& processor) {
        processor.editQRGroup(group, isNew, callback);
    });
}

void WaiterModule::deleteQRGroup(const QRGroup& group, GroupAnswer callback)
{
    runWith(&WaiterModulePrivate::qrProcessor, [group, callback = std::move(callback)](QRProcessor& processor) {
        processor.deleteQRGroup(group, callback);
    });
}

void WaiterModule::sortQRGroup(int qrType, u64 groupID, u64 targetGroupID, CodeText callback)
{
    runWith(&WaiterModulePrivate::qrProcessor,
            [qrType, groupID, targetGroupID, callback = std::move(callback)](QRProcessor& processor) {
                processor.sortQRGroup(qrType, groupID, targetGroupID, callback);
            });
}

void WaiterModule::editQRPhrase(const QRPhrase& phrase, bool isNew, CodeText callback)
{
    runWith(&WaiterModulePrivate::qrProcessor,
            [phrase, isNew, callback = std::move(callback)](QRProcessor& processor) {
                // The processor owns the edit until its request (and upload) ends.
                processor.editQRPhrase(new QRPhraseEditParam{phrase, isNew ? 1 : 0, callback});
            });
}

void WaiterModule::deleteQRPhrase(const QRPhrase& phrase, PhraseAnswer callback)
{
    runWith(&WaiterModulePrivate::qrProcessor, [phrase, callback = std::move(callback)](QRProcessor& processor) {
        processor.deleteQRPhrase(phrase, callback);
    });
}

void WaiterModule::moveQRPhrase(int qrType, u64 fromGroupID, u64 phraseID, u64 toGroupID, u64 targetPhraseID,
                                CodeText callback)
{
    runWith(&WaiterModulePrivate::qrProcessor, [=, callback = std::move(callback)](QRProcessor& processor) {
        processor.moveQRPhrase(qrType, fromGroupID, phraseID, toGroupID, targetPhraseID, callback);
    });
}

std::string WaiterModule::quickReplyImageFolder(const std::string& userPath)
{
    return QRProcessor::imageFolderIn(userPath);
}

void WaiterModule::downloadPhraseImage(int qrType, u64 groupID, u64 phraseID)
{
    runWith(&WaiterModulePrivate::qrProcessor, [qrType, groupID, phraseID](QRProcessor& processor) {
        processor.downloadPhraseImage(qrType, groupID, phraseID);
    });
}

void WaiterModule::imoprtPreprocess(int qrType, bool clearFirst, std::function<void(int)> callback)
{
    runWith(&WaiterModulePrivate::qrProcessor,
            [qrType, clearFirst, callback = std::move(callback)](QRProcessor& processor) {
                processor.imoprtPreprocess(qrType, clearFirst, callback);
            });
}

void WaiterModule::importQuickReply(int qrType, const QRGroup& group, const std::vector<QRPhrase>& phrases,
                                    CodeText callback)
{
    runWith(&WaiterModulePrivate::qrProcessor,
            [qrType, group, phrases, callback = std::move(callback)](QRProcessor& processor) {
                processor.importQuickReply(qrType, group, phrases, callback);
            });
}

void WaiterModule::exportQuickReply(int qrType, const std::string& path, std::function<void(int, int)> callback)
{
    runWith(&WaiterModulePrivate::qrProcessor, [qrType, path, callback = std::move(callback)](QRProcessor& processor) {
        processor.exportQuickReply(qrType, path, callback);
    });
}

void WaiterModule::sendQuickReply(const std::string& toVenderId, const std::string& toAppId, const std::string& toPin,
                                  int qrType, u64 groupID, u64 phraseID, CodeText callback)
{
    runWith(&WaiterModulePrivate::qrProcessor, [=, callback = std::move(callback)](QRProcessor& processor) {
        processor.sendQuickReply(toVenderId, toAppId, toPin, qrType, groupID, phraseID, callback);
    });
}

void WaiterModule::teamQRAuth(std::function<void(int)> callback)
{
    runWith(&WaiterModulePrivate::qrProcessor,
            [callback = std::move(callback)](QRProcessor& processor) { processor.teamQRAuth(callback); });
}

} // namespace waiter
