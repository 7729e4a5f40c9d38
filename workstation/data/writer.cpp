#include "workstation/data/writer.h"

#include "platform/automation/error.h"
#include "platform/runtime/conversions.h"
#include "workstation/core/database.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"

#include <QRegularExpression>

namespace outpdata {

WriterConnection::WriterConnection(Mode mode)
{
    cn_ = Maint::OpenAdoConnection();
    if (!cn_)
        Raise(1000, QStringLiteral("OpenAdoConnection()"), QStringLiteral("不能创建ado连接对象"));
    if (mode == Transaction) {
        cn_->beginTransaction();
        transaction_ = true;
    }
}

WriterConnection::~WriterConnection()
{
    try {
        if (rs_ && rs_->isOpen())
            rs_->close();
        if (transaction_ && cn_->inTransaction())
            cn_->rollbackTransaction();
    } catch (...) {
        // a destructor does not raise: the connection is released either way
    }
    rs_.reset();
    cn_.reset();
}

platform::data::RecordsetPtr WriterConnection::run(const QString& sql)
{
    if (rs_ && rs_->isOpen())
        rs_->close();
    rs_ = cn_->execute(sql);
    return rs_;
}

qint32 WriterConnection::runCounted(const QString& sql, const QString& countSql)
{
    run(sql);
    const auto rs = run(countSql);
    return platform::runtime::CLng(rs->value(u"thisrow"));
}

void WriterConnection::commit()
{
    if (rs_ && rs_->isOpen())
        rs_->close();
    cn_->commitTransaction();
    transaction_ = false;
}

void WriterConnection::begin()
{
    cn_->beginTransaction();
    transaction_ = true;
}

void ReportFailure() { glbPublic::ReportError(glbPublic::CaughtError()); }

void Raise(qint32 number, const QString& source, const QString& description)
{
    throw platform::automation::Error(number, description, source);
}

namespace {
const QRegularExpression& decimalForm()
{
    static const QRegularExpression re(QStringLiteral(R"(^([+-]?)(\d*)(?:\.(\d*))?$)"));
    return re;
}

[[noreturn]] void notANumber(const QString& text, const QString& what)
{
    Raise(13, QString(), what + QStringLiteral(" 不是数字：“") + text + QStringLiteral("”"));
}
}  // namespace

QString DecimalLiteral(const QString& text, const QString& what, Sign sign, int maxPlaces)
{
    const QString t = platform::runtime::Trim(text);
    const auto m = decimalForm().match(t);
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        notANumber(text, what);
    QString whole = m.captured(2);
    QString fraction = m.captured(3);
    while (whole.size() > 1 && whole.front() == u'0')
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    while (!fraction.isEmpty() && fraction.back() == u'0')
        fraction.chop(1);
    QString out = whole;
    if (!fraction.isEmpty())
        out += u'.' + fraction;
    if (m.captured(1) == u"-" && out != u"0") {
        if (sign == Sign::NonNegative)
            Raise(5, QString(), what + QStringLiteral(" 不能为负数：“") + text + QStringLiteral("”"));
        out.prepend(u'-');
    }
    if (maxPlaces >= 0 && fraction.size() > maxPlaces)
        Raise(5, QString(),
              what + QStringLiteral(" 最多%1位小数：“").arg(maxPlaces) + text + QStringLiteral("”"));
    return out;
}

double DecimalValue(const QString& text, const QString& what, Sign sign)
{
    return DecimalLiteral(text, what, sign).toDouble();
}

qint32 IntegerValue(const QString& text, const QString& what)
{
    static const QRegularExpression re(QStringLiteral(R"(^[+-]?\d+$)"));
    const QString t = platform::runtime::Trim(text);
    bool ok = re.match(t).hasMatch();
    const qint32 v = ok ? t.toInt(&ok) : 0;
    if (!ok)
        Raise(13, QString(), what + QStringLiteral(" 不是整数：“") + text + QStringLiteral("”"));
    return v;
}

}  // namespace outpdata
