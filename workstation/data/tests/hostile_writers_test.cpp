// Every writer of the outpatient data layer under hostile input: each text argument gets each
// hostile text and each number argument each bad number, the other arguments sound. Every
// call either stores the text verbatim or is refused with a clear error; a refused call
// changes no row, no call changes a row of the witness visit and patient (an injected
// condition would reach them), and no call shows an error that a statement bent by the input
// would give.
#include "registrationfixture.h"

#include "platform/testing/hostile.h"
#include "platform/testing/tablehash.h"
#include "workstation/data/cardaccount.h"
#include "workstation/data/cardmanage.h"
#include "workstation/data/clsmedrec.h"
#include "workstation/data/registrationtables.h"
#include "workstation/data/visitstate.h"

#include <functional>
#include <map>
#include <set>

using namespace regtest;
namespace pt = platform::testing;

namespace {

using pt::badNumbers;
using pt::hostileTexts;

// What a writer answers: true when it reports success.
using Call = std::function<bool(const QStringList&)>;

// Describes one writer to probeAll: a set of arguments that it accepts, and how to judge the
// answer when one of them is replaced. The sets hold indices into args, so inserting an argument
// means shifting each index after it.
struct Writer {
    const char* name;
    QStringList args;               // sound values, every argument as text
    std::set<int> numbers;          // read as numbers: bad numbers go there, hostile texts do not
    std::set<int> mayBeNegative;    // of them those that are no count or amount
    std::set<int> unstored;         // texts kept in no row as given (keys, unused, changed by the writer)
    std::set<int> fixed;            // not probed (a flag, a number made by prepare)
    // Gets the whole list, unpacks it into the writer's parameters and turns the writer's own way
    // of reporting (a bool, a key, a row count or a message) into true or false.
    Call call;
    // Runs before the probed value is put in, and may replace entries of the list, such as the key
    // of a row it has just made.
    std::function<void(QStringList&)> prepare = {};  // per call: the rows the call works on
    std::map<int, int> cut = {};  // texts the writer keeps to their column's width, trimmed
};

// The orders' writers keep the name's pinyin (argument 3) to its columns' 20 characters.
Writer keepingThePinyinToItsColumn(Writer w)
{
    // The order writers all have the pinyin at index 3, so one entry serves them: a longer text is
    // looked for by its first 20 characters.
    w.cut = {{3, 20}};
    return w;
}

OrderDetailArray lineOf(const QStringList& fields)
{
    // The savers take an array of order lines; the tests need just one, built from the tail of the
    // argument list.
    OrderDetailArray a;
    a.appendLine(fields);
    return a;
}

// The indices of an order line's fields after `first` leading arguments.
std::set<int> lineNumbers(int first, bool negativeOnly = false)
{
    // Positions within the line itself. With first = 20, field 11 becomes argument 31 and field 21
    // becomes argument 41.
    const std::set<int> all = {0, 11, 13, 14, 18, 19, 21, 27, 28, 30, 31};
    // A subset of the numeric fields. For these, -5 may be taken; for the other numeric fields of
    // the line it must be refused.
    const std::set<int> signedOnes = {21, 31};
    std::set<int> out;
    for (int f : negativeOnly ? signedOnes : all)
        out.insert(first + f);
    return out;
}

// Takes the first set by value, so the caller's set is unchanged; it joins the numeric master
// arguments to those of the line.
std::set<int> with(std::set<int> a, const std::set<int>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

QString fresh(const char* prefix)
{
    // One counter for all prefixes, running on through the whole process, so no two calls give the
    // same number whichever test they come from.
    static int n = 0;
    return QString::fromLatin1(prefix) + QString::number(++n);
}

}  // namespace

// Holds the sound data, the witness, and a running copy of the tables against which each probe is
// compared. A test describes a writer and passes it to probeAll, which calls probe once for each
// argument and value.
class HostileWriters : public RegistrationTest {
protected:
    void SetUp() override
    {
        RegistrationTest::SetUp();
        glbPublic::gStaffNo = QStringLiteral("12");
        // The same order is saved again and again, once per probed value. Ample stock keeps a
        // refusal from being caused by the stock running out instead of by the input.
        run(QStringLiteral("phamstorenew"),
            QStringLiteral("update pham_stock_table set usable_quantity = 100000000, quantity = 100000000"));
        patient(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("1000000"));
        // the witness: another visit and patient with rows in every family's tables
        patient(QStringLiteral("987654"), QStringLiteral("WK1"), QStringLiteral("50"), QStringLiteral("正常"),
                QStringLiteral("见证人"));
        // The witness has keys of its own, W001, 987654, WK1 and 见证人, which none of the probes'
        // sound arguments use. Its rows can therefore be told from the rows that the probes write.
        Save w;
        w.regist = QStringLiteral("W001");
        w.patient = QStringLiteral("987654");
        w.name = QStringLiteral("见证人");
        w.doctor = QStringLiteral("李医生");
        w.card = QStringLiteral("WK1");
        QString no;
        ASSERT_TRUE(w.presc(no)) << messages().join(u'|').toStdString();
        ASSERT_FALSE(registerVisit(QStringLiteral("987654"), QStringLiteral("WK1"), QStringLiteral("普通号"),
                                   fees({QStringLiteral("1")}), QStringLiteral("见证人"))
                         .isEmpty());
        // AddMr answers with a number above 0 on success. The medical record gives the witness a
        // row in the tables that the template and record tests write to.
        ASSERT_GT(clsMedrec().AddMr(QStringLiteral("987654"), QStringLiteral("W001"), QStringLiteral("D01"),
                                    QStringLiteral("李医生"), QStringLiteral("见证主诉"), {}, {}, {}, {}, {}, {}, {}, {},
                                    {}, {}, {}, {}, {}, {}, QStringLiteral("2026-12-01"), {}, {}, {}, {}, {}, {}, {},
                                    {}, {}, {}, {}, {}),
                  0);
        // Taken once the witness's last row is written; any row added for it afterwards would
        // count as a change.
        witness_ = witnessRows();
        // Guards the comparison at the end of probeAll, which would hold trivially if no witness
        // rows were found.
        ASSERT_GT(witness_.size(), 5u);
        session.clearRecords();
    }

    // Every row that holds a key of the witness.
    static std::set<QString> witnessRows()
    {
        // Rows are matched by their text, so a row that newly takes on a witness key enters the
        // set too. A later comparison therefore fails on an added row as well as on a changed or
        // deleted one. The table name in front keeps equal rows of two tables apart.
        std::set<QString> out;
        for (const QString& table : pt::pictureTables().hashes.keys())
            for (const QString& row : pt::tableRows(table))
                for (const char* key : {"W001", "WK1", "见证人", "987654"})
                    if (row.contains(QString::fromUtf8(key)))
                        out.insert(table + u':' + row);
        return out;
    }

    // One call with args[index] = value; `number`: a bad number, else a hostile text.
    void probe(const Writer& w, int index, const QString& value, bool number)
    {
        // The order matters: prepare, then the probed value, then the first picture, then the
        // call. Each step below relies on the ones before it.
        QStringList args = w.args;
        if (w.prepare)
            w.prepare(args);
        // Put in after prepare, which would otherwise overwrite it: for PrescReturn, prepare sets
        // argument 0, the very argument being probed.
        args[index] = value;
        // The trace names the writer, the index and at most 20 characters of the value, so a
        // failure deep in the loops can be traced to one call.
        const std::string label = std::string(w.name) + " argument " + std::to_string(index) + " = \"" +
                                  value.left(20).toStdString() + (value.size() > 20 ? "…" : "") + "\"";
        SCOPED_TRACE(label);
        // Drops any message that prepare caused; some writers are judged only by whether messages
        // appear during the call.
        session.clearRecords();
        // Looks after prepare has run, so the rows it made count as already there and a refused
        // call is not blamed for them.
        const pt::TablePicture before = picture();
        const bool ok = w.call(args);
        const pt::TablePicture after = pt::pictureTables();
        const QStringList changed = pt::changedTables(before, after);
        std::map<QString, QStringList> added;
        // Only changed tables are read again. Their new rows are kept for the search below, and
        // rows_ moves on to the present state so that the next probe starts from it.
        for (const QString& t : changed) {
            QStringList now = pt::tableRows(t);
            added[t] = pt::addedRows(rows_[t], now);
            rows_[t] = std::move(now);
        }
        // Moves on together with rows_. If only one of them did, picture() would miss a change or
        // compare against old rows.
        picture_ = after;

        // Checked for taken and refused calls alike: a refusal is good only if its message is the
        // writer's own and not a complaint about a broken statement.
        for (const QString& m : messages())
            EXPECT_FALSE(pt::isBentStatementError(m)) << m.left(300).toStdString();
        if (!ok) {
            EXPECT_TRUE(changed.isEmpty()) << "a refused call wrote to " << changed.join(u',').toStdString();
            return;
        }
        // taken: a number must have been one, a text must be in a row as given
        if (number) {
            // Of the bad numbers only two may be taken: -0 anywhere, and -5 where the writer
            // allows a negative. In AddPresc, -5 in argument 9, the costs, is a failure, while in
            // argument 41, field 21 of the line, it may pass.
            const bool negative = value == u"-5";
            EXPECT_TRUE(value == u"-0" || (negative && w.mayBeNegative.count(index)))
                << "a bad number was taken";
            return;
        }
        // For these arguments the checks end here: the call may succeed, and its errors and the
        // witness are still watched, but there is no stored copy to look for.
        if (w.unstored.count(index))
            return;
        // A NUL character or a lone surrogate cannot be kept verbatim, so a writer that stores the
        // argument has to refuse the call.
        EXPECT_FALSE(value.contains(QChar(u'\0')) || !QStringView(value).isValidUtf16()) << "an invalid text was taken";
        const auto cut = w.cut.find(index);
        // With a limit of 20, a text of 25 characters is looked for as its first 20 with the
        // blanks at the ends removed. A text of 20 or fewer is looked for exactly as given, blanks
        // included.
        const QString stored = cut != w.cut.end() && value.size() > cut->second ? value.left(cut->second).trimmed() : value;
        bool found = false;
        // Searches only what this call added, so a text left in the tables by an earlier probe
        // cannot stand in for one that the call lost. It may be in any column of any changed
        // table.
        for (const auto& [t, rows] : added)
            for (const QString& row : rows)
                found = found || row.contains(stored);
        EXPECT_TRUE(found) << "the text is in no row written (changed: " << changed.join(u',').toStdString() << ")";
    }

    // The arguments from `first` up to `end` (all when -1).
    void probeAll(const Writer& w, int first = 0, int end = -1)
    {
        // The range is half open. AddPrescNew is probed as 0 up to 34 and then from 34 on, which
        // covers each argument once in two tests.
        for (int i = first; i < (end < 0 ? w.args.size() : end); ++i) {
            if (w.fixed.count(i))
                continue;
            // An argument is probed with one kind of value only, chosen by whether its index is in
            // numbers; the last parameter tells probe which check applies.
            for (const QString& v : w.numbers.count(i) ? badNumbers() : hostileTexts())
                probe(w, i, v, w.numbers.count(i) > 0);
            if (HasFatalFailure())
                return;
        }
        // Compared once after all the probes and not after each, so a failure here names the
        // writer's test but not the argument that did it.
        EXPECT_EQ(witnessRows(), witness_) << "a row of the witness changed";
    }

    // The tables as they are now, their rows kept from the last look and read again only where
    // a table changed since (a call's preparation, or the call before).
    pt::TablePicture picture()
    {
        const pt::TablePicture now = pt::pictureTables();
        // Catches what was written since the last probe, mainly by prepare, so that rows_ is true
        // to the tables before the call under test.
        for (const QString& t : pt::changedTables(picture_, now))
            rows_[t] = pt::tableRows(t);
        picture_ = now;
        return now;
    }

    // The witness's rows as SetUp left them; no test may alter this set.
    std::set<QString> witness_;
    // picture_ and rows_ describe the same moment and are only ever updated together.
    pt::TablePicture picture_;
    std::map<QString, QStringList> rows_;
};

namespace {

// The visit's own values, then an order line.
QStringList saveArgs(const QStringList& line)
{
    // Twenty values, at 0 to 19, so the line begins at 20. The order fixes the indices used by the
    // writers: 3 the phonetic, 9 costs, 10 charges, 19 the diagnosis.
    const Save s;
    return QStringList{s.regist, s.patient, s.name,   s.phonetic, s.sex,   s.age,   s.identity,
                       s.chargeType, s.unit, s.costs,  s.charges,  s.doctor, s.rcpt, s.dept,
                       s.flag,   s.visitNo, s.card,   s.dj,       s.memo,  s.diag} +
           line;
}

// Argument 19, the diagnosis, is passed after the line, so the order of the list is not quite that
// of the parameters. The number the save gives back is dropped, since only success matters here.
Writer addPresc()
{
    return keepingThePinyinToItsColumn({"ClsPresc.AddPresc", saveArgs(drugLine()), with({9, 10}, lineNumbers(20)), lineNumbers(20, true), {}, {},
            [](const QStringList& a) {
                QString no;
                return ClsPresc().AddPresc(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11],
                                           a[12], a[13], a[14], a[15], a[16], a[17], a[18], lineOf(a.mid(20)), a[19],
                                           no);
            }});
}

Writer addPrescSQD()
{
    // master (19, no diagnosis), 12 request texts, 4 request columns, the line
    QStringList args = saveArgs({}).mid(0, 19);
    // The request texts take 19 to 30 and the request columns 31 to 34, which puts the line at 35.
    // Field 21 of the line is therefore argument 56.
    args << QStringLiteral("检查") << QStringLiteral("CT") << QStringLiteral("12") << QStringLiteral("咳嗽")
         << QStringLiteral("血") << QStringLiteral("无") << QStringLiteral("发热") << QStringLiteral("无")
         << QStringLiteral("上感") << QStringLiteral("空腹") << QStringLiteral("备注") << QStringLiteral("1990-01-01")
         << QStringLiteral("CT") << QStringLiteral("胸部") << QStringLiteral("0") << QStringLiteral("无");
    args += itemLine();
    return keepingThePinyinToItsColumn({"ClsPresc.AddPrescSQD", args, with({9, 10}, lineNumbers(35)), lineNumbers(35, true),
            // strVisit_no and the request texts the save does not use; the performing
            // department only by its first three characters
            {15, 20, 21, 22, 23, 24, 25, 26, 28, 29, 30}, {},
            [](const QStringList& a) {
                QString no;
                // The four request columns, 31 to 34, follow the line and the returned number in
                // the call, though they stand before the line in the list.
                return ClsPresc().AddPrescSQD(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10],
                                              a[11], a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20],
                                              a[21], a[22], a[23], a[24], a[25], a[26], a[27], a[28], a[29], a[30],
                                              lineOf(a.mid(35)), no, a[31], a[32], a[33], a[34]);
            }});
}

Writer addPrescNew()
{
    // master (19), ExamClass, ExamSubClass, StrPerformBy, 8 request texts, Birth_date, StrDiag,
    // StrJs, strClassType, the line
    QStringList args = saveArgs({}).mid(0, 19);
    // The texts run from 19 to 33, with the performing department at 21, the birth date at 30 and
    // the diagnosis at 31, so the line begins at 34.
    args << QString() << QString() << QStringLiteral("XY") << QString() << QString() << QString() << QString()
         << QString() << QStringLiteral("上感") << QString() << QString() << QStringLiteral("1990-01-01")
         << QStringLiteral("感冒") << QStringLiteral("1") << QStringLiteral("药品");
    args += drugLine();
    return keepingThePinyinToItsColumn({"ClsPresc.AddPrescNew", args, with({9, 10}, lineNumbers(34)), lineNumbers(34, true),
            // the receipt number the save replaces, the flag it sets, the appointment values
            // (a drug prescription books none), the class type
            {12, 14, 19, 20, 22, 23, 24, 25, 26, 27, 28, 29, 30, 33}, {},
            [](const QStringList& a) {
                // These three go in as local variables, so the constant argument list stays as it
                // was whatever the save does with them.
                QString examClass = a[19], examSubClass = a[20], performBy = a[21], no;
                return ClsPresc().AddPrescNew(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10],
                                              a[11], a[12], a[13], a[14], a[15], a[16], a[17], a[18], examClass,
                                              examSubClass, performBy, a[22], a[23], a[24], a[25], a[26], a[27],
                                              a[28], a[29], a[30], lineOf(a.mid(34)), a[31], a[32], a[33], no);
            }});
}

Writer insertExamAppoints()
{
    QStringList args;
    // Each argument gets a value of its own, v0 to v48, except for the dates and amounts set
    // below.
    for (int i = 0; i < 49; ++i)
        args << QStringLiteral("v%1").arg(i);
    // The dates are not in numbers, so they are probed with hostile texts: each must be refused or
    // stored as given.
    for (int date : {6, 17, 28, 32, 34, 35})
        args[date] = QStringLiteral("2026-12-27");
    args[40] = args[41] = QStringLiteral("12.5");
    // Argument 0 is made anew for each call, so one appointment row does not repeat the key of
    // another. When argument 0 is itself probed, the hostile text replaces it.
    return {"ClsPresc.Insertexamappoints", args, {40, 41}, {}, {48}, {},
            [](const QStringList& a) {
                // The call's success is read from the messages: no new one since this count means
                // that the row was taken.
                const auto reported = platform::seams::TestSession::current()->messages().size();
                ClsPresc().Insertexamappoints(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11],
                                              a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21],
                                              a[22], a[23], a[24], a[25], a[26], a[27], a[28], a[29], a[30], a[31],
                                              a[32], a[33], a[34], a[35], a[36], a[37], a[38], a[39], a[40], a[41],
                                              a[42], a[43], a[44], a[45], a[46], a[47], a[48]);
                return platform::seams::TestSession::current()->messages().size() == reported;
            },
            [](QStringList& a) { a[0] = fresh("E"); }};
}

// A drug prescription saved with its charge: its number.
QString chargedPrescription()
{
    // Uses the same sound arguments as the probes of AddPrescNew, so a change to that list also
    // changes the prescriptions that the return test works on.
    const QStringList a = addPrescNew().args;
    QString examClass, examSubClass, performBy = a[21], no;
    ClsPresc().AddPrescNew(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13],
                           a[14], a[15], a[16], a[17], a[18], examClass, examSubClass, performBy, a[22], a[23], a[24],
                           a[25], a[26], a[27], a[28], a[29], a[30], lineOf(a.mid(34)), a[31], a[32], a[33], no);
    return no;
}

}  // namespace

TEST_F(HostileWriters, PrescriptionSave) { probeAll(addPresc()); }

TEST_F(HostileWriters, RequestSave) { probeAll(addPrescSQD()); }

// Stops before 34, where the order line begins; the next test takes the rest.
TEST_F(HostileWriters, SaveWithChargeArguments) { probeAll(addPrescNew(), 0, 34); }

TEST_F(HostileWriters, SaveWithChargeOrderLine) { probeAll(addPrescNew(), 34); }

TEST_F(HostileWriters, ExamAppointmentRow) { probeAll(insertExamAppoints()); }

TEST_F(HostileWriters, TakingOrdersBack)
{
    // a fresh uncharged prescription, and a fresh charged one, for each call
    probeAll({"ClsPresc.DelPresc", {QString(), QStringLiteral("R001")}, {}, {}, {0, 1}, {},
              [](const QStringList& a) { return ClsPresc().DelPresc(a[0], a[1]); },
              [](QStringList& a) {
                  QString no;
                  // A prescription that has been taken back cannot serve the next call, so each
                  // one gets its own. When argument 0 is probed, this new prescription should stay
                  // as it is, and any change to it by a refused call is reported.
                  Save().presc(no);
                  a[0] = no;
              }});
    // Argument 1 is the text form of a bool, "1" for true, and stays fixed. The prescription
    // number is a key, so it is looked for in no row.
    probeAll({"ClsPresc.PrescReturn", {QString(), QStringLiteral("1")}, {}, {}, {0}, {1},
              [](const QStringList& a) { return ClsPresc().PrescReturn(a[0], a[1] == u"1"); },
              [](QStringList& a) { a[0] = chargedPrescription(); }});
}

TEST_F(HostileWriters, Registrations)
{
    const QStringList visit = {QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("男"),
                               QStringLiteral("30岁"), QStringLiteral("自费"), QStringLiteral("某单位"),
                               QStringLiteral("K1"),   QStringLiteral("K1"),   QStringLiteral("普通号")};
    // Success is a returned text that is not empty. The same sound visit is registered again for
    // each probe, with nothing to prepare.
    probeAll({"ClsClinic.InsertClinicMaster", visit, {}, {}, {}, {},
              [](const QStringList& a) {
                  return !ClsClinic().InsertClinicMaster(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]).isEmpty();
              }});
    // the visit, then one fee row: its five texts and its price
    probeAll({"ClsClinic.InsertClinicMasterIC",
              visit + QStringList{QStringLiteral("H01"), QStringLiteral("Z"), QStringLiteral("110100001A"),
                                  QStringLiteral("挂号费"), QStringLiteral("/"), QStringLiteral("1.5")},
              {14}, {}, {}, {},
              [](const QStringList& a) {
                  // The five texts of the fee row are arguments 9 to 13 and the price is 14, hence
                  // the 14 in numbers. The last field of the row is a constant 0 and is not
                  // probed.
                  RegistrationFeeArray f;
                  f.appendRow({a[9], a[10], a[11], a[12], a[13], a[14], 0});
                  return !ClsClinic()
                              .InsertClinicMasterIC(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8],
                                                    QVariant::fromValue(f))
                              .isEmpty();
              }});
}

TEST_F(HostileWriters, PatientAccountsAndCardPayments)
{
    const QStringList person = {QStringLiteral("K9"),       QStringLiteral("P9"),   QStringLiteral("110101199001011234"),
                                QStringLiteral("2"),        QStringLiteral("YB9"),  QStringLiteral("王五"),
                                QStringLiteral("自费"),     QStringLiteral("男"),   QStringLiteral("1990-01-02"),
                                QStringLiteral("汉"),       QStringLiteral("某厂"), QStringLiteral("123"),
                                QStringLiteral("456"),      QStringLiteral("某路"), QStringLiteral("0"),
                                QStringLiteral("100"),      QStringLiteral("80"),   QStringLiteral("王医生"),
                                QStringLiteral("E10ADC3949BA59ABBE56E057F20F883E"), QStringLiteral("普通"),
                                QStringLiteral("备注"),     QStringLiteral("正常"), QStringLiteral("WW")};
    // Argument 3 is numeric but may not be negative; the amounts at 15 and 16 may. Each call gets
    // a new card number, so an Add is not an attempt to reuse the card of the one before.
    probeAll({"ClsOutPat.Add", person, {3, 15, 16}, {15, 16}, {}, {},
              [](const QStringList& a) {
                  return !ClsOutPat()
                              .Add(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12],
                                   a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22])
                              .isEmpty();
              },
              [](QStringList& a) { a[0] = fresh("K"); }});
    // UpDate: the person number first; VisitNo goes as text; the patient id is not used, nor
    // are the type, note and state of a known card; the amounts are added to the balances and
    // may take them down
    probeAll({"ClsOutPat.UpDate", QStringList{QStringLiteral("1001")} + person, {0, 16, 17}, {16, 17}, {2, 20, 21, 22}, {},
              [](const QStringList& a) {
                  // UpDate answers with a text, and anything other than "False" counts as success.
                  // The person number in front shifts the indices of the list by one: the amounts
                  // at 15 and 16 become 16 and 17.
                  return ClsOutPat().UpDate(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11],
                                            a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21],
                                            a[22], a[23]) != u"False";
              }});
    probeAll({"ClsCardManage.ReChargeICCard",
              {QStringLiteral("K1"), QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("门诊扣费")}, {}, {},
              {1}, {},
              [](const QStringList& a) {
                  // The amount is a typed currency value of 1.0 and not an argument of the list,
                  // so only the four texts are probed.
                  return ClsCardManage().ReChargeICCard(a[0], a[1], platform::runtime::CCur(1.0), a[2], a[3]);
              }});
    probeAll({"ClsCardManage.CardMoneyLog", {QStringLiteral("K1"), QStringLiteral("充值100")}, {}, {}, {}, {},
              [](const QStringList& a) { return ClsCardManage().CardMoneyLog(a[0], a[1]); }});
}

TEST_F(HostileWriters, MedicalRecords)
{
    QStringList record = {QStringLiteral("1001"), QString(), QStringLiteral("D01"), QStringLiteral("王医生")};
    // Fills the list up to 32 values, each different, so that r7 for instance is the value of
    // argument 7.
    for (int i = 4; i < 32; ++i)
        record << QStringLiteral("r%1").arg(i);
    record[19] = QStringLiteral("2026-12-01");  // fbrq: a date
    // Argument 1, the visit number, is new for each call and not probed. The date at 19 is probed,
    // but it is not looked for in the rows.
    probeAll({"clsMedrec.AddMr", record, {}, {}, {19}, {1},
              [](const QStringList& a) {
                  return clsMedrec().AddMr(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11],
                                           a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21],
                                           a[22], a[23], a[24], a[25], a[26], a[27], a[28], a[29], a[30], a[31]) > 0;
              },
              [](QStringList& a) { a[1] = fresh("MR"); }});
    // UpdateMr: the record made for the call, then its 31 texts
    QStringList update = QStringList{QString()} + record.mid(2);
    // The record number replaces the patient and the visit, two values, so each later index is one
    // lower than in AddMr: the date moves from 19 to 18.
    probeAll({"clsMedrec.UpdateMr", update, {}, {}, {18}, {0},
              [](const QStringList& a) {
                  return clsMedrec().UpdateMr(a[0].toInt(), a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9],
                                              a[10], a[11], a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19],
                                              a[20], a[21], a[22], a[23], a[24], a[25], a[26], a[27], a[28], a[29],
                                              a[30]) > 0;
              },
              [](QStringList& a) {
                  // The record is made before the tables are looked at, so only the update itself
                  // counts as a change. Its number comes from AddMr and stays fixed.
                  a[0] = QString::number(clsMedrec().AddMr(QStringLiteral("1001"), fresh("MU"), {}, {}, {}, {}, {},
                                                           {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                                           QStringLiteral("2026-12-01"), {}, {}, {}, {}, {}, {}, {},
                                                           {}, {}, {}, {}, {}));
              }});
}

TEST_F(HostileWriters, DoctorsVisitAndRecordTemplates)
{
    probeAll({"clsMedrec.AddManageDoc",
              {QStringLiteral("1001"), QStringLiteral("R001"), QStringLiteral("张三"), QStringLiteral("K1"),
               QStringLiteral("赵医生")},
              {}, {}, {}, {},
              [this](const QStringList& a) {
                  // No result is used here, so a call without any message counts as taken. That
                  // works because probe clears the messages just before the call.
                  clsMedrec().AddManageDoc(a[0], a[1], a[2], a[3], a[4]);
                  return session.messages().isEmpty();
              },
              [](QStringList& a) { a[4] = fresh("医生"); }});
    QStringList model = {QStringLiteral("M1"), QStringLiteral("感冒模板"), QStringLiteral("D01"),
                         QStringLiteral("王医生"), QStringLiteral("wys"), QStringLiteral("0")};
    // Brings the template to 32 values, of which argument 5 is the only number.
    for (int i = 6; i < 32; ++i)
        model << QStringLiteral("m%1").arg(i);
    probeAll({"clsMedrec.AddMrModel", model, {5}, {5}, {}, {},
              [](const QStringList& a) {
                  return clsMedrec().AddMrModel(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10],
                                                a[11], a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20],
                                                a[21], a[22], a[23], a[24], a[25], a[26], a[27], a[28], a[29], a[30],
                                                a[31]) > 0;
              },
              [](QStringList& a) { a[0] = fresh("M"); }});
    // One template serves all the updates, unlike UpdateMr, which gets a new record for each call.
    // Every sound argument is written again with each update.
    const qint32 modelId = clsMedrec().AddMrModel(QStringLiteral("MX"), {}, {}, {}, {}, QStringLiteral("0"), {}, {}, {},
                                                  {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                                  {}, {}, {}, {}, {}, {});
    ASSERT_GT(modelId, 0);
    // The template's number in front moves the numeric argument from 5 to 6. A number of -5 may be
    // taken for either of them.
    probeAll({"clsMedrec.UpdateMrModel", QStringList{QString::number(modelId)} + model, {0, 6}, {0, 6}, {}, {},
              [this](const QStringList& a) {
                  clsMedrec().UpdateMrModel(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11],
                                            a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21],
                                            a[22], a[23], a[24], a[25], a[26], a[27], a[28], a[29], a[30], a[31],
                                            a[32]);
                  return session.messages().isEmpty();
              }});
}

TEST_F(HostileWriters, VisitState)
{
    QString no;
    // The prescription whose flags the two audit writers clear; its number is shared by the calls
    // further down.
    ASSERT_TRUE(Save().presc(no));
    ASSERT_FALSE(registerVisit(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("普通号"),
                               fees({QStringLiteral("1")}))
                     .isEmpty());
    // Read back after registerVisit, since the number is given by the registration. The highest
    // one for patient 1001 is used.
    const QString regist = one(QStringLiteral("select max(Regist_NO) from outpadm.dbo.clinic_master where patient_id='1001'"));
    probeAll({"Common.SetRegistStatus", {QStringLiteral("3"), regist}, {}, {}, {1}, {},
              [](const QStringList& a) { return Common::SetRegistStatus(a[0], a[1]); }});
    probeAll({"Common.ClearLastPrescAuditFlag", {QStringLiteral("R001"), QString()}, {}, {}, {0, 1}, {},
              [](const QStringList& a) { return Common::ClearLastPrescAuditFlag(a[0], a[1]); },
              [no](QStringList&) {
                  // Both are set again for each call: the remembered number and the flag 'I' on
                  // that prescription, so that a call finds the same state whatever the one before
                  // it did. The lambda holds its own copy of the number.
                  glbPublic::gLastPrescNo = no;
                  platform::testing::runOn(platform::data::defaultDataFolder(), QStringLiteral("outpdoctor"),
                                           QStringLiteral("update presc_master set PrescFlag='I' where presc_no='%1'").arg(no));
              }});
    probeAll({"Common.ClearPrescAuditFlag", {no}, {}, {}, {0}, {},
              [](const QStringList& a) { return Common::ClearPrescAuditFlag(a[0]); }});
    // The first three arguments may be taken without being stored as given; the other five, from
    // the telephone on, must be in a written row.
    probeAll({"Common.SavePatientContact",
              {QStringLiteral("R001"), QStringLiteral("P001"), QStringLiteral("王医生"), QStringLiteral("138"),
               QStringLiteral("某路"), QStringLiteral("110"), QStringLiteral("220"), QStringLiteral("家属")},
              {}, {}, {0, 1, 2}, {},
              [](const QStringList& a) {
                  return Common::SavePatientContact(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
              }});
    // All three arguments are exempt from the search in the rows, so here the test rests on the
    // error messages, on refused calls writing nothing and on the witness.
    probeAll({"Common.UpdateChargeType", {QStringLiteral("医保"), QStringLiteral("1001"), regist}, {}, {}, {0, 1, 2}, {},
              [this](const QStringList& a) {
                  Common::UpdateChargeType(a[0], a[1], a[2]);
                  return session.messages().isEmpty();
              }});
    probeAll({"Common.SetRecordAdmitFlag", {QStringLiteral("1001"), QStringLiteral("R001")}, {}, {}, {0, 1}, {},
              [](const QStringList& a) { return Common::SetRecordAdmitFlag(a[0], a[1]); }});
}
