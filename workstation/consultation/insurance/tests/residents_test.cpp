#include "workstation/consultation/insurance/tests/insurancefixture.h"

#include <QRegularExpression>

using namespace insurancetest;
using platform::text::encodeGbk;

namespace {

class ResidentsTest : public InsuranceTest {
protected:
    void SetUp() override
    {
        InsuranceTest::SetUp();
        installAgent();
        // The code is written in lower case with blanks around it, yet the requests are expected
        // to carry "H0001AB"; reading it must trim and upper-case.
        writeIni("; 居民医保代理\r\n[agent]\r\ndeptno = h0001ab \r\n");
        cf->CobChargeType->setCurrentText(QStringLiteral("居民医保"));
        // The blanks around this number are trimmed before sending, unlike in the prefecture
        // query, which keeps them.
        cf->txtSFZ->setText(QStringLiteral(" 11010119900101123X "));
        cf->txtName->setText(QStringLiteral("张三"));
        cf->comYLLB->setCurrentIndex(1);
        cf->comMBLB->setCurrentIndex(1);
        cf->txtLsh->setText(QStringLiteral("L01"));
        cf->txtYYBH->setText(QStringLiteral("Y02"));
        resultFile = workstation() + QStringLiteral("/result.txt");
        // The sign-in number is the third field, cut at the bar: "SIGN01" here, with "rest"
        // ignored.
        script("agent-9100", 0, "0^ok^SIGN01|rest");
        // The second field, up to the bar, is the path of the result file that the query then
        // loads.
        script("agent-1140", 0, "1^" + resultFile.toLocal8Bit() + "|^");
        script("agent-1150", 0, "1^" + resultFile.toLocal8Bit() + "|^");
        writeBytes(resultFile, encodeGbk(u"医院A\t李四\r\n"));
    }

    // The grid's rows from row 1 as "hidden:col0,col1,col2,col3".
    QStringList gridRows() const
    {
        QStringList out;
        const auto* g = cf->vsDetail;
        // Row 0 holds the headings, so a grid without data gives an empty list. Hidden rows are
        // the detail lines of the visible row above them.
        for (int r = 1; r < g->rows(); ++r)
            out << QStringLiteral("%1:%2,%3,%4,%5")
                       .arg(g->isRowHidden(r) ? "h" : "v", g->textMatrix(r, 0), g->textMatrix(r, 1),
                            g->textMatrix(r, 2), g->textMatrix(r, 3));
        return out;
    }

    QString resultFile;
};

// The serial differs from run to run, so tests match its shape: fourteen digits, the institution
// code and "99".
const QString Serial = QStringLiteral("\\d{14}-H0001AB-99");

}  // namespace

// Category index 1 sends code 11 through 1140, and index 2 sends code 14 through 1150. From the
// category entry the part before the bar is sent, but from the disease entry the part after it; a
// blank disease leaves an empty field between two bars, as in "14||L01".
TEST_F(ResidentsTest, TheRequestsGoOutByteForByte)
{
    struct Case {
        int category, disease;
        const char* code;
        const char16_t* input;
    } cases[] = {
        {1, 1, "1140", u"11010119900101123X|张三|11|高血压|L01|Y02|"},
        {2, 0, "1150", u"11010119900101123X|张三|14||L01|Y02|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The request log is cleared for each case, so the count of three covers one click. The
        // second case expects INIT again, which means that every query initialises and signs in
        // afresh.
        QFile::remove(workstation() + "/agent-requests");
        cf->comYLLB->setCurrentIndex(c.category);
        cf->comMBLB->setCurrentIndex(c.disease);
        cf->cmdSYBQuery->click();
        EXPECT_TRUE(texts().isEmpty()) << texts().join('/').toStdString();
        const QList<QByteArray> sent = agentRequests();
        ASSERT_EQ(sent.size(), 3);
        EXPECT_EQ(sent[0], "INIT");
        EXPECT_TRUE(QRegularExpression("^9100\\^H0001AB\\^99\\^\\^" + Serial + "\\^0000\\^\\^1\\^$")
                        .match(QString::fromLatin1(sent[1]))
                        .hasMatch())
            << sent[1].constData();
        // The query in GBK, with the serial cut out.
        const QByteArray head = QByteArray(c.code) + "^H0001AB^99^SIGN01^";
        ASSERT_TRUE(sent[2].startsWith(head)) << sent[2].constData();
        // The serial cannot be compared literally, so it is checked by pattern up to the next
        // caret and the remainder is compared byte for byte.
        const QByteArray rest = sent[2].mid(head.size());
        EXPECT_TRUE(QRegularExpression("^" + Serial + "$").match(QString::fromLatin1(rest.left(rest.indexOf('^')))).hasMatch());
        EXPECT_EQ(rest.mid(rest.indexOf('^')), "^0000^" + encodeGbk(c.input) + "^1^");
        EXPECT_EQ(gridRows(), (QStringList{"v:1,医院A,李四,"}));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(ModJMYB::gInsInstitutionCode, "H0001AB");
}

// With result 0, a reply that is not blank needs two carets and a bar after them; the text between
// the second caret and the bar becomes the number, even if empty, as in "^^|". A malformed reply
// returns false and leaves the old number. A blank reply, or result 2, counts as success but also
// leaves the number alone.
TEST(ResidentsSignIn, TheReplyRules)
{
    struct Case {
        qint16 result;
        const char* reply;
        bool ok;
        const char* signInNo;  // after, starting from "OLD"
    } cases[] = {
        {0, "0^ok^SIGN01|rest", true, "SIGN01"},
        {0, "^^|", true, ""},
        {0, "0^ok^SIGN01", false, "OLD"},
        {0, "0^ok", false, "OLD"},
        {0, "no marks", false, "OLD"},
        {0, "   ", true, "OLD"},
        {0, "", true, "OLD"},
        {2, "0^ok^OTHER|", true, "OLD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        QString no = QStringLiteral("OLD");
        EXPECT_EQ(ModJMYB::ParseSignInReply(c.result, QString::fromUtf8(c.reply), no), c.ok);
        EXPECT_EQ(no, c.signInNo);
    }
}

// A negative sign-in result shows the whole reply, decoded from GBK. Only INIT and 9100 are
// logged, so the query itself is not sent.
TEST_F(ResidentsTest, ARefusedSignInEndsTheQuery)
{
    script("agent-9100", -3, encodeGbk(u"E9100^签到失败^"));
    cf->cmdSYBQuery->click();
    EXPECT_EQ(texts(), (QStringList{"居民医保签到失败：E9100^签到失败^"}));
    EXPECT_EQ(agentRequests().size(), 2);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ResidentsTest, AFailedInitIsReportedTwiceAndTheQueryGoesOn)
{
    script("agent-init", -1, "no card");
    cf->cmdSYBQuery->click();
    EXPECT_EQ(texts(), (QStringList{"居民医保初始化失败：no card", "居民医保初始化失败：no card"}));
    const QList<QByteArray> sent = agentRequests();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0], "INIT");
    EXPECT_EQ(sent[1], "INIT");
    // No institution code was read and no sign-in number is there.
    EXPECT_TRUE(sent[2].startsWith("1140^^99^^")) << sent[2].constData();
    EXPECT_EQ(gridRows().size(), 1);
}

// The scripted reply of 1100 bytes is longer than the buffer; the message holds exactly 1024
// characters, so reading has to stop at the buffer's end and not search on for a terminator.
TEST_F(ResidentsTest, AReplyFillingItsBufferIsReadToItsEnd)
{
    script("agent-init", -1, QByteArray(1100, 'x'));
    cf->cmdSYBQuery->click();
    ASSERT_FALSE(texts().isEmpty());
    EXPECT_EQ(texts()[0], "居民医保初始化失败：" + QString(1024, 'x'));
}

// The text shown is cut just after the first caret: "E1^无此人员^" becomes "E1^", with the caret kept.
TEST_F(ResidentsTest, AFailedQueryShowsTheReplyUpToItsMark)
{
    script("agent-1140", -1, "E1^无此人员^");
    cf->cmdSYBQuery->click();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, "处方信息查询失败：[E1^]");
    EXPECT_EQ(session.messages()[0].title, "医疗费信息查询");
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Exclamation);
    EXPECT_TRUE(gridRows().isEmpty());
}

// Fields go into columns from 1 on, with the record number in column 0. A field starting with "$"
// or "&" loses that mark and opens a hidden detail row under the same number, filled from column
// 2. LF, CR and the pair CR LF each end one record, and text without an ending is dropped:
// "A\tB\nC\tD" gives only the first row.
TEST_F(ResidentsTest, TheResultFileFillsTheGrid)
{
    struct Case {
        const char* what;
        const char16_t* text;
        QStringList rows;
    } cases[] = {
        {"detail", u"A\tB\t$X\tC\n", {"v:1,A,B,", "h:1,,X,C"}},
        {"ampersand", u"A\t&Y\tZ\tW\n", {"v:1,A,,", "h:1,,Y,Z"}},
        {"two records", u"A\tB\nC\tD\n", {"v:1,A,B,", "v:2,C,D,"}},
        {"CR LF and CR", u"A\tB\r\nC\tD\rE\n", {"v:1,A,B,", "v:2,C,D,", "v:3,E,,"}},
        {"unended text", u"A\tB\nC\tD", {"v:1,A,B,"}},
        {"GBK", u"医院\t姓名\n", {"v:1,医院,姓名,"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(resultFile, encodeGbk(c.text));
        session.clearRecords();
        cf->cmdSYBQuery->click();
        EXPECT_TRUE(texts().isEmpty());
        EXPECT_EQ(gridRows(), c.rows);
    }
    // Fields beyond the last column are reported; the rest is shown.
    QString wide;
    // With 86 columns and column 0 taken by the number, f1 to f85 fit; f86 and f87 are left over
    // and together cause a single message.
    for (int c = 1; c <= 87; ++c)
        wide += QStringLiteral("f%1").arg(c) + (c == 87 ? u'\n' : u'\t');
    writeBytes(resultFile, encodeGbk(wide));
    session.clearRecords();
    cf->cmdSYBQuery->click();
    ASSERT_EQ(cf->vsDetail->rows(), 2);
    EXPECT_EQ(cf->vsDetail->textMatrix(1, 85), "f85");
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].contains("多余的字段")) << texts()[0].toStdString();

    // "A B $X C": the visible row's click shows one detail line (X, C).
    writeBytes(resultFile, encodeGbk(u"A\tB\t$X\tC\n"));
    cf->cmdSYBQuery->click();
    // The hidden row has X and C in columns 2 and 3; the detail grid shows them one column further
    // left, in 1 and 2.
    cf->vsDetail->setRow(1);
    cf->vsDetail_Click();
    ASSERT_EQ(cf->VSDetailMX->rows(), 2);
    EXPECT_EQ(cf->VSDetailMX->textMatrix(1, 1), "X");
    EXPECT_EQ(cf->VSDetailMX->textMatrix(1, 2), "C");
}

TEST_F(ResidentsTest, MissingPartsAreReportedAndTheGridStaysEmpty)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* text;
    } cases[] = {
        {"result file", [&] { QFile::remove(resultFile); }, "result.txt"},
        {"no path", [] { script("agent-1140", 0, "1"); }, "结果文件"},
        {"library", [] { QFile::remove(workstation() + "/libSiInterface.so"); }, "SiInterface"},
        {"entry", [] {
             QFile::remove(workstation() + "/libSiInterface.so");
             QFile::copy(QStringLiteral(PREF_STANDIN), workstation() + "/libSiInterface.so");
         }, "INIT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(resultFile, encodeGbk(u"A\tB\n"));
        // A good query comes first, so that the empty grid after the failure proves the old rows
        // were cleared.
        cf->cmdSYBQuery->click();
        ASSERT_EQ(gridRows().size(), 1);
        // The library is unloaded before its file is changed, so the next query has to load it
        // anew. The same is done after the case, before the agent and its script are restored.
        ModJMYB::UnloadAgent();
        c.arrange();
        session.clearRecords();
        cf->cmdSYBQuery->click();
        ASSERT_EQ(session.messages().size(), 1);
        EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Critical);
        EXPECT_TRUE(session.messages()[0].text.contains(QString::fromUtf8(c.text))) << texts()[0].toStdString();
        EXPECT_TRUE(gridRows().isEmpty());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        ModJMYB::UnloadAgent();
        installAgent();
        script("agent-1140", 0, "1^" + resultFile.toLocal8Bit() + "|^");
    }
}

// Caret and bar delimit the request fields, so a value holding one would shift the fields after
// it. The check comes before INIT: the agent's log stays empty.
TEST_F(ResidentsTest, ValuesHoldingASeparatorAreRefusedByName)
{
    struct Case {
        QLineEdit* box;
        const char* value;
        const char* message;
    } cases[] = {
        {cf->txtName, "张^三", "姓名中不能含有“^”！"},
        {cf->txtSFZ, "110|1", "身份证号中不能含有“|”！"},
        {cf->txtLsh, "L^1", "流水号中不能含有“^”！"},
        {cf->txtYYBH, "Y|2", "医院编号中不能含有“|”！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const QString was = c.box->text();
        c.box->setText(QString::fromUtf8(c.value));
        session.clearRecords();
        cf->cmdSYBQuery->click();
        EXPECT_EQ(texts(), (QStringList{QString::fromUtf8(c.message)}));
        // The good value is put back so that the next case fails on its own box alone.
        c.box->setText(was);
    }
    EXPECT_TRUE(agentRequests().isEmpty());

    // The box checks before anything: name and category.
    session.clearRecords();
    // An empty name and the blank category are each refused with one message, and again nothing
    // reaches the agent.
    cf->txtName->clear();
    cf->cmdSYBQuery->click();
    cf->txtName->setText("张三");
    cf->comYLLB->setCurrentIndex(0);
    cf->cmdSYBQuery->click();
    EXPECT_EQ(texts(), (QStringList{"请输入姓名！", "请选择医疗类别！"}));
    EXPECT_TRUE(agentRequests().isEmpty());
}

// Any line containing "deptno" in either case counts, the last one wins, and the result is
// upper-cased. Without an equals sign the whole line is the code, so "mydeptno" gives "MYDEPTNO".
// The apostrophe case must come last: its code H'1 is the only one matching the inserted hospital
// row, and the name checked after the loop comes from it.
TEST_F(ResidentsTest, TheInstitutionCodeComesFromTheIni)
{
    run("hiscomm", "INSERT INTO JMYBHospitalInfo (HospitalNo, HospitalName) VALUES ('H''1', '第一医院')");
    struct Case {
        const char* what;
        QByteArray ini;
        const char* code;
    } cases[] = {
        {"lower case, blanks", "deptno = h0001ab \n", "H0001AB"},
        {"last line wins", "DEPTNO=A1\r\n备注=医院\r\nDeptNo=b2\r\n", "B2"},
        {"no equals sign", "mydeptno\n", "MYDEPTNO"},
        {"apostrophe", "DEPTNO=h'1\n", "H'1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModJMYB::gInsInstitutionCode.clear();
        writeIni(encodeGbk(QString::fromUtf8(c.ini)));
        ModJMYB::ReadInstitutionCode();
        EXPECT_EQ(ModJMYB::gInsInstitutionCode, c.code);
    }
    EXPECT_EQ(ModJMYB::gInsHospitalName, "第一医院");
    EXPECT_TRUE(texts().isEmpty());

    ModJMYB::gInsInstitutionCode.clear();
    // A file without such a line gives a message and leaves the code empty, whereas a missing file
    // raises an error.
    writeIni("[agent]\nport=1\n");
    ModJMYB::ReadInstitutionCode();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, "居民医保医疗机构编码没有得到，eapagent.ini文件。");
    EXPECT_EQ(session.messages()[0].title, "居民医保初始化");
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Critical);
    EXPECT_TRUE(ModJMYB::gInsInstitutionCode.isEmpty());

    QFile::remove(workstation() + "/eapagent.ini");
    EXPECT_THROW(ModJMYB::ReadInstitutionCode(), platform::automation::Error);
}

TEST_F(ResidentsTest, TheCodeTableAndTheGridLayouts)
{
    EXPECT_TRUE(tab->LoadInsuranceCodeTable().isEmpty());
    run("hiscomm", "INSERT INTO JMYB_BMDZ (TypeCode, Code, CodeName) VALUES ('医疗类别', '11', '普通门诊'), "
                   "('医疗类别', '21', '住院')");
    const auto table = tab->LoadInsuranceCodeTable();
    // Two database rows give three entries, because a blank one is appended; an empty table gives
    // none at all.
    ASSERT_EQ(table.size(), 3);
    EXPECT_EQ(table[0].code + table[1].code, "1121");
    EXPECT_TRUE(table[2].typeCode.isEmpty() && table[2].code.isEmpty());

    const auto* d = cf->vsDetail;
    const auto* m = cf->VSDetailMX;
    EXPECT_EQ(d->cols(), 86);
    EXPECT_EQ(m->cols(), 42);
    EXPECT_EQ(d->textMatrix(0, 38), "疾病诊断名称");
    EXPECT_EQ(d->textMatrix(0, 85), "属类");
    EXPECT_EQ(m->textMatrix(0, 1), "处方号");
    EXPECT_EQ(m->textMatrix(0, 4), "中心收费项目内码");
    EXPECT_EQ(m->textMatrix(0, 41), "属类");
    QList<int> shown, shownMx;
    for (int c = 0; c < 86; ++c)
        if (!d->colHidden(c))
            shown << c;
    for (int c = 0; c < 42; ++c)
        if (!m->colHidden(c))
            shownMx << c;
    EXPECT_EQ(shown, (QList<int>{0, 1, 32, 33, 38}));
    EXPECT_EQ(shownMx, (QList<int>{0, 1, 2, 3, 12, 13, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
                                   37, 38, 39, 40, 41}));
    // Column 31 is hidden but still has its width: hiding is a flag of its own and does not set
    // the width to zero.
    EXPECT_EQ(d->colWidth(31), 1000);
    // The mask drops the vertical part of the alignment, which the comparison should not depend
    // on.
    EXPECT_EQ(d->colAlignment(5) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

// The list starts with a blank entry, followed by codes 11 and 14. Code 21 is left out although
// its type matches, and code 31 belongs to another type. The cached table holds all four rows plus
// the blank one, hence five.
TEST_F(ResidentsTest, StartUpFillsTheCategoriesFromTheCodeTable)
{
    run("hiscomm", "INSERT INTO JMYB_BMDZ (TypeCode, Code, CodeName) VALUES ('医疗类别', '11', '普通门诊'), "
                   "('医疗类别', '21', '住院'), ('医疗类别', '14', '异地门诊'), ('人员类别', '31', '门诊人员')");
    Consultation::InstallInsuranceTab();
    // A second form is built because SetUp fills the boxes of its own by hand and does not run
    // Form_Load.
    frmCF load;
    Consultation::tabFactories() = {};
    load.setAttribute(Qt::WA_DeleteOnClose, false);
    load.Form_Load();
    QStringList items;
    for (int i = 0; i < load.comYLLB->count(); ++i)
        items << load.comYLLB->itemText(i);
    EXPECT_EQ(items, (QStringList{"", "11|普通门诊", "14|异地门诊"}));
    EXPECT_EQ(load.vsDetail->cols(), 86);
    EXPECT_EQ(load.VSDetailMX->cols(), 42);
    EXPECT_EQ(ModJMYB::gInsCodeTable.size(), 5);
}
