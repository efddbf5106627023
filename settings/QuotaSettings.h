#pragma once

#include <QString>

// The quota settings as the file holds them: three texts of section Quota, each empty when the
// key is missing or empty. What they mean, and whether they are usable, is the quota's own
// business; the window neither reads nor writes them, and its saves keep them as they are.
namespace settings {
inline const QString kSectionQuota = QStringLiteral("Quota");
inline const QString kKeyThreshold = QStringLiteral("Threshold");
inline const QString kKeyIntervals = QStringLiteral("Intervals");
inline const QString kKeyBasis = QStringLiteral("Basis");
} // namespace settings

struct QuotaTexts {
    QString threshold;
    QString intervals;
    QString basis;
};

QuotaTexts LoadQuotaTexts(const QString &fileName);
