// The registration desk's card file by keys: Enter through the contract-unit dialog and the
// unit taken into the card file; a card file made at the desk and read back from the data
// folder row by row. Each road from a fresh home and demo folder (dayfixture.h).
#include "workstation/app/tests/day/dayfixture.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDate>

using namespace day;

namespace {

// The registration desk opens from 系统 → 挂号 in general-practice mode with the doctor's
// registration, as `fndemo gp DIR on` sets it.
void deskMode(Driver& d)
{
    ASSERT_TRUE(d.execute(QStringLiteral("update hiscomm.dbo.global_parame_setup set parame_value = '1' where parame_name in "
                                         "('门诊医生站使用全科', '全科模式时是否门诊医生站挂号')")));
}

QString focusName(Driver& d) { return d.focus() ? d.focus()->objectName() : QString(); }

}  // namespace

TEST_F(DoctorsDay, ContractUnitDialogByEnter)
{
    deskMode(d);
    logIn();
    const QString unitName = QStringLiteral("回车测试单位");
    const QString address = QStringLiteral("幸福路1号");
    QString unitCode;
    d.whenModal(QStringLiteral("FrmRegister"), [&](QWidget* desk) {
        // the desk is a fixed dialog at the screen's top left corner
        EXPECT_EQ(desk->pos(), QPoint(0, 0));
        d.whenModal(QStringLiteral("frmInRegistCard"), [&](QWidget*) {
            d.whenModal(QStringLiteral("frmAddUnit"), [&](QWidget*) {
                EXPECT_EQ(focusName(d), QStringLiteral("cmdSave"));
                d.click(QStringLiteral("txtUnitName"));
                d.type(unitName);
                // Enter moves field by field in the focus order; the dialog stays open
                const char* const order[] = {"txtInput", "txtunitcode", "TxtAddress"};
                for (const char* next : order) {
                    d.key(Qt::Key_Return);
                    EXPECT_EQ(focusName(d), QString::fromLatin1(next));
                }
                unitCode = d.shownText(QStringLiteral("txtunitcode"));
                d.type(address);
                d.key(Qt::Key_Return);
                EXPECT_EQ(focusName(d), QStringLiteral("CobTypeName"));
                d.key(Qt::Key_Down);  // the first type: 企业
                EXPECT_EQ(d.shownText(QStringLiteral("CobTypeName")), QStringLiteral("企业"));
                d.key(Qt::Key_Return);
                EXPECT_EQ(focusName(d), QStringLiteral("cmdSave"));
                d.shot(QStringLiteral("unit by Enter"));
                // Enter on the focused 保存 presses it
                d.answerBox(QStringLiteral("新增成功"), QStringLiteral("确定"));
                d.key(Qt::Key_Return);
            });
            d.click(QStringLiteral("cmddwmc"));
            EXPECT_TRUE(d.modalsDone());
            EXPECT_EQ(d.shownText(QStringLiteral("txtUnitName")), unitName);
            d.click(QStringLiteral("cmdExit"));
        });
        d.click(QStringLiteral("cmdRegist"));
        EXPECT_TRUE(d.modalsDone());
        d.click(QStringLiteral("cmdQuit"));
    });
    ASSERT_TRUE(d.triggerMenu(QStringLiteral("系统"), QStringLiteral("挂号")));
    ASSERT_TRUE(d.modalsDone());
    EXPECT_FALSE(unitCode.isEmpty());
    EXPECT_EQ(d.rows(QStringLiteral("select unit_code, unit_name, address, unit_type from hiscomm.dbo.unit_in_contract "
                                    "where unit_name = '%1'").arg(unitName)),
              (QList<QStringList>{{unitCode, unitName, address, QStringLiteral("1")}}));
}

TEST_F(DoctorsDay, CardFileAtTheDeskReadBack)
{
    deskMode(d);
    logIn();
    const QString card = QStringLiteral("K990077"), name = QStringLiteral("测试乙");
    d.whenModal(QStringLiteral("FrmRegister"), [&](QWidget*) {
        d.whenModal(QStringLiteral("frmInRegistCard"), [&](QWidget*) {
            const std::pair<const char*, QString> boxes[] = {
                {"txtHCardNo", card},
                {"txtPatientName", name},
                {"txtIdentityNo", QStringLiteral("11010519491231002X")},  // gives the birth date and sex
                {"TxtCardNo", QStringLiteral("SB0077")},
                {"txtUnitPhone", QStringLiteral("0991-1234567")},
                {"txtHomePhone", QStringLiteral("13900000077")},
                {"txtHomeAddress", QStringLiteral("胜利路7号")},
            };
            for (const auto& [box, text] : boxes) {
                d.click(QString::fromLatin1(box));
                d.type(text);
                d.key(Qt::Key_Return);
            }
            // a new card number cleared the nation and the charge type: the nation by its input
            // code (汉族 and 回族 share it, the first is taken), the charge type from its list
            d.click(QStringLiteral("txtNation"));
            d.whenModal(QStringLiteral("frmCode"), [&](QWidget*) { d.key(Qt::Key_Return); });
            d.type(QStringLiteral("HZ"));
            d.key(Qt::Key_Return);
            EXPECT_TRUE(d.modalsDone());
            EXPECT_TRUE(d.pickComboItem(QStringLiteral("cboChargeType"), QStringLiteral("自费")));
            EXPECT_EQ(d.shownText(QStringLiteral("MaskBirthday")), QStringLiteral("1949-12-31"));
            d.shot(QStringLiteral("card file read back"));
            d.click(QStringLiteral("cbSave"));
        });
        d.click(QStringLiteral("cmdRegist"));
        EXPECT_TRUE(d.modalsDone());
        EXPECT_EQ(d.shownText(QStringLiteral("txtHCardNo")), card);
        EXPECT_EQ(d.shownText(QStringLiteral("txtName")), name);
        d.click(QStringLiteral("cmdQuit"));
    });
    ASSERT_TRUE(d.triggerMenu(QStringLiteral("系统"), QStringLiteral("挂号")));
    ASSERT_TRUE(d.modalsDone());
    // the save says nothing: the desk takes the card number back
    EXPECT_TRUE(d.boxTexts().isEmpty()) << d.boxTexts().join(u'|').toStdString();

    const QList<QStringList> patient = d.rows(QStringLiteral(
        "select HCard_NO, patient_id, id_no, diagnose_time, health_record_id, name, charge_type, sex, "
        "substr(birthday, 1, 10), nation, unit, phone, telephone, address, charge_up_sign, prepayments, prepaymentsuse, "
        "operator, name_phonetic, substr(create_date, 1, 10), personno from outpadm.dbo.outp_patient_master "
        "where HCard_NO = '%1'").arg(card));
    ASSERT_EQ(patient.size(), 1);
    const QString person = patient[0][20];
    EXPECT_FALSE(person.isEmpty());
    // the card file fills no patient id: the writer stores it empty
    EXPECT_EQ(patient[0].mid(0, 20),
              (QStringList{card, QString(), QStringLiteral("11010519491231002X"), QStringLiteral("1"), QStringLiteral("SB0077"),
                           name, QStringLiteral("自费"), QStringLiteral("女"), QStringLiteral("1949-12-31"),
                           QStringLiteral("汉族"), QString(), QStringLiteral("0991-1234567"), QStringLiteral("13900000077"),
                           QStringLiteral("胜利路7号"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                           d.userName(doctor()), QStringLiteral("CE SHI YI"),
                           QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))}));

    const QString digest = QString::fromLatin1(QCryptographicHash::hash("527194", QCryptographicHash::Md5).toHex().toUpper());
    EXPECT_EQ(d.rows(QStringLiteral("select Card_No, Name, Sex, substr(Brithday, 1, 10), PassWord, Identity_no, Card_type, "
                                    "Demo, Card_Position, personno from outpdoctor.dbo.CardMoney_Master where Card_No = '%1'")
                         .arg(card)),
              (QList<QStringList>{{card, name, QStringLiteral("女"), QStringLiteral("1949-12-31"), digest,
                                   QStringLiteral("11010519491231002X"), QStringLiteral("磁卡"), QString(),
                                   QStringLiteral("正常"), person}}));
    // the card file writes the outpatient index and the card account only
    EXPECT_EQ(d.query(QStringLiteral("select count(*) from medrec.dbo.patient_master where name = '%1'").arg(name)).toInt(), 0);
}
