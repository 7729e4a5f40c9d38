/*
 * Collects a new contract unit in a fixed-size dialog, stores it and then rebuilds the input-code
 * file that look-ups use. Opening the dialog already proposes a code, fills the type lists and
 * runs the file export once, each step reporting its own errors so that the dialog still opens.
 * Saving stores the unit first and exports second, so a failed export leaves a stored unit behind
 * and changes just the closing message. The visible type names and the hidden type codes are two
 * lists joined by their index alone.
 */
#include "workstation/registration/frmaddunit.h"

#include "platform/automation/classstore.h"
#include "platform/automation/error.h"
#include "platform/automation/object.h"
#include "platform/automation/variant.h"
#include "platform/data/recordset.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/registration/registrationsql.h"
#include "workstation/shell/lookups.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rt = platform::runtime;
namespace seams = platform::seams;
using platform::data::Recordset;
using platform::data::RecordsetPtr;


frmAddUnit::frmAddUnit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddUnit"));
    setWindowTitle(QStringLiteral("新增单位名称"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    auto* top = new QVBoxLayout(this);
    auto* frame = new QGroupBox(this);
    auto* g = new QGridLayout(frame);
    txtunitcode = named(new QLineEdit(frame), "txtunitcode");
    txtUnitName = named(new QLineEdit(frame), "txtUnitName");
    TxtAddress = named(new QLineEdit(frame), "TxtAddress");
    TxtAddress->setMaxLength(20);
    CobTypeName = named(new QComboBox(frame), "CobTypeName");
    CobTypeName->setEditable(true);
    CobTypeName->setInsertPolicy(QComboBox::NoInsert);
    txtInput = named(new QLineEdit(frame), "txtInput");
    // Never shown: it holds the type codes in the same order as the names in CobTypeName, and save
    // picks the code by the index of the chosen name.
    CobTypeCode = named(new QComboBox(frame), "CobTypeCode");
    CobTypeCode->hide();
    const std::pair<const char16_t*, QWidget*> rows[] = {{u"单位编码：", txtunitcode}, {u"单位名称：", txtUnitName},
                                                         {u"地址：", TxtAddress},      {u"单位性质：", CobTypeName},
                                                         {u"输入码：", txtInput}};
    int r = 0;
    for (const auto& [text, box] : rows) {
        g->addWidget(new QLabel(QString::fromUtf16(text), frame), r, 0, Qt::AlignRight);
        g->addWidget(box, r++, 1);
    }
    g->addWidget(CobTypeCode, r, 1);
    top->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdSave = named(new QPushButton(QStringLiteral("保存(&S)"), this), "cmdSave");
    cmdExit = named(new QPushButton(QStringLiteral("退出(&X)"), this), "cmdExit");
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);
    top->addLayout(buttons);

    // The chain starts at the save button, which showEvent focuses, and goes to the name before
    // the code, because the code is already proposed.
    QWidget* order[] = {cmdSave, cmdExit, txtUnitName, txtInput, txtunitcode, TxtAddress, CobTypeName};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The two buttons are excluded so that Enter can press them instead of moving on.
    auto* enterAsTab = new platform::desktop::EnterAsTab(this);
    enterAsTab->exclude(cmdSave);
    enterAsTab->exclude(cmdExit);
    CobTypeName->installEventFilter(this);
    if (CobTypeName->lineEdit())
        CobTypeName->lineEdit()->installEventFilter(this);

    auto* vName = new platform::desktop::ValidateOnLeave(txtUnitName);
    // The input code is rebuilt from the name at every leaving of the name box, cut to eight
    // characters; a code typed by hand is replaced when the name box is left again.
    connect(vName, &platform::desktop::ValidateOnLeave::lostFocus, this, [this] {
        txtInput->setText(rt::Trim(glbPublic::GetPinyinInitials(rt::Trim(txtUnitName->text())).left(8)));
    });
    connect(cmdSave, &QPushButton::clicked, this, &frmAddUnit::save);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::hide);

    ProposeUnitCode();
    LoadUnitTypes();
    ImportTransSupplyInput();
}

void frmAddUnit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The size in twips is a minimum: where the layout needs more room, sizeHint wins and no box
    // is cut off.
    setFixedSize(QSize(platform::desktop::twipsToPixelsX(7620, this), platform::desktop::twipsToPixelsY(3690, this))
                     .expandedTo(sizeHint()));
    cmdSave->setFocus();
}

// A key pressed down in the type box first removes the chosen type.
bool frmAddUnit::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == CobTypeName || watched == CobTypeName->lineEdit()) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Tab and Backtab just leave the box, so they must not drop the chosen type.
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab) {
            // Setting the index to -1 also empties the edit line, so the text is kept aside and
            // put back. Without the reset the old index would stay behind an edited text and save
            // would store the old type's code.
            const QString text = CobTypeName->currentText();
            CobTypeName->setCurrentIndex(-1);
            CobTypeName->setEditText(text);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Counts the highest code up by one and pads it to six characters: "000123" becomes 124 and then
// "000124", and "999999" becomes "1000000", which is not cut. A code that is not numeric is padded
// but not counted up. Null or an invalid value gives the first code.
QString frmAddUnit::ProposeCodeAfter(const QVariant& highest)
{
    if (highest.isNull() || !highest.isValid())
        return QStringLiteral("000001");
    const QString code = rt::Trim(rt::CStr(highest));
    QString next = code;
    if (rt::IsNumeric(code))
        next = rt::CStr(rt::CDbl(code) + 1);
    while (next.size() < 6)
        next.prepend(u'0');
    return next;
}

void frmAddUnit::ClearUnitBoxes()
{
    txtunitcode->clear();
    txtUnitName->clear();
    txtInput->clear();
}

// The boxes are emptied before the query, so a failure leaves the code box blank instead of
// showing a stale proposal. An empty result is passed on as an invalid QVariant, which
// ProposeCodeAfter answers with the first code.
void frmAddUnit::ProposeUnitCode()
{
    try {
        ClearUnitBoxes();
        RecordsetPtr rs = RegistrationSql::highestUnitCode();
        const QVariant highest = rs && rs->isOpen() && !rs->eof() ? rs->value(u"UnitCode") : QVariant();
        txtunitcode->setText(ProposeCodeAfter(highest));
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmAddUnit::LoadUnitTypes()
{
    try {
        auto service = platform::automation::createObject(u"Quillet.UnitType");
        RecordsetPtr rs = std::dynamic_pointer_cast<Recordset>(platform::automation::toObject(service->call(u"Find")));
        if (!rs || !rs->isOpen())
            return;
        // Both lists grow in the same pass, which keeps their indexes in step; adding to, sorting
        // or filtering one alone would pair names with wrong codes.
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            CobTypeName->addItem(rt::Trim(rt::CStr(rs->value(u"unit_type_Name"))));
            CobTypeCode->addItem(rt::Trim(rt::CStr(rs->value(u"Unit_type_code"))));
        }
        // A combo box selects its first entry when it is filled, so the choice is taken back: the
        // operator has to pick a type deliberately.
        CobTypeName->setCurrentIndex(-1);
        rs->close();
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

bool frmAddUnit::ImportTransSupplyInput()
{
    try {
        // The missing folder is thrown as an error so that it takes the same road as a failed
        // export: reported below and answered with false.
        if (rt::Trim(glbPublic::gPubTxtPath).isEmpty())
            throw platform::automation::Error(
                76, QStringLiteral("未设置输入法文件的共享文件夹(PubTxt)，合同单位输入法文件未生成"),
                QStringLiteral("frmAddUnit.ImportTransSupplyInput"));
        // The export writes to the shared folder first, since the copy into the program folder
        // takes the file from there.
        auto exporter = platform::automation::createObject(u"Pellary.LocalUnitcontractInput");
        exporter->call(u"ExportPym", glbPublic::gPubTxtPath);
        auto copier = platform::automation::createObject(u"Pellary.TransfersFile");
        copier->call(u"LocalCopyUnitContract", glbPublic::gPubTxtPath, Fennrow::programFolder());
        return true;
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
        return false;
    }
}

// The name is the one entry required here. A missing name or a failed insert leaves the dialog
// open with its entries and Saved unchanged, so the operator can correct them and try again.
void frmAddUnit::save()
{
    const QString name = rt::Trim(txtUnitName->text());
    if (name.isEmpty()) {
        seams::messageBox(this, seams::Icon::Information, QString(), QStringLiteral("请输入单位名称！"));
        txtUnitName->setFocus();
        return;
    }
    const int type = CobTypeName->currentIndex();
    // Without a chosen type, also when a type was typed freely, the index is -1 and the unit is
    // stored with an empty type code.
    const QString typeCode = type >= 0 && type < CobTypeCode->count() ? CobTypeCode->itemText(type) : QString();
    try {
        RegistrationSql::addUnit(rt::Trim(txtunitcode->text()), name, rt::Trim(txtInput->text()),
                                 rt::Trim(TxtAddress->text()), typeCode);
    } catch (...) {
        // the window's own box (no icon, the program's title), unlogged: kept, not ReportError's
        const glbPublic::ErrorRecord e = glbPublic::CaughtError();
        seams::messageBox(this, seams::Icon::None, QString(), glbPublic::ShownDescription(e.Description));
        return;
    }
    // Set before the export, because the unit is stored from here on whatever becomes of the file;
    // the caller must take it over in both cases.
    Saved = true;
    const bool made = ImportTransSupplyInput();
    seams::messageBox(this, seams::Icon::None, QString(),
                      made ? QStringLiteral("新增成功，输入法已生成！") : QStringLiteral("新增成功，输入法文件未生成！"));
    hide();
}
