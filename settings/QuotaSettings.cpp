#include "settings/QuotaSettings.h"

#include "settings/IniFile.h"

using namespace settings;

QuotaTexts LoadQuotaTexts(const QString &fileName) {
    const IniFile ini(fileName);
    return {ini.ReadString(kSectionQuota, kKeyThreshold, QString()),
            ini.ReadString(kSectionQuota, kKeyIntervals, QString()),
            ini.ReadString(kSectionQuota, kKeyBasis, QString())};
}
