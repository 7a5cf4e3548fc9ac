// Billing answers come from the Java side's store library: read any bytes as the JSON of an inventory,
// a purchase and a consume answer, then hand every kept purchase back as the consume JSON.
#include <cstddef>
#include <cstdint>
#include <string>

#include "manager/AndroidIAP.h"
#include "manager/AndroidIAPBridge.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string json(reinterpret_cast<const char*>(data), size);
    AndroidIAP iap(nullptr);

    iap.onQueryInventory(AndroidIAP::RESULT_OK, json);
    for (int i = 0; i < iap.getPurchaseCount(); ++i)
        (void)AndroidIAPBridge::consumeJson(*iap.getPurchase(i));
    iap.setPendingCount(iap.getPurchaseCount() - 1);
    (void)iap.getPurchaseResult();

    iap.onPurchaseProduct(AndroidIAP::RESULT_OK, json);
    if (const PurchaseInfo* purchase = iap.getPurchaseResult())
        (void)AndroidIAPBridge::consumeJson(*purchase);

    iap.onConsumeProduct(AndroidIAP::RESULT_OK, json);
    return 0;
}
