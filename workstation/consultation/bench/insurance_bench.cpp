// The residents' insurance query end to end against the agent stand-in (three library calls,
// the result file of 1,000 records read into vsDetail), against a bare table model over the
// same cells, split from the same file by a plain loop, in a shown QTableView (goal: at most
// 2 times, and under 300 ms). Run in a temporary home with its own embedded data folder.
#include "bench/benchutil.h"
#include "platform/desktop/grid.h"
#include "platform/testing/datafolder.h"
#include "platform/text/gbk.h"
#include "workstation/consultation/frmcf.h"
#include "workstation/consultation/insurance/insurancetab.h"
#include "workstation/consultation/insurance/modjmyb.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QAbstractTableModel>
#include <QTableView>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Records = 1000;
constexpr int Fields = 85;  // columns 1 to 85; column 0 holds the record number

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray resultFile()
{
    QString text;
    for (int r = 0; r < Records; ++r) {
        for (int c = 1; c <= Fields; ++c) {
            text += QStringLiteral("值%1-%2").arg(r).arg(c);
            text += c == Fields ? u'\n' : u'\t';
        }
    }
    return platform::text::encodeGbk(text);
}

// A bare table: the cells row by row in one vector.
class Cells : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = {}) const override { return rows_; }
    int columnCount(const QModelIndex& = {}) const override { return rows_ ? Fields + 1 : 0; }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return cells_[std::size_t(i.row()) * (Fields + 1) + std::size_t(i.column())];
    }

    // The plain loop: the file's records split by LF and TAB into the cells.
    void fill(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return;
        const QStringList records = platform::text::decodeGbk(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        beginResetModel();
        cells_.assign(std::size_t(records.size()) * (Fields + 1), QString());
        for (int r = 0; r < records.size(); ++r) {
            QString* row = &cells_[std::size_t(r) * (Fields + 1)];
            row[0] = QString::number(r + 1);
            const QStringList fields = records[r].split(u'\t');
            for (int c = 0; c < fields.size() && c < Fields; ++c)
                row[c + 1] = fields[c];
        }
        rows_ = int(records.size());
        endResetModel();
    }

private:
    std::vector<QString> cells_;
    int rows_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    benchutil::Workstation workstation(argc, argv);
    auto& session = workstation.session;
    platform::testing::makeDataFolder(true);

    const QString folder = Fennrow::programFolder();
    QDir().mkpath(folder);
    qputenv("INSURANCE_STANDIN_DIR", folder.toLocal8Bit());
    QFile::copy(QStringLiteral(AGENT_STANDIN), folder + QStringLiteral("/libSiInterface.so"));
    write(folder + QStringLiteral("/eapagent.ini"), "DEPTNO=H0001\n");
    const QString result = folder + QStringLiteral("/result.txt");
    write(result, resultFile());
    write(folder + QStringLiteral("/agent-9100"), "0\n0^ok^SIGN01|");
    write(folder + QStringLiteral("/agent-1140"), "0\n1^" + result.toLocal8Bit() + "|^");

    Consultation::InstallInsuranceTab();
    auto cf = std::make_unique<frmCF>();
    Consultation::tabFactories() = {};
    auto* tab = static_cast<Consultation::InsuranceTabImpl*>(cf->insuranceTab());
    cf->CobChargeType->addItem(QStringLiteral("居民医保"));
    cf->comYLLB->addItems({QString(), QStringLiteral("11|普通门诊")});
    cf->comYLLB->setCurrentIndex(1);
    cf->txtSFZ->setText(QStringLiteral("11010119900101123X"));
    cf->txtName->setText(QStringLiteral("张三"));
    cf->resize(1200, 800);
    cf->show();

    tab->cmdSYBQuery_Click();
    benchutil::printFirstMessage(session);
    if (cf->vsDetail->rows() != Records + 1)
        std::printf("rows loaded: %d\n", cf->vsDetail->rows() - 1);
    session.clearRecords();

    Cells cells;
    QTableView bare;
    bare.setModel(&cells);
    bare.resize(1200, 400);
    bare.show();
    const auto t = benchutil::interleaved({[&] { tab->cmdSYBQuery_Click(); }, [&] { cells.fill(result); }},
                                          std::chrono::milliseconds(1000));
    benchutil::printFirstMessage(session);
    const double queryTime = t[0], bareTime = t[1];
    benchutil::reportRatio("residents' query, 1000 records x 86 cells, click to grid / bare table fill", queryTime,
                           bareTime, 2.0);
    std::printf("residents' query: %.1f ms (goal < 300 ms) %s\n", queryTime * 1e3,
                benchutil::verdict(queryTime < 0.3));
    return 0;
}
