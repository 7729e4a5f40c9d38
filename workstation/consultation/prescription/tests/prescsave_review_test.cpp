// Reviews under second audit, voiding saved prescriptions, deleting a grid row and cancelling.
#include "prescsave_fixture.h"

#include "workstation/data/writer.h"

using namespace presctest;

namespace {

class PrescReview : public PrescScreen {
protected:
    void SetUp() override
    {
        PrescScreen::SetUp();
        run(QStringLiteral("outpdoctor"),
            QStringLiteral("insert into presc_master (presc_no, regist_no, patient_id, visit_no, operator, prescflag) "
                           "values ('P-I', 'R1', 'P1', '1', '张三', 'I'), ('P-T', 'R1', 'P1', '2', '张三', 'T'), "
                           "('P-C', 'R1', 'P1', '3', '张三', 'C'), ('P-E', 'R1', 'P1', '4', '张三', null), "
                           "('P''Q', 'R1', 'P1', '5', '张三', ' t ');"));
        showList();
    }
    // The history list as it showed before the last reload: row 1 awaiting review, row 2 charged.
    void showList()
    {
        frmCF::Grid* list = cf->vsFgPrMaster;
        list->setCols(4);
        list->setFixedRows(1);
        list->setRows(3);
        list->setTextMatrix(1, 2, QStringLiteral("待审核"));
        list->setTextMatrix(2, 2, QStringLiteral("已收费"));
    }
    // The number goes into the SQL as it is, so a quote in it has to be doubled by the caller.
    // Null comes back as a marker text, which keeps it apart from an empty flag.
    QString flagOf(const char* no) const
    {
        return one(QStringLiteral("select isnull(prescflag,'<null>') from outpdoctor.dbo.presc_master where presc_no='") +
                   QString::fromUtf8(no) + u'\'');
    }
};

}  // namespace

TEST_F(PrescReview, Reviews)
{
    // The prescription just saved: cancelled password, nothing changes.
    glbPublic::gLastPrescNo = QStringLiteral("P-I");
    add(amoxicillin());
    cf->cmdTrans->setEnabled(false);
    cancelLogin();
    cf->cmdChkPresc->click();
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(flagOf("P-I"), u"I");
    EXPECT_EQ(at(1, C::Code), u"Y0001");

    // Confirmed on a herbal prescription: the new row is herbal, days and dose "1".
    cf->opt2->setValueQuietly(true);
    answerLogin();
    cf->cmdChkPresc->click();
    EXPECT_EQ(messages(), QStringList{"审核成功！"});
    EXPECT_EQ(flagOf("P-I"), u"");
    EXPECT_EQ(grid->rows(), 2);
    EXPECT_EQ(at(1, C::Code), u"");
    EXPECT_EQ(at(1, C::Category), u"中药");
    EXPECT_EQ(at(1, C::Days), u"1");
    EXPECT_EQ(at(1, C::Dose), u"1");
    EXPECT_TRUE(cf->cmdTrans->isEnabled());

    // A second review of the same prescription finds no number and changes nothing.
    session.clearRecords();
    answerLogin();
    cf->cmdChkPresc->click();
    EXPECT_EQ(messages(), QStringList{"审核不成功！"});

    // History: the status of the list's current row decides, the opened number is reviewed.
    struct Case {
        const char* what;
        int row;
        const char* opened;
        bool login;
        QStringList messages;
        int modals;
    };
    run(QStringLiteral("outpdoctor"), QStringLiteral("update presc_master set prescflag='I' where presc_no='P-I'"));
    const Case cases[] = {
        {"charged row: no password asked", 2, "P-I", true, {"不是待审核处方不能审核。"}, 0},
        {"nothing opened", 1, " ", true, {"双击左方主表查看明细，再审核！"}, 0},
        {"password cancelled", 1, "P-I", false, {}, 1},
        {"reviewed", 1, "P-I", true, {"审核成功！"}, 1},
        {"opened one no longer awaiting review", 1, "P-I", true, {"审核不成功！"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        showList();  // each review reloads the list from the database
        cf->vsFgPrMaster->setRow(c.row);
        cf->lblPreseNo->setText(QString::fromUtf8(c.opened));
        session.clearRecords();
        // An answer is queued just where a dialog is due, so none is left over for the next case.
        if (c.modals)
            c.login ? answerLogin() : cancelLogin();
        cf->cmdSecChk->click();
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(session.modals().size(), c.modals);
    }
    EXPECT_EQ(flagOf("P-I"), u"");
}

// Both lists claim that P-I awaits review. The first review clears the flag, and the second passes
// the password but is refused, because the table and not the list has the last word.
TEST_F(PrescReview, TwoScreensReviewOne)
{
    Consultation::InstallPrescriptionTab();
    auto second = std::make_unique<frmCF>();
    second->setAttribute(Qt::WA_DeleteOnClose, false);
    // The factories are shared and were read while the screen was built; emptying them keeps these
    // parts out of screens built later.
    Consultation::tabFactories() = {};
    auto* tab2 = static_cast<Consultation::PrescriptionTabImpl*>(second->prescriptionTab());
    for (frmCF* s : {cf.get(), second.get()}) {
        s->vsFgPrMaster->setCols(4);
        s->vsFgPrMaster->setFixedRows(1);
        s->vsFgPrMaster->setRows(2);
        s->vsFgPrMaster->setTextMatrix(1, 2, QStringLiteral("待审核"));
        s->vsFgPrMaster->setRow(1);
        s->lblPreseNo->setText(QStringLiteral("P-I"));
    }
    answerLogin();
    answerLogin();
    tab->cmdSecChk_Click();
    tab2->cmdSecChk_Click();
    EXPECT_EQ(messages(), (QStringList{"审核成功！", "审核不成功！"}));
}

// The cases run in order on the same rows: P-E starts with a null flag, is voided once and is then
// refused as already void. The charged test ignores case and blanks, as ' t ' shows, and a refused
// void leaves the flag exactly as it was.
TEST_F(PrescReview, VoidRules)
{
    struct Case {
        const char* number;
        const char* message;
        const char* flagAfter;  // null: no such row
    };
    const Case cases[] = {
        {"  ", "请双击选中要作废的项目。", nullptr},
        {"P-X", "此单不存在！", nullptr},
        {"P-T", "此单已经收费，不能作废！", "T"},
        {"P'Q", "此单已经收费，不能作废！", " t "},
        {"P-C", "此单已经作废，不用重复作废！", "C"},
        {"P-I", "作废成功！", "C"},
        {"P-E", "作废成功！", "C"},
        {"P-E", "此单已经作废，不用重复作废！", "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        session.clearRecords();
        tab->VoidPrescription(QString::fromUtf8(c.number), true);
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        if (c.flagAfter) {
            // The void gets the number with its single quote, while flagOf needs the doubled form;
            // the second character tells which number it is.
            EXPECT_EQ(flagOf(c.number[1] == '\'' ? "P''Q" : c.number), QString::fromUtf8(c.flagAfter));
        }
    }
    EXPECT_EQ(one(QStringLiteral("select count(*) from outpdoctor.dbo.presc_master")), u"5");

    // Charged by another connection after the list showed it as not charged.
    run(QStringLiteral("outpdoctor"),
        QStringLiteral("insert into presc_master (presc_no, regist_no, visit_no, operator, prescflag) values "
                       "('P-N', 'R1', '6', '张三', '')"));
    {
        outpdata::WriterConnection cashier;
        // The change must be committed before the void starts, so that the void meets T in the
        // table and not the empty flag inserted above.
        cashier.run(QStringLiteral("update outpdoctor.dbo.presc_master set prescflag='T' where presc_no='P-N'"));
        cashier.commit();
    }
    session.clearRecords();
    tab->VoidPrescription(QStringLiteral("P-N"), false);
    EXPECT_EQ(messages(), QStringList{"此单已经收费，不能作废！"});
    EXPECT_EQ(flagOf("P-N"), u"T");
}

// CmdPreDel removes the current row and renumbers the rest: from three drugs with row 2 current,
// Y0001 and Y0003 remain as 1 and 2. A sole empty row stays, while a sole drug row goes and leaves
// just the heading.
TEST_F(PrescReview, RowDelete)
{
    struct Case {
        const char* what;
        int rows;        // data rows, drugs unless `emptyFirst`
        bool emptyFirst;
        int current;
        QStringList codesAfter;
    };
    const Case cases[] = {
        {"no data row", 0, false, 0, {}},
        {"only row empty: kept", 1, true, 1, {""}},
        {"only row a drug: removed", 1, false, 1, {}},
        {"row 2 of 3", 3, false, 2, {"Y0001", "Y0003"}},
        {"a second row goes while row 1 is empty", 2, true, 2, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid->setRows(1);
        for (int i = 0; i < c.rows; ++i) {
            Drug d = amoxicillin();
            d.code = QStringLiteral("Y000%1").arg(i + 1);
            add(d);
        }
        // This blanks the number cell too, so in the last case the 1 found in row 1 must come from
        // the renumbering.
        if (c.emptyFirst)
            for (int col = 0; col < C::Count; ++col)
                grid->setTextMatrix(1, col, QString());
        if (c.current)
            grid->setRow(c.current);
        cf->CmdPreDel->click();
        QStringList codes, numbers, expectedNumbers;
        for (int r = 1; r < grid->rows(); ++r) {
            codes << at(r, C::Code);
            numbers << at(r, C::No);
            expectedNumbers << QString::number(r);
        }
        EXPECT_EQ(codes, c.codesAfter);
        // The sole empty row is left out: its number cell was blanked, and no deletion follows
        // that would renumber it.
        if (c.rows > 1 || !c.emptyFirst) {
            EXPECT_EQ(numbers, expectedNumbers);
        }
    }
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(PrescReview, CancelChangesNothing)
{
    add(amoxicillin());
    for (int answer : {platform::seams::vbNo, platform::seams::vbYes}) {
        session.clearRecords();
        session.answerMessage(answer);
        cf->cmdDelete->click();
        ASSERT_EQ(session.messages().size(), 1);
        EXPECT_EQ(session.messages()[0].text, u"确要取消此处方吗?");
        EXPECT_EQ(session.messages()[0].title, u"提示");
        EXPECT_EQ(session.messages()[0].buttons, platform::seams::Buttons::YesNo);
        EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Question);
        EXPECT_EQ(at(1, C::Code), u"Y0001");
    }
    // A loaded prescription would go to the outside service, which is not shipped: the
    // error is reported and the grid stays.
    cf->state().mLoadedPrescNo = QStringLiteral("P-I");
    session.clearRecords();
    session.answerMessage(platform::seams::vbYes);
    cf->actbar_ToolClick(QStringLiteral("tbDelPresc"));
    // The first message is the question and the second the error; the failed cancel leaves the
    // flag at I.
    ASSERT_EQ(session.messages().size(), 2);
    EXPECT_EQ(session.messages()[1].icon, platform::seams::Icon::Critical);
    EXPECT_EQ(at(1, C::Code), u"Y0001");
    EXPECT_EQ(flagOf("P-I"), u"I");
    EXPECT_EQ(prescriptions(), 5);
}
