// The module operations of the quick replies: each reaches the quick-reply processor,
// or waiter.db for the reminder and tip states, on the queue.
#include "WaiterModule.h"

#include "inner/QRProcessor.h"
#include "inner/WaiterModulePrivate.h"
#include "inner/WaiterStorage.h"

namespace waiter {

namespace {

const int kQuickCards = 3;

void storeState(WaiterModule& module, const char* key, int state)
{
    module.run([key, state](WaiterModulePrivate& p) {
        if (p.storage)
            p.storage->updateValueWithKey(key, i64(state));
    });
}

} // namespace

void WaiterModule::queryQR(int qrType, QuickReplies callback)
{
    if (!callback)
        return;
    if (qrType == kQuickCards)
        storeState(*this, "QUICK_CARD_FEATURE_REMINDER", 1);
    runWith(&WaiterModulePrivate::qrProcessor, [qrType, callback = std::move(callback)](QRProcessor& processor) {
        processor.queryQR(qrType, callback);
    });
}

void WaiterModule::queryQRTeams(int qrType, std::function<void(std::vector<QRGroup>&)> callback)
{
    runWith(&WaiterModulePrivate::qrProcessor, [qrType, callback = std::move(callback)](QRProcessor& processor) {
        processor.queryQRTeams(qrType, callback);
    });
}

void WaiterModule::searchQR(const std::string& keyword,
                            std::function<void(std::vector<QRPhrase>&, int, bool)> callback)
{
    runWith(&WaiterModulePrivate::qrProcessor, [keyword, callback = std::move(callback)](QRProcessor& processor) {
        processor.searchQR(keyword, callback);
    });
}

void WaiterModule::searchQR(int qrType, const std::string& keyword, QuickReplies callback)
{
    runWith(&WaiterModulePrivate::qrProcessor,
            [qrType, keyword, callback = std::move(callback)](QRProcessor& processor) {
                processor.searchQR(qrType, keyword, callback);
            });
}

void WaiterModule::refreshQR(int qrType, std::function<void(int)> callback)
{
    runWith(&WaiterModulePrivate::qrProcessor, [qrType, callback = std::move(callback)](QRProcessor& processor) {
        processor.refreshQR(qrType, callback);
    });
}

void WaiterModule::updateQRSearchCardTipsState(int state)
{
    storeState(*this, "QR_SEARCH_CARD_TIPS", state);
}

void WaiterModule::updateQRSearchSetTipsState(int state)
{
    storeState(*this, "QR_SEARCH_MODE_SET_TIPS", state);
}

} // namespace waiter
