/*
 * Edits, stores and prints rich-text forms of three kinds, the kind being fixed when the window is
 * made. Opening loads a template from the database, or else a default file, fills its fields with
 * patient data, and lets a stored document, where one is found, replace the whole text. Kind 0
 * finds its patient by a search in the window; the other kinds get patient and visit from the
 * opener. Saving writes the text to a file in the program folder and copies that file into the
 * database inside a transaction. A user with the Z right edits the templates themselves.
 */
#include "workstation/records/frmmode.h"
#include "workstation/records/doctemplates.h"

#include "platform/data/connection.h"
#include "platform/desktop/datepicker.h"
#include "platform/printing/document.h"
#include "platform/printing/printer.h"
#include "platform/printing/recorder.h"
#include "platform/richtext/fields.h"
#include "platform/richtext/page.h"
#include "platform/richtext/rtf.h"
#include "platform/richtext/wordfile.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/core/database.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/helpers.h"
#include "workstation/core/mdlcommon.h"
#include "workstation/records/mergefield.h"
#include "workstation/records/recordssql.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextTable>
#include <QVBoxLayout>

namespace Records {

namespace rich = platform::richtext;
namespace seams = platform::seams;
using platform::runtime::Trim;

namespace {

const QString kSource = Fennrow::programTitle();

// Adds a separator when the folder has none at its end: "C:/app" and "C:/app/" both give
// "C:/app/tjb.rtf".
QString folderFile(const QString& name)
{
    QString folder = Fennrow::programFolder();
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    return folder + name;
}


}  // namespace

// The table is a function-local static, so the returned reference stays valid until the program
// ends. A kind outside the table is clamped: 7 gives the last entry, -1 the first.
const DocKind& docKind(int kind)
{
    static const DocKind kinds[] = {
        {QStringLiteral("体检表填写"), QStringLiteral("体检表"), QStringLiteral("tjb"), QStringLiteral("tjb_tmp.rtf"),
         QStringLiteral("tjb.rtf")},
        {QStringLiteral("急诊留观病历填写"), QStringLiteral("急诊留观"), QStringLiteral("lgbl"),
         QStringLiteral("lgbl_tmp.rtf"), QStringLiteral("jzlg.rtf")},
        {QStringLiteral("透析病历填写"), QStringLiteral("透析"), QStringLiteral("mztx"), QStringLiteral("mztx_tmp.rtf"),
         QStringLiteral("mztx.rtf")},
    };
    return kinds[std::clamp(kind, 0, 2)];
}

// The list of names that could not be written is dropped here; a default form that is still absent
// comes to light when LoadRtfFile cannot open it.
void EnsureDefaultTemplates() { InstallDefaultTemplates(Fennrow::programFolder()); }

// Takes the kind from the global once, so a later change of gDocFormKind does not reach a window
// already made.
FrmModeWindow::FrmModeWindow(QWidget* parent) : QDialog(parent), kind_(std::clamp(glbPublic::gDocFormKind, 0, 2))
{
    setObjectName(QStringLiteral("FrmMode"));
    // Windows of kinds 1 and 2 delete themselves on closing, so no pointer to one may be used
    // afterwards. A kind 0 window outlives its closing and keeps its text and loaded_, so showing
    // it again does not reload it.
    setAttribute(Qt::WA_DeleteOnClose, kind_ != 0);
    buildControls();
    resize(900, 640);
    setWindowState(windowState() | Qt::WindowMaximized);
}

// The opener hands the patient over after making the window: it loads when first shown.
void FrmModeWindow::showEvent(QShowEvent* event)
{
    // Later show events find loaded_ set and leave the text being edited alone.
    if (!loaded_)
        Form_Load();
    QDialog::showEvent(event);
}

// A letter Z or z anywhere in the rights string is enough. It is looked up at each call and not
// cached, so a change of rights takes effect at the next check.
bool FrmModeWindow::designer() const { return glbPublic::gRights.contains(u'Z', Qt::CaseInsensitive); }

void FrmModeWindow::buildControls()
{
    auto* menuBar = new QMenuBar(this);
    mnuFile = menuBar->addMenu(QStringLiteral("&F文件"));
    mnuOpen = mnuFile->addAction(QStringLiteral("&Open..."), this, &FrmModeWindow::OpenFile);
    MnuSave = mnuFile->addAction(QStringLiteral("&S保存..."), this, &FrmModeWindow::Export);
    mnuPrint = mnuFile->addAction(QStringLiteral("&P打印..."), this, &FrmModeWindow::Print);
    mnuExit = mnuFile->addAction(QStringLiteral("&X退出"), this, &FrmModeWindow::mnuExit_Click);
    MnuAddField = mnuFile->addAction(QStringLiteral("插入字段"), this, &FrmModeWindow::AddField);
    MnuSaveMode = mnuFile->addAction(QStringLiteral("保存模板"), this, [this] { SaveCurrent(true); });
    // Both start hidden: arrangeByKind shows the first to a designer in kinds 1 and 2, Form_Load
    // the second to a designer in any kind.
    mnuOpen->setVisible(false);
    MnuSaveMode->setVisible(false);

    FrmButton = new QWidget(this);
    auto* strip = new QHBoxLayout(FrmButton);
    strip->setContentsMargins(4, 2, 4, 2);
    // The strip's widgets are made without a parent; adding them to the layout below hands them to
    // FrmButton, which then owns and deletes them.
    Label2 = new QLabel(QStringLiteral("卡号："));
    TxtCardNo = new QLineEdit;
    Label3 = new QLabel(QStringLiteral("档案编号："));
    TxtDabh = new QLineEdit;
    Label4 = new QLabel(QStringLiteral("姓名："));
    txtName = new QLineEdit;
    Label1 = new QLabel(QStringLiteral("体检日期："));
    DTPTjrq = new platform::desktop::DatePicker;
    CmdQuery = new QPushButton(QStringLiteral("&Q查询"));
    cmdSave = new QPushButton(QStringLiteral("&S保存"));
    CmdPrint = new QPushButton(QStringLiteral("&P打印"));
    CmdExport = new QPushButton(QStringLiteral("&W导出Word"));
    cmdExit = new QPushButton(QStringLiteral("&E退出"));
    for (QLineEdit* box : {TxtCardNo, TxtDabh, txtName})
        box->setToolTip(QStringLiteral("输入卡号查询"));
    // The list type is spelled out because labels, edits and buttons have different pointer types,
    // from which none can be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{Label2, TxtCardNo, Label3, TxtDabh, Label4, txtName, Label1,
                                                      DTPTjrq, CmdQuery, cmdSave, CmdPrint, CmdExport, cmdExit})
        strip->addWidget(w);
    for (QPushButton* b : {CmdQuery, cmdSave, CmdPrint, CmdExport, cmdExit})
        b->setAutoDefault(false);
    strip->addStretch();

    TTxtMain = new QTextEdit(this);
    TTxtMain->setObjectName(QStringLiteral("TTxtMain"));
    // Pasted text comes in as plain text, without formatting from other programs.
    TTxtMain->setAcceptRichText(false);
    // Mouse events of a QTextEdit arrive at its viewport, so a filter on the widget itself would
    // miss the clicks that eventFilter looks for.
    TTxtMain->viewport()->installEventFilter(this);
    // Typing just after a field writes ordinary text, not more of the field.
    connect(TTxtMain, &QTextEdit::currentCharFormatChanged, this, [this](const QTextCharFormat& format) {
        // A format without a field has id 0 and needs nothing. If the caret's position still
        // belongs to the same field, the format stays, so typing there extends the field.
        const int id = format.intProperty(rich::FieldIdProperty);
        if (id <= 0 || rich::fieldAt(*TTxtMain->document(), TTxtMain->textCursor().position()) == id)
            return;
        QTextCharFormat plain = format;
        // Clears the field properties as one range of ids and keeps font and other formatting; a
        // new field property must lie inside this range to be dropped too. Setting the format may
        // emit this signal again, but the id is then 0 and the first test ends it.
        for (int p = rich::FieldIdProperty; p <= rich::FieldEditProperty; ++p)
            plain.clearProperty(p);
        TTxtMain->setCurrentCharFormat(plain);
    });
    // A child of the editor and not part of the layout: it floats over the text when ShowFieldInfo
    // shows it.
    TXTextControl2 = new QTextEdit(TTxtMain);
    TXTextControl2->setReadOnly(true);
    TXTextControl2->resize(360, 60);
    TXTextControl2->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(FrmButton);
    layout->addWidget(TTxtMain, 1);

    connect(CmdQuery, &QPushButton::clicked, this, &FrmModeWindow::CmdQuery_Click);
    connect(cmdSave, &QPushButton::clicked, this, &FrmModeWindow::cmdSave_Click);
    connect(CmdPrint, &QPushButton::clicked, this, &FrmModeWindow::Print);
    connect(CmdExport, &QPushButton::clicked, this, &FrmModeWindow::Export);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);
    connect(DTPTjrq, &platform::desktop::DatePicker::dateChange, this, [this](bool) {
        // Form_Load sets the date before any template is in place; without this test, that change
        // could already start a fill.
        if (loaded_)
            Fill();
    });
}

// The order matters. The date is set before OpenTemplate, whose Fill writes it into the form, and
// the stored document comes last because it replaces the filled template. Kind 0 loads no document
// here, since its patient is not known until a query. loaded_ is set at the end, which lets date
// changes refill the fields from then on.
void FrmModeWindow::Form_Load()
{
    MnuAddField->setVisible(designer());
    MnuSaveMode->setVisible(designer());
    rich::applyPage(*TTxtMain->document(), {});
    DTPTjrq->setValue(Common::GetServerDate(false));
    OpenTemplate();
    if (kind_ != 0)
        LoadDocument(mZH, CardNO);
    loaded_ = true;
}

// Kind 0 gets the whole strip, as its patient is searched for there. In the other kinds a designer
// works from the menu without the strip, and other users keep just the save, print, export and
// exit buttons.
void FrmModeWindow::arrangeByKind()
{
    const bool z = designer();
    if (kind_ == 0) {
        FrmButton->show();
        for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, Label3, Label4, TxtCardNo, TxtDabh, txtName,
                                                          CmdQuery, DTPTjrq})
            w->show();
        FrmButton->raise();
        return;
    }
    if (z) {
        FrmButton->hide();
        mnuOpen->setVisible(true);
    } else {
        FrmButton->show();
        // The date picker is hidden with the search boxes but still in use: SaveDocument takes the
        // date of a new document from it.
        for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, Label3, Label4, TxtCardNo, TxtDabh, txtName,
                                                          CmdQuery, DTPTjrq})
            w->hide();
    }
}

// Reports a file that cannot be opened and answers false; the text in the editor is then
// untouched.
bool FrmModeWindow::LoadRtfFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        glbPublic::ReportError(glbPublic::ErrorRecord(53, kSource, QStringLiteral("文件打不开: ") + path));
        return false;
    }
    return LoadRtf(f.readAll());
}

bool FrmModeWindow::LoadRtf(const QByteArray& rtf)
{
    rich::ReadOptions options;
    // On for kinds 1 and 2, whose fields Fill and AddField handle as MERGEFIELD; kind 0 finds its
    // fields by their data.
    options.importWordFields = kind_ != 0;
    const rich::ReadResult r = rich::readRtf(rtf, *TTxtMain->document(), options);
    if (!r.ok)
        glbPublic::ReportError(glbPublic::ErrorRecord(0, kSource, r.message));
    return r.ok;
}

void FrmModeWindow::OpenTemplate()
{
    arrangeByKind();
    const DocKind& k = docKind(kind_);
    setWindowTitle(k.caption);
    // False stands for no row, an empty template or a database error alike, and each of them leads
    // to the default file.
    if (FetchTemplate(k.modName)) {
        // LoadDocument reads from this same path, so the file has to be loaded before the next
        // fetch.
        LoadRtfFile(Mdl_common::RtfFilePath());
    } else {
        EnsureDefaultTemplates();
        LoadRtfFile(folderFile(k.defaultFile));
    }
    // For a designer the placeholders stay, because SaveTemplate stores the text as it stands and
    // filled-in patient data would become part of the template.
    if (!designer())
        Fill();
}

// Trims the value and turns a blank one into four spaces, so a merge field is never set to empty
// text: " A " gives "A", and "" gives four spaces.
QString FrmModeWindow::RpStr(const QString& s)
{
    const QString t = Trim(s);
    return t.isEmpty() ? QStringLiteral("    ") : t;
}

void FrmModeWindow::GetSbm()
{
    Mod_Field::BuildFieldList();
    // Fill pairs these values with gMergeFieldNames by position alone. A value added, removed or
    // moved here needs the same change in the name list, or fields get another field's data.
    Mod_Field::gMergeFieldValues = {patName, Sex, Age, Nation, BirthDay, Doctor, Address, CardNO,
                                    Brzs, Jws, Gms, Hyzk, Jzs, Sfzh, glbPublic::gUserDeptName};
}

// Writes the patient's data into the fields of the current text. Fields are addressed by id and
// not by position, since each new text shifts whatever follows it. They remain fields afterwards,
// so a later call can fill them again.
void FrmModeWindow::Fill()
{
    try {
        QTextDocument& doc = *TTxtMain->document();
        if (kind_ != 0) {
            GetSbm();
            MergeField m;
            m.TextControl = &doc;
            for (const rich::Field& f : rich::fields(doc)) {
                m.FieldID = qint16(f.id);
                m.GetParameters();
                // The field's name is lowered but the list's names are not, so an entry there must
                // be in lower case to match. A field whose name is not listed keeps its text.
                const QString name = m.MergeFieldName().toLower();
                for (int i = 0; i < Mod_Field::gMergeFieldNames.size(); ++i)
                    if (Mod_Field::gMergeFieldNames[i] == name)
                        m.setText(RpStr(Mod_Field::gMergeFieldValues.value(i)));
                m.UnLoad();
            }
            return;
        }
        for (const rich::Field& f : rich::fields(doc)) {
            // Type 0 is the type AddField gives to fields in this kind; others are left as they
            // are.
            if (f.type != 0)
                continue;
            // The match is on the field's data and not on its visible text, which changes with
            // each fill. A blank value puts the caption back, so after a search without a match
            // the former patient's name is gone.
            if (f.data == u"姓名")
                rich::setFieldText(doc, f.id, Trim(patName).isEmpty() ? QStringLiteral("姓名") : patName);
            else if (f.data == u"编号")
                rich::setFieldText(doc, f.id, Trim(TjBh).isEmpty() ? QStringLiteral("编号") : TjBh);
            else if (f.data == u"体检日期")
                rich::setFieldText(doc, f.id, DTPTjrq->value().toString(QStringLiteral("yyyy年MM月dd日")));
        }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void FrmModeWindow::CmdQuery_Click()
{
    if (Trim(TxtCardNo->text()).isEmpty() && Trim(TxtDabh->text()).isEmpty() && Trim(txtName->text()).isEmpty()) {
        seams::msgBox(this, QStringLiteral("请输入卡号、姓名或档案编号！"));
        TxtCardNo->setFocus();
        return;
    }
    // Starts from a fresh template, so nothing of the previous patient's document remains.
    // FindMember then settles name and card number, Fill writes them, and a stored document for
    // the chosen year replaces the result if there is one.
    OpenTemplate();
    FindMember();
    Fill();
    // FindMember has put the matched card number into the box, so a search by name or file number
    // also loads by card.
    LoadDocument(DTPTjrq->value().toString(QStringLiteral("yyyy")), Trim(TxtCardNo->text()));
}

// For a designer the save button stores the template, not a patient's document.
void FrmModeWindow::cmdSave_Click() { SaveCurrent(designer()); }

// The part of the key that goes with card number and document type. For kind 0 it is the year of
// the chosen date, so two dates in one year share a document and the later save overwrites the
// earlier one.
QString FrmModeWindow::DocumentKey() const
{
    return kind_ == 0 ? DTPTjrq->value().toString(QStringLiteral("yyyy")) : mZH;
}

// ---- the store ----------------------------------------------------------------------------------

void FrmModeWindow::SetDocType() { DocType = docKind(kind_).docType; }

bool FrmModeWindow::FetchTemplate(const QString& modName)
{
    try {
        const auto connection = fennrow_core::RequireConnection();
        const auto rs = RecordsSql::documentTemplate(*connection, modName);
        bool written = false;
        // The size is asked for after the row and null tests, so it is read from a real value. An
        // empty template counts as none.
        if (rs->isOpen() && !rs->eof() && !rs->isNull(u"word") && rs->actualSize(rs->fieldIndex(u"word")) > 0)
            written = Mdl_common::SaveBlobToRtfFile(*rs, QStringLiteral("word"));
        rs->close();
        return written;
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
        return false;
    }
}

// Replaces the stored template with the content of a file. No row is added here: if the query
// finds none for modName, the change is rolled back and the save is reported as failed.
bool FrmModeWindow::SaveTemplate(const QString& fileName, const QString& modName)
{
    // Declared outside the try so that the handler can roll back; it is still null there if no
    // connection could be had.
    std::shared_ptr<platform::data::Connection> connection;
    try {
        connection = fennrow_core::RequireConnection();
        // Cleared and copied in one transaction: a failed copy leaves the old template.
        connection->beginTransaction();
        RecordsSql::clearDocumentTemplate(*connection, modName);
        const auto rs = RecordsSql::documentTemplate(*connection, modName);
        if (!rs->isOpen() || rs->eof() || !Mdl_common::LoadFileIntoBlob(*rs, fileName, QStringLiteral("word"))) {
            connection->rollbackTransaction();
            seams::msgBox(this, QStringLiteral("保存失败！"));
            return false;
        }
        connection->commitTransaction();
        seams::msgBox(this, QStringLiteral("保存成功!！"));
        return true;
    } catch (...) {
        // Taken before the rollback, which may throw an error of its own.
        const glbPublic::ErrorRecord err = glbPublic::CaughtError();
        try {
            if (connection)
                connection->rollbackTransaction();
        } catch (...) {
            // the error being reported is the one above; a failed rollback adds nothing
        }
        glbPublic::ReportError(err);
        return false;
    }
}

// Replaces the editor's text with the stored document for this card, key and type. When there is
// none, the text stays, which leaves the filled template ready as a new document.
void FrmModeWindow::LoadDocument(const QString& key, const QString& cardNo)
{
    try {
        // DocType is part of the lookup, so it must match the kind before the query runs.
        SetDocType();
        const auto connection = fennrow_core::RequireConnection();
        const auto rs = RecordsSql::documents(*connection, cardNo, key, DocType);
        if (rs->isOpen() && !rs->eof()) {
            if (Mdl_common::SaveBlobToRtfFile(*rs, QStringLiteral("word")))
                LoadRtfFile(Mdl_common::RtfFilePath());
            else
                seams::msgBox(this, QStringLiteral("获得卡号【") + cardNo + QStringLiteral("】信息失败！"));
        }
        rs->close();
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

bool FrmModeWindow::SaveDocument(const QString& key, const QString& cardNo, const QString& fileName)
{
    std::shared_ptr<platform::data::Connection> connection;
    try {
        SetDocType();
        connection = fennrow_core::RequireConnection();
        // The write lock comes first, so two saves of one key cannot both insert.
        connection->beginTransaction();
        const auto found = RecordsSql::documents(*connection, cardNo, key, DocType);
        // Either branch is meant to leave a row without content: a new one is added with its date,
        // department and user, an existing one is cleared. The file is then copied in by the same
        // code for both.
        if (found->eof()) {
            RecordsSql::addDocument(*connection, cardNo, key, DTPTjrq->value(), glbPublic::gUserDeptCode,
                                    glbPublic::gUserName, DocType);
        } else {
            RecordsSql::clearDocuments(*connection, cardNo, key, DocType);
        }
        found->close();
        // Queried again because the first result was read before the row was added or cleared.
        const auto rs = RecordsSql::documents(*connection, cardNo, key, DocType);
        if (!rs->isOpen() || rs->eof() || !Mdl_common::LoadFileIntoBlob(*rs, fileName, QStringLiteral("word"))) {
            connection->rollbackTransaction();
            return false;
        }
        connection->commitTransaction();
        return true;
    } catch (...) {
        const glbPublic::ErrorRecord err = glbPublic::CaughtError();
        try {
            if (connection)
                connection->rollbackTransaction();
        } catch (...) {
            // the error being reported is the one above; a failed rollback adds nothing
        }
        glbPublic::ReportError(err);
        return false;
    }
}

// Writes the text to this kind's work file and passes the path on, since both save routines copy
// from a file. Saving a template skips the patient checks, as it belongs to no patient.
bool FrmModeWindow::SaveCurrent(bool asTemplate)
{
    if (!asTemplate) {
        // A document belongs to a patient (kind 0) or a visit (kinds 1, 2): never to a shared row.
        if (kind_ == 0 && Trim(CardNO).isEmpty()) {
            seams::msgBox(this, QStringLiteral("没有找到病人，不能保存！"), seams::vbExclamation);
            return false;
        }
        if (kind_ != 0 && Trim(mZH).isEmpty()) {
            seams::msgBox(this, QStringLiteral("没有就诊号，不能保存！"), seams::vbExclamation);
            return false;
        }
    }
    const QString path = folderFile(docKind(kind_).saveFile);
    QFile::remove(path);
    const QByteArray rtf = rich::writeRtf(*TTxtMain->document());
    QSaveFile f(path);
    // A short write counts as a failure, and QSaveFile puts the file in place at commit, so the
    // database copy is not made from half a file.
    if (!f.open(QIODevice::WriteOnly) || f.write(rtf) != rtf.size() || !f.commit()) {
        glbPublic::ReportError(glbPublic::ErrorRecord(75, kSource, QStringLiteral("文件写不进: ") + path));
        return false;
    }
    if (asTemplate)
        return SaveTemplate(path, docKind(kind_).modName);
    return SaveDocument(DocumentKey(), CardNO, path);
}

void FrmModeWindow::FindMember()
{
    try {
        // Read before the boxes are overwritten with the match below.
        const QString card = Trim(TxtCardNo->text()), name = Trim(txtName->text()), dabh = Trim(TxtDabh->text());
        // Cleared before the search, so that a miss or an error leaves no former patient behind;
        // SaveCurrent then refuses to save in kind 0.
        patName.clear();
        CardNO.clear();
        const auto connection = fennrow_core::RequireConnection();
        const auto rs = RecordsSql::membersMatching(*connection, card, name, dabh);
        // If several members match, the first row is taken.
        if (rs->isOpen() && !rs->eof()) {
            patName = Common::TrimValue(rs->value(u"Name"));
            CardNO = Common::TrimValue(rs->value(u"CardNO"));
            txtName->setText(patName);
            TxtCardNo->setText(CardNO);
        }
        rs->close();
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// ---- files, printing, fields ------------------------------------------------------------------

void FrmModeWindow::Export()
{
    QFileDialog dialog(this, QStringLiteral("导出为"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("Word文件 (*.doc)"), QStringLiteral("Rtf文件 (*.rtf)")});
    // Keeps the dialog's question before an existing file is overwritten.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (seams::showModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    const QByteArray rtf = rich::writeRtf(*TTxtMain->document());
    // The ending of the path decides, not the chosen filter: "a.DOC" goes through the converter,
    // any other ending is written as RTF.
    if (path.right(3).toLower() == u"doc") {
        if (rich::wordConverter().isEmpty()) {
            seams::msgBox(this, QStringLiteral("没有安装Word文档转换程序，不能保存为Word文件。"), seams::vbExclamation);
            return;
        }
        seams::OverrideCursor hourglass;
        const rich::WordResult r = rich::writeWordFile(rtf, path);
        // Restored before the error is reported, so the message does not appear under a wait
        // cursor.
        hourglass.restore();
        if (!r.ok)
            glbPublic::ReportError(glbPublic::ErrorRecord(0, kSource, r.message));
        return;
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(rtf) != rtf.size() || !f.commit())
        glbPublic::ReportError(glbPublic::ErrorRecord(75, kSource, QStringLiteral("文件写不进: ") + path));
}

void FrmModeWindow::OpenFile()
{
    QFileDialog dialog(this, QStringLiteral("打开文件"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters({QStringLiteral("Rtf文件 (*.rtf)"), QStringLiteral("WinWord 95-2003 (*.doc)")});
    if (seams::showModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    // The reverse of the test in Export: whatever does not end in rtf goes through the converter.
    if (path.right(3).toLower() != u"rtf") {
        if (rich::wordConverter().isEmpty()) {
            seams::msgBox(this, QStringLiteral("没有安装Word文档转换程序，不能打开Word文件。"), seams::vbExclamation);
            return;
        }
        seams::OverrideCursor hourglass;
        QByteArray rtf;
        const rich::WordResult r = rich::readWordFile(path, &rtf);
        hourglass.restore();
        if (!r.ok) {
            glbPublic::ReportError(glbPublic::ErrorRecord(0, kSource, r.message));  // the document stays
            return;
        }
        LoadRtf(rtf);
        return;
    }
    LoadRtfFile(path);
}

// Lays out the pages first to last, counted from 1 with both ends included, once per copy. Two
// copies of pages 2 to 3 come out collated as 2, 3, 2, 3.
bool FrmModeWindow::PrintPages(QPrinter& printer, int copies, int first, int last)
{
    QTextDocument& text = *TTxtMain->document();
    const rich::PageSetup page = rich::pageOf(text);
    platform::printing::Document doc;
    doc.setPaperWidth(page.width);
    doc.setPaperHeight(page.height);
    doc.startDoc();
    bool firstSheet = true;
    for (int copy = 0; copy < copies; ++copy)
        for (int p = first; p <= last; ++p) {
            // A new page is begun before each sheet except the first, so no blank sheet follows
            // the last one.
            if (!firstSheet)
                doc.newPage();
            firstSheet = false;
            // The page index is counted from 0 here, hence p - 1.
            platform::printing::writeRichTextPage(doc, text, p - 1);
        }
    doc.endDoc();
    // The copies are already in the document as pages of their own; with the printer's count left
    // at 2, two copies would become four.
    printer.setCopyCount(1);
    return doc.print(printer);
}

void FrmModeWindow::Print()
{
    try {
        QString why;
        const auto printer = platform::printing::defaultPrinter(&why);
        if (!printer) {
            glbPublic::ReportError(glbPublic::ErrorRecord(482, kSource, why));
            return;
        }
        const int last = rich::pageCount(*TTxtMain->document());
        QPrintDialog dialog(printer.get(), this);
        dialog.setMinMax(1, last);
        dialog.setFromTo(1, last);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        // The dialog opens with one copy, whatever the printer's own default is.
        printer->setCopyCount(1);
        if (seams::showModal(&dialog) != QDialog::Accepted)
            return;
        int first = 1, to = last;
        if (printer->printRange() == QPrinter::PageRange) {
            // Holds the range within the document: with 5 pages, a request for 2 to 9 prints 2 to
            // 5. An end page of 0 means that none was set and stands for the last page.
            first = std::max(1, printer->fromPage());
            to = std::min(last, printer->toPage() > 0 ? printer->toPage() : last);
        }
        // Read here because PrintPages sets the printer's count back to 1.
        const int copies = std::max(1, printer->copyCount());
        if (!PrintPages(*printer, copies, first, to))
            glbPublic::ReportError(glbPublic::ErrorRecord(482, kSource, QStringLiteral("打印失败")));
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void FrmModeWindow::AddField()
{
    Dialog chooser(kind_, this);
    seams::showModal(&chooser);
    if (!chooser.OK)
        return;
    // The chooser hands its result over in this global, which is read after OK alone.
    const QString name = Mod_Field::gChosenFieldName;
    QTextCursor c = TTxtMain->textCursor();
    // Both forms show the name as their text but carry it where Fill looks for it: kinds 1 and 2
    // in a MERGEFIELD code, kind 0 in the field's data with type 0.
    if (kind_ != 0)
        rich::insertField(c, {0, rich::WordFieldType, QStringLiteral("MERGEFIELD\t") + name, {}, 16, name});
    else
        rich::insertField(c, {0, 0, {}, name, 16, name});
    // textCursor() answers a copy, so the caret moves with the insertion once the copy is set
    // back.
    TTxtMain->setTextCursor(c);
}

// Shows a designer the id and name of a field in the overlay, then opens the chooser with that
// name selected.
void FrmModeWindow::ShowFieldInfo(int fieldId)
{
    if (!designer() || fieldId <= 0)
        return;
    try {
        MergeField m;
        m.TextControl = TTxtMain->document();
        m.FieldID = qint16(fieldId);
        m.GetParameters();
        const QString name = m.MergeFieldName().toLower();
        TXTextControl2->setPlainText(QStringLiteral("此处域id. ") + QString::number(fieldId) +
                                     QStringLiteral(".  文本内容是: ") + name);
        TXTextControl2->move(0, 0);
        TXTextControl2->show();
        TXTextControl2->raise();
        Dialog chooser(kind_, this);
        // findText answers -1 for a name that is not in the list, and the chooser then keeps its
        // initial selection.
        const int at = chooser.CobField->findText(Trim(Common::RemoveLineBreaks(name)));
        if (at >= 0)
            chooser.CobField->setCurrentIndex(at);
        seams::showModal(&chooser);
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

bool FrmModeWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TTxtMain->viewport() && event->type() == QEvent::MouseButtonRelease && designer()) {
        const auto* me = static_cast<QMouseEvent*>(event);
        // The event's position is in viewport coordinates, which is what cursorForPosition
        // expects.
        const int pos = TTxtMain->cursorForPosition(me->position().toPoint()).position();
        // An id of 0 means that the click was outside any field.
        if (const int id = rich::fieldAt(*TTxtMain->document(), pos))
            ShowFieldInfo(id);
    }
    // The event is passed on and not swallowed, so the editor still handles the release, though
    // after the chooser has closed.
    return QDialog::eventFilter(watched, event);
}

// Ends the whole program, whereas the exit button on the strip closes just this window.
void FrmModeWindow::mnuExit_Click() { seams::endProgram(0); }

}  // namespace Records
