#pragma once
#include <QMetaType>
#include <QtGlobal>

namespace platform::runtime {

// The automation Currency: a 64-bit integer count of ten-thousandths.
struct Currency {
    qint64 raw = 0;  // value × 10 000

    static constexpr qint64 kScale = 10000;
    static constexpr Currency fromRaw(qint64 r) { return Currency{r}; }
    constexpr double toDouble() const { return double(raw) / double(kScale); }
    friend constexpr bool operator==(Currency a, Currency b) { return a.raw == b.raw; }
    friend constexpr auto operator<=>(Currency a, Currency b) { return a.raw <=> b.raw; }
};

}  // namespace platform::runtime

Q_DECLARE_METATYPE(platform::runtime::Currency)
