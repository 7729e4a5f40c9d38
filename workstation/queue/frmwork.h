#pragma once
// frmWork, the waiting-patient tree at the left of the work area (tag "日常业务"): the
// visits of a scope, each with its record, prescriptions and history entries; a click
// opens the visit on the consultation screen or an earlier visit in the history window.
// frmLocateVisit asks for the number of one of today's visits to select.
#include <QDialog>
#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform::desktop {
class ActionBar;
}

class frmLocateVisit : public QDialog {
    Q_OBJECT
public:
    explicit frmLocateVisit(QWidget* parent = nullptr);

    QLineEdit* txtRegist;
    QPushButton* cmdOK;
    QPushButton* CmdCancel;

    bool OK = false;
    QString RegistNo;

    void cmdOK_Click();
    void CmdCancel_Click();
};

class frmWork : public QWidget {
    Q_OBJECT
public:
    // Roles of the tree's entries (Qt::UserRole + n).
    enum Role { KeyRole = Qt::UserRole + 1, TagRole, ImageRole };

    explicit frmWork(QWidget* parent = nullptr);

    QComboBox* cboClass;
    QTreeWidget* tvTreeList;
    QLabel* lblTotal;
    QPushButton* cmdRef;
    QPushButton* cmdClose;
    platform::desktop::ActionBar* actbar;

    void Form_Load();
    Q_INVOKABLE void ContralSize(float xy);

    // The statement of a scope (0 own, 1 department, 2 hospital) from a start date.
    static QString WaitingTreeQuery(int scope, const QDate& startDate);

    // Handlers.
    void cboClass_Click();
    void cmdRef_Click();
    void cmdClose_Click();
    void actbar_ToolClick(const QString& name);
    void tvTreeList_NodeClick(QTreeWidgetItem* node);

    // The entry of a key at any level (null when none); an entry's key, tag and picture.
    QTreeWidgetItem* FindNode(const QString& key) const;
    static QString KeyOf(const QTreeWidgetItem* node);
    static QString TagOf(const QTreeWidgetItem* node);
    static QString ImageOf(const QTreeWidgetItem* node);
    // The names of the tree's six pictures.
    static QStringList ImageNames();

    void LoadWaitingTree();
    void LoadVisitHistory(const QString& patientId, const QString& historyKey);
    void LocateVisit();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A new entry keyed by a letter and a visit number, under `parent` when there is one.
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, QChar keyPrefix, const QString& number, const QString& text,
                             const QString& image, const QString& tag);
    void OpenVisit(const QString& registNo, bool recordTab);
    bool loaded_ = false;
};
