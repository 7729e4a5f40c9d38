// A workstation of one test for the outpatient writers: no ODBC configuration (the embedded
// data folder), a fresh data folder from schema/ with the rows the test adds, the seams
// answered and recorded, and helpers to read the folder back.
#pragma once
#include "platform/data/connection.h"
#include "platform/seams/testsession.h"
#include "platform/testing/datafolder.h"
#include "platform/testing/readback.h"
#include "workstation/core/globals.h"
#include "workstation/core/tests/corefixture.h"
#include "workstation/data/clspresc.h"

#include <gtest/gtest.h>

// Texts in test failures as themselves.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace writertest {

using platform::testing::one;
using platform::testing::rows;
using platform::testing::count;

// A drug line of the western pharmacy "XY": Y001 阿莫西林, batch B1, amount 48, one dose.
inline QStringList drugLine(int sno = 1, const QString& itemClass = QStringLiteral("A"))
{
    // A list built with a size starts with that many null strings, so the positions not assigned
    // below (22, 23, 29 and anything past 31) reach the writer empty. Assigning by index does not
    // grow the list, so FieldCount has to stay above 31.
    QStringList f(OrderDetailArray::FieldCount);
    f[0] = QString::number(sno);
    f[1] = itemClass;
    f[2] = QStringLiteral("西药");
    f[3] = QStringLiteral("西药");
    f[4] = QStringLiteral("西药");
    // Code, package text, batch and pharmacy (positions 5, 7, 8 and 12) repeat the XY stock row
    // that WriterTest::SetUp inserts. Change one side without the other and the line no longer
    // names a batch in stock.
    f[5] = QStringLiteral("Y001");
    f[6] = QStringLiteral("阿莫西林");
    f[7] = QStringLiteral("0.25g*24");
    f[8] = QStringLiteral("B1");
    f[9] = QStringLiteral("24");
    f[10] = QStringLiteral("盒");
    f[11] = QStringLiteral("1");
    f[12] = QStringLiteral("XY");
    f[13] = QStringLiteral("48");
    f[14] = QStringLiteral("0.5");
    f[15] = QStringLiteral("粒");
    f[16] = QStringLiteral("D01");
    f[17] = QStringLiteral("wys");
    f[18] = QStringLiteral("24");
    f[19] = QStringLiteral("24");
    f[20] = QStringLiteral("0");
    f[21] = QStringLiteral("1");
    f[24] = QStringLiteral("tid");
    f[25] = QStringLiteral("1");
    f[26] = QStringLiteral("口服");
    // The line number appears here and in position 0, so the lines of one prescription need
    // different sno values.
    f[27] = QString::number(sno);
    f[28] = QStringLiteral("1");
    f[30] = QStringLiteral("3");
    f[31] = QStringLiteral("1");
    return f;
}

// A treatment line (class "C", no stock).
inline QStringList itemLine(int sno = 1, const QString& itemClass = QStringLiteral("C"))
{
    // Starts from the drug line and replaces only what differs, so positions not set here, such as
    // the dose in 14 and 15 or the 口服 in 26, keep the drug's values.
    QStringList f = drugLine(sno, itemClass);
    f[5] = QStringLiteral("Z100");
    f[6] = QStringLiteral("血常规");
    f[7] = QStringLiteral("/");
    f[8] = QString();
    f[9] = QStringLiteral("1");
    f[12] = QStringLiteral("JY");
    f[13] = QStringLiteral("1");
    f[21] = QStringLiteral("0");
    return f;
}

// Keeps the order given; an empty list gives an array to which no line was added.
inline OrderDetailArray linesOf(const std::vector<QStringList>& lines)
{
    OrderDetailArray a;
    for (const auto& l : lines)
        a.appendLine(l);
    return a;
}

// The arguments of one AddPresc / AddPrescSQD call, with a visit's plain values.
struct Save {
    // Members without an initializer (identity, unit, rcpt, flag) are null strings. A test changes
    // the members it is about and then calls presc or request.
    QString regist = QStringLiteral("R001"), patient = QStringLiteral("P001"), name = QStringLiteral("张三"),
            phonetic = QStringLiteral("ZS"), sex = QStringLiteral("男"), age = QStringLiteral("30岁"),
            identity, chargeType = QStringLiteral("自费"), unit, costs = QStringLiteral("12.5"),
            charges = QStringLiteral("12.5"), doctor = QStringLiteral("王医生"), rcpt, dept = QStringLiteral("D01"),
            flag, visitNo = QStringLiteral("1"), card = QStringLiteral("C001"), dj = QStringLiteral("0"),
            memo = QStringLiteral("饭后"), diag = QStringLiteral("感冒");
    // request only
    QString kind = QStringLiteral("检查"), performBy = QStringLiteral("12"), examClass = QStringLiteral("CT"),
            examBB = QStringLiteral("胸部"), urgent = QStringLiteral("0"), examDemo = QStringLiteral("无");
    // Evaluated for each Save object, so replacing the lines of one leaves the next with its
    // single drug line.
    OrderDetailArray lines = linesOf({drugLine()});

    // The arguments are positional and nearly all strings, so two swapped ones would still
    // compile; keep the order equal to AddPresc's. Each call uses a new ClsPresc, so two saves
    // share no object state.
    bool presc(QString& no) const
    {
        return ClsPresc().AddPresc(regist, patient, name, phonetic, sex, age, identity, chargeType, unit, costs,
                                   charges, doctor, rcpt, dept, flag, visitNo, card, dj, memo, lines, diag, no);
    }
    bool request(QString& no) const
    {
        // The arguments named unused all carry this mark rather than an empty text, so that one of
        // them turning up in a stored row can be noticed.
        const QString unused = QStringLiteral("x");
        return ClsPresc().AddPrescSQD(regist, patient, name, phonetic, sex, age, identity, chargeType, unit, costs,
                                      charges, doctor, rcpt, dept, flag, visitNo, card, dj, memo, kind, unused,
                                      performBy, unused, unused, unused, unused, unused, diag, unused, unused, unused,
                                      lines, no, examClass, examBB, urgent, examDemo);
    }
};

class WriterTest : public ::testing::Test {
protected:
    // The folder must exist before run is called, since run works on it. The last numbers are
    // static and outlive a test in the same process, so they are emptied here; otherwise a test
    // could read the number of the save before it.
    void SetUp() override
    {
        coretest::noOdbcConfiguration();
        folder = platform::testing::makeDataFolder(false);
        coretest::clearLoginState();
        glbPublic::gLastPrescNo.clear();
        glbPublic::gLastRequestNo.clear();
        // One stock row for each drug: 100 units of Y001 in packs of 24 at XY, and 44 g of Y002 in
        // packs of 1 at ZY. Tests that check what a save does to the stock count from these
        // figures.
        run(QStringLiteral("phamstorenew"),
            QStringLiteral("insert into pham_name_dict (pham_code, pham_name, std_indicator, input_code) values "
                           "('Y001', '阿莫西林', 1, 'AMXL'), ('Y002', '甘草', 1, 'GC');"
                           "insert into pham_stock_table (storage, pham_code, pham_spec, batch_time, pham_unit, "
                           "package_spec, package_unit, package_Amount, quantity, usable_quantity, Retail_Price, "
                           "purchase_price) values ('XY', 'Y001', '0.25g*24', 'B1', '粒', '0.25g*24', '盒', 24, "
                           "100, 100, 0.5, 0.4), ('ZY', 'Y002', '10g', 'H1', 'g', '10g', 'g', 1, 44, 44, 0.1, 0.08);"));
    }
    // Login state is global, so it is cleared again for whichever test follows, even one without
    // this fixture.
    void TearDown() override { coretest::clearLoginState(); }

    void run(const QString& database, const QString& script) { platform::testing::runOn(folder, database, script); }
    QStringList messages() const { return coretest::messageTexts(session); }
    // Titles in the order the boxes were recorded, so that entry i belongs to entry i of the
    // session's messages.
    QStringList titles() const
    {
        QStringList out;
        for (const auto& m : session.messages())
            out << m.title;
        return out;
    }

    QString folder;
    platform::seams::TestSession session;
};

}  // namespace writertest

namespace writertest {
using workstationtest::withoutConnection;
}  // namespace writertest
