#pragma once
#include <QWidget>

class QPushButton;
namespace platform::desktop {
class Grid;
}

// The publishing list: what hiscomm.dbo.sys_update holds for the project, and the way into
// the upload wizard. Creates the table when it is missing.
class Act_UpdateFrm : public QWidget {
    Q_OBJECT
public:
    explicit Act_UpdateFrm(QWidget* parent = nullptr);

    // The format text of the list's title row.
    static QString FormatText();
    // The CREATE TABLE statement of the store, as the publisher runs it after "use hiscomm ".
    static QString CreateTableStatement();

    void EnsureUpdateTable();
    void Sub_FillGrid();

    platform::desktop::Grid* vsFGd_FileLst;
    QPushButton* Cmd_Update;
    QPushButton* Cmd_Quit;

    void Cmd_Update_Click();
};
