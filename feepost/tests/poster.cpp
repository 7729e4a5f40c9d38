// A host that posts vouchers until it is killed: feepost_poster DATASOURCE PREFIX.
// Prints each voucher number after its Save_Bill answered.
#include "feepost/dunmere.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    feepost::Dunmere d;
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    if (!d.Connect_DB(QString(), QString::fromLocal8Bit(argv[1]), QStringLiteral("1001"), QStringLiteral("x")).isEmpty())
        return 3;
    for (int i = 0;; ++i) {
        const QString pdh = prefix + QString::number(i);
        d.Create_Bill(pdh, QStringLiteral("100"), QDateTime(QDate(2024, 1, 2), QTime(10, 0)));
        d.Add_Item(QStringLiteral("X1"), QStringLiteral("K1"), 120, 2);
        d.Add_Item(QStringLiteral("X2"), QStringLiteral("K1"), 5, 1);
        d.Add_Item(QStringLiteral("X1"), QStringLiteral("K2"), 1, 3);
        const QString m = d.Save_Bill();
        std::printf("%s %s\n", qPrintable(pdh), m.isEmpty() ? "ok" : "refused");
        std::fflush(stdout);
    }
}
