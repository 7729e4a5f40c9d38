// A desk of one test for the registration forms: the registration fixture's doctor and
// clinic, the dictionaries the forms list (charge types, occupations, nations, unit types),
// clinic C01 with two priced fee items, a shared folder and helpers to drive forms offscreen.
#pragma once
#include "workstation/data/tests/registrationfixture.h"

#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "workstation/core/glbpublic.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace desktest {

using namespace regtest;

class DeskFixture : public RegistrationTest {
protected:
    void SetUp() override
    {
        RegistrationTest::SetUp();
        glbPublic::gOneCardMode = 3;
        glbPublic::gVisitCardType = 0;
        glbPublic::gAutoCardNo = false;
        pubTxt = QDir(folder).filePath(QStringLiteral("PubTxt"));
        QDir().mkpath(pubTxt);
        QDir().mkpath(Fennrow::programFolder());
        glbPublic::gPubTxtPath = pubTxt;
        run(QStringLiteral("hiscomm"),
            QStringLiteral(
                "insert into charge_type_dict (serial_no, charge_type_code, charge_type_name) values "
                "(1, '1', '自费'), (2, '2', '医保');"
                "insert into Occupation_Dict (serial_no, Occupation_code, Occupation_name) values (1, '01', '工人');"
                "insert into Nation_Dict (serial_no, Nation_code, Nation_name, input_code) values "
                "(1, '01', '汉族', 'HZ'), (2, '02', '回族', 'HUIZ'), (3, '03', '蒙古族', 'MGZ');"
                "insert into unit_type_dict (serial_no, Unit_type_code, Unit_type_name, input_code) values "
                "(1, 'Q', ' 企业 ', 'QY'), (2, 'S', '事业单位', 'SYDW');"
                "insert into price_list (item_class, item_code, item_name, item_spec, price, class_on_reckoning) "
                "values ('Z', '110100001A', '挂号费', '/', 3, 'H01'), ('Z', '110200001', '诊查费', '/', 2.5, 'H02');"));
        run(QStringLiteral("outpadm"),
            QStringLiteral("insert into Outp_Adm_Charge_Dict (CLinic_id, Charge_Item, Sub_No, Item_Class, Item_Code, "
                           "Item_Name, Item_Spec) values ('C01', 'H01', 1, 'Z', '110100001A', '挂号费', '/'), "
                           "('C01', 'H02', 2, 'Z', '110200001', '诊查费', '/');"));
    }
    void TearDown() override
    {
        glbPublic::gOneCardMode = 0;
        glbPublic::gAutoCardNo = false;
        glbPublic::gPubTxtPath.clear();
        RegistrationTest::TearDown();
    }

    // A patient of the index with the columns the forms show (birthday '' for Null).
    void person(const QString& no, const QString& card, const QString& usable, const QString& birthday,
                const QString& name = QStringLiteral("张三"), const QString& sex = QStringLiteral("男"))
    {
        patient(no, card, usable, QStringLiteral("正常"), name);
        run(QStringLiteral("outpadm"),
            QStringLiteral("update outp_patient_master set sex = '%1', charge_type = '自费', unit = '某厂', "
                           "nation = '汉族', phone = '0991-1', name_phonetic = 'ZHANG SAN', address = '红山路', "
                           "birthday = %2 where personno = %3;")
                .arg(sex, birthday.isEmpty() ? QStringLiteral("null") : u'\'' + birthday + u'\'', no));
    }

    template <class W>
    static W* child(QWidget* f, const char* name)
    {
        auto* w = f->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QLineEdit* box(QWidget* f, const char* name) { return child<QLineEdit>(f, name); }
    static QComboBox* list(QWidget* f, const char* name) { return child<QComboBox>(f, name); }
    static void click(QWidget* f, const char* name) { child<QPushButton>(f, name)->click(); }

    // Shows a form as its caller would and waits until it is active.
    template <class F>
    static void showActive(F* f)
    {
        f->show();
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
    }
    // Types text into a box (focus first) and leaves it for another.
    static void type(QWidget* f, const char* name, const QString& text, const char* next)
    {
        auto* b = box(f, name);
        b->setFocus();
        b->setText(text);
        child<QWidget>(f, next)->setFocus();
    }
    static QString focusName() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

    QString pubTxt;
};

}  // namespace desktest
